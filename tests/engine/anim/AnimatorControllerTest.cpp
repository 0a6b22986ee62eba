// Animator controllers read from JSON: the game's own files, scene references, and what a bad file says.
#include "AnimatorFixture.hpp"

#include <gmock/gmock.h>

using namespace engine;
using animtest::AnimatorTest;
using ::testing::HasSubstr;

TEST_F(AnimatorTest, GameControllersLoadWithTheirStatesAndParameters) {
    copyGameAsset("animations/Ball.json");
    copyGameAsset("animations/Fader.json");
    // This load has the "@" prefix and the last one in the test does not; both have to reach the
    // same object.
    const AnimatorController& ball = loadAnimatorController("@animations/Ball");
    EXPECT_EQ(ball.stateNames(), "Idle, In, Out");
    EXPECT_EQ(ball.parameterNames(), "In, Out");
    EXPECT_EQ(ball.states[static_cast<size_t>(ball.defaultStateIndex())].name, "Idle");
    const AnimatorController& fader = loadAnimatorController("animations/Fader");
    EXPECT_EQ(fader.stateNames(), "FadeOut, Idle, FadeIn, WhiteHold");
    EXPECT_EQ(fader.parameterNames(), "FadeDuration, WhiteScreenDelay, FadeOUT, FadeIN");
    const AnimatorState& hold = fader.states[static_cast<size_t>(fader.findState("WhiteHold"))];
    EXPECT_EQ(hold.speedParameter, "WhiteScreenDelay");
    // Asserted rather than expected, because the next lines index the first event and would read
    // past an empty list.
    ASSERT_EQ(hold.clip.events.size(), 1u);
    EXPECT_EQ(hold.clip.events[0].function, "LoadSceneByAnimator");
    // The event sits exactly on the end of the clip, so the end itself has to count as inside it.
    // EventOutsideTheClip below covers a time beyond the end.
    EXPECT_EQ(hold.clip.events[0].time, hold.clip.duration);
    EXPECT_EQ(&loadAnimatorController("animations/Ball"), &ball) << "read once and shared";
}

// Two animators share one controller object but must keep their own speed, triggers and current
// state. Only Blue is triggered, so any change in Red would mean that run-time state had leaked
// into the shared controller.
TEST_F(AnimatorTest, SceneFilesNameTheControllerAsADataAssetSharedByEveryAnimator) {
    copyGameAsset("animations/Ball.json");
    write("scenes/Balls.json", R"({"objects": [
        {"name": "Red", "components": [{"type": "Animator", "controller": "@animations/Ball"}]},
        {"name": "Blue", "components": [{"type": "Animator", "controller": "@animations/Ball", "speed": 2}]}]})");
    scenes().loadNow("Balls");
    Animator* red = scenes().activeScene()->find("Red")->getComponent<Animator>();
    Animator* blue = scenes().activeScene()->find("Blue")->getComponent<Animator>();
    // Both pointers are dereferenced from here on, so a missing component has to stop the test.
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->controller, blue->controller);
    EXPECT_EQ(blue->speed, 2.f);
    blue->setTrigger("Out");
    // At speed 1 the same seven frames would cover only about 0.117 s of the 0.2 s, so the zero
    // scale checked below also proves that the speed from the scene file is applied.
    frames(7);  // 0.2 s at speed 2 takes 6 frames
    EXPECT_EQ(red->currentState(), "Idle");
    EXPECT_EQ(blue->currentState(), "Out");
    EXPECT_EQ(blue->object().transform().localScale(), Vector3{0.f});
    // A clone (prefab instance) plays the same controller.
    SceneObject& copy = scenes().instantiate(blue->object());
    EXPECT_EQ(copy.getComponent<Animator>()->controller, blue->controller);
}

// The controller is loaded while the scene is being read, so its error is wrapped: first the scene
// file and the path to the component's field, then the controller file and the path inside it. The
// whole text is compared, so a change in either part breaks this test.
TEST_F(AnimatorTest, SceneWithABrokenControllerNamesBothFilesAndBuildsNothing) {
    // The exit time gives the transition something to wait for, which leaves the unknown target as
    // the only fault.
    write("animations/Broken.json", R"({"states": [{"name": "A", "transitions": [{"to": "Nowhere", "hasExitTime": true}]}]})");
    write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Animator", "controller": "@animations/Broken"}]}]})");
    try {
        scenes().loadNow("Bad");
        // Without this line a load that wrongly succeeds would skip the handler and its check of
        // the message.
        FAIL() << "the scene loaded";
    } catch (const LoadError& e) {
        EXPECT_STREQ(e.what(),
                     "scenes/Bad.json: objects[0].components[0].controller: animations/Broken.json: "
                     "AnimatorController.states[0].transitions[0].to: no state named \"Nowhere\" (states: A)");
    }
    // The fixture starts each test with the scenes reset, so null here means the failed load left
    // no half-built scene active.
    EXPECT_EQ(scenes().activeScene(), nullptr);
}

// One row of the table below. The name becomes the end of the test's name, so it must be unique
// and made of letters, digits or underscores. The message is a fragment of the error, not all of
// it.
struct BadController {
    const char* name;
    const char* json;
    const char* message;  // what the error must say
};

// Each row runs as its own test with a new fixture, so it gets a fresh asset folder and an empty
// asset cache. That is why all rows can write to the same file name.
class ControllerErrors : public AnimatorTest, public ::testing::WithParamInterface<BadController> {};

// Checks the file prefix and the row's fragment separately, which lets a row leave out the leading
// path or stop before a long list, as UnknownProperty does after the first known name.
TEST_P(ControllerErrors, LoadFailsNamingThePathAndTheProblem) {
    write("animations/Bad.json", GetParam().json);
    try {
        loadAnimatorController("animations/Bad");
        FAIL() << "the controller loaded";
    } catch (const LoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr("animations/Bad.json: "));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// Each row should hold a single fault, since the load stops at an error and another fault could
// hide the one under test. That is why transitions here lead from A back to A, a target that
// exists. Indices in the messages count from 0 and point at the offending entry: DuplicateState
// blames states[1], the second "A", and KeysOutOfOrder blames keys[1], where 0.2 follows 0.5. A
// key is a pair of time and value, so [0, 1] is valid, [0, 1, 2] is malformed, and [0, [1, 2, 3]]
// is a vector value, wrong only for a number property.
INSTANTIATE_TEST_SUITE_P(
    Files, ControllerErrors,
    ::testing::Values(
        BadController{"NoStates", R"({"states": []})", "AnimatorController.states: a controller needs at least one state"},
        BadController{"UnknownDefault", R"({"defaultState": "B", "states": [{"name": "A"}]})",
                      "defaultState: no state named \"B\" (states: A)"},
        BadController{"DuplicateState", R"({"states": [{"name": "A"}, {"name": "A"}]})",
                      "states[1].name: a second state named \"A\""},
        BadController{"TriggerConditionOnAFloat",
                      R"({"parameters": [{"name": "P", "type": "float"}],
                          "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]}]})",
                      "states[0].transitions[0].conditions[0]: \"P\" is a float parameter"},
        BadController{"GreaterOnATrigger",
                      R"({"parameters": [{"name": "T", "type": "trigger"}],
                          "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [
                              {"parameter": "T", "mode": "greater"}]}]}]})",
                      "\"T\" is a trigger parameter; \"greater\" and \"less\" compare float parameters"},
        BadController{"UnknownConditionParameter",
                      R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]}]})",
                      "conditions[0].parameter: no parameter named \"Go\" (parameters: none)"},
        BadController{"TransitionWithNothingToWaitFor", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
                      "transitions[0]: a transition needs conditions, an exit time"},
        BadController{"UnknownSpeedParameter", R"({"states": [{"name": "A", "speedParameter": "Pace"}]})",
                      "states[0].speedParameter: no float parameter named \"Pace\""},
        BadController{"NegativeSpeed", R"({"states": [{"name": "A", "speed": -1}]})", "states[0].speed: a state's speed is 0 or more"},
        BadController{"ZeroDuration", R"({"states": [{"name": "A", "clip": {"duration": 0}}]})",
                      "states[0].clip.duration: a clip lasts more than 0 seconds"},
        BadController{"UnknownProperty",
                      R"({"states": [{"name": "A", "clip": {"curves": [{"property": "localSize", "keys": [[0, 1]]}]}}]})",
                      "curves[0].property: no animated property \"localSize\" (known: localPosition, "},
        BadController{"KeysOutOfOrder",
                      R"({"states": [{"name": "A", "clip": {"curves": [{"property": "active", "keys": [[0.5, 1], [0.2, 0]]}]}}]})",
                      "curves[0].keys[1]: keys go in time order"},
        BadController{"VectorForANumber",
                      R"({"states": [{"name": "A", "clip": {"curves": [{"property": "Gauge.value", "keys": [[0, [1, 2, 3]]]}]}}]})",
                      "keys[0]: \"Gauge.value\" takes a number, not [x, y, z]"},
        BadController{"MalformedKey",
                      R"({"states": [{"name": "A", "clip": {"curves": [{"property": "localScale", "keys": [[0, 1, 2]]}]}}]})",
                      "keys[0]: expected a key [time, value]"},
        BadController{"UnknownInterpolation",
                      R"({"states": [{"name": "A", "clip": {"curves": [
                          {"property": "localScale", "interpolation": "wobbly", "keys": [[0, 1]]}]}}]})",
                      "interpolation: expected \"linear\", \"smooth\", \"step\" or an ease name"},
        BadController{"EventOutsideTheClip",
                      R"({"states": [{"name": "A", "clip": {"duration": 1, "events": [{"time": 1.5, "function": "F"}]}}]})",
                      "clip.events[0].time: an event lies within the clip"},
        BadController{"UnknownBehaviour", R"({"states": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})",
                      "states[0].behaviours[0].type: unknown state behaviour type \"Nope\""},
        BadController{"BehaviourField", R"({"states": [{"name": "A", "behaviours": [{"type": "LogBehaviour", "colour": 1}]}]})",
                      "behaviours[0].colour: LogBehaviour has no field \"colour\""},
        BadController{"UnknownStateField", R"({"states": [{"name": "A", "looping": true}]})",
                      "states[0].looping: AnimatorState has no field \"looping\""},
        BadController{"UnknownParameterType", R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A"}]})",
                      "parameters[0].type: expected one of float, trigger"}),
    [](const auto& row) { return std::string(row.param.name); });

// Covers the path from a failed load to a good one: fail, fail again from the cache, clear the
// cache, then load the corrected file under the same name.
TEST_F(AnimatorTest, AFailedLoadCanBeRetriedOnceTheFileIsFixed) {
    // The file is well-formed JSON; it fails only because no parameter "Pace" is declared.
    write("animations/Later.json", R"({"states": [{"name": "A", "speedParameter": "Pace"}]})");
    EXPECT_THROW(loadAnimatorController("animations/Later"), LoadError);
    // The second attempt guards against a cache that hands out the asset it kept from the first
    // one without checking it again.
    EXPECT_THROW(loadAnimatorController("animations/Later"), LoadError) << "a cached but unchecked asset still fails";
    // Drops what the failed attempts left in the cache, so that the next load reads the rewritten
    // file.
    assets().clear();
    write("animations/Later.json", R"({"parameters": [{"name": "Pace", "type": "float"}],
                                       "states": [{"name": "A", "speedParameter": "Pace"}]})");
    EXPECT_EQ(loadAnimatorController("animations/Later").stateNames(), "A");
}
