// Animators playing controllers: triggers, speeds, exit times, events, behaviours and poses.
#include "AnimatorFixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>

using namespace engine;
using animtest::AnimatorTest;
using animtest::calls;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The states an animator passes through, one entry per change, sampled every frame.
struct StateTrail {
    std::vector<std::string> states;
    // Sampling once a frame shows the state after the update, so a state both entered and left
    // within one update leaves no entry.
    void sample(const Animator& a) {
        // Only the last entry is compared, so a state that is visited again later gets a new
        // entry, as in Mid, High, Mid.
        if (states.empty() || states.back() != a.currentState()) states.push_back(a.currentState());
    }
};

}  // namespace

// --- the game's ball and fader -----------------------------------------------------------------------

TEST_F(AnimatorTest, BallInTriggerPopsTheBallAndReturnsToIdle) {
    copyGameAsset("animations/Ball.json");
    SceneObject& ball = make("Ball");
    Animator& animator = animate(ball, "animations/Ball");
    frames(1);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_EQ(ball.transform().localScale(), Vector3{1.f});

    animator.setTrigger("In");
    std::vector<float> scales;
    StateTrail trail;
    // 30 frames are twice the length of the pop, which leaves time to see that the ball stays in
    // Idle afterwards.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        scales.push_back(ball.transform().localScale().x);
        trail.sample(animator);
    }
    // Sampling starts after the trigger is set, so the first entry is already In: the transition
    // is taken in the very next frame.
    EXPECT_THAT(trail.states, ElementsAre("In", "Idle"));
    EXPECT_LT(scales.front(), 0.05f) << "the pop starts from nothing";
    // The frames need not land on the top of the pop, so the highest sample is checked against a
    // range, from 1.08 up to 1.1 with a little room for rounding.
    const float peak = *std::max_element(scales.begin(), scales.end());
    EXPECT_GT(peak, 1.08f);
    EXPECT_LE(peak, 1.1f + 1e-5f);
    // 0.25 s is 15 frames: the 15th frame after the trigger is back in Idle at exactly scale 1.
    EXPECT_FLOAT_EQ(scales[14], 1.f);
    EXPECT_EQ(ball.transform().localScale(), Vector3{1.f});
    EXPECT_FALSE(animator.isTriggerSet("In")) << "the transition consumed its trigger";
}

TEST_F(AnimatorTest, BallOutTriggerShrinksTheBallAwayAndStays) {
    copyGameAsset("animations/Ball.json");
    SceneObject& ball = make("Ball");
    Animator& animator = animate(ball, "animations/Ball");
    frames(1);
    animator.setTrigger("Out");
    frames(6);  // 0.1 s of 0.2
    EXPECT_EQ(animator.currentState(), "Out");
    // Strict bounds on both sides show the ball halfway through shrinking, neither untouched nor
    // already gone.
    EXPECT_GT(ball.transform().localScale().x, 0.f);
    EXPECT_LT(ball.transform().localScale().x, 1.f);
    // 66 frames in all are 1.1 s, far beyond the 0.2 s of the clip. The state does not change, and
    // the end pose of exactly 0 is held.
    frames(60);
    EXPECT_EQ(animator.currentState(), "Out");
    EXPECT_EQ(ball.transform().localScale(), Vector3{0.f});
}

TEST_F(AnimatorTest, FaderFadeInHoldsWhiteThenCallsItsEventExactlyOnce) {
    copyGameAsset("animations/Fader.json");
    SceneObject& fader = make("Fader");
    auto& image = fader.addComponent<animtest::TestImage>();
    auto& receiver = fader.addComponent<animtest::EventReceiver>();
    Animator& animator = animate(fader, "animations/Fader");
    animator.setFloat("WhiteScreenDelay", 0.5f);  // a one-second hold played at half speed: two seconds

    StateTrail trail;
    // 90 frames are 1.5 s, so the fade of one second has ended and Idle is reached before the next
    // trigger is set.
    for (int i = 0; i < 90; ++i) {  // the scene opens white and fades out on its own (1 s)
        frames(1);
        trail.sample(animator);
    }
    EXPECT_EQ(image.color.a, 0.f) << "the fade out ends fully transparent";

    animator.setTrigger("FadeIN");
    // -1 stands for "not called yet", which cannot be mistaken for a frame, since frames are
    // counted from 1.
    int calledOnFrame = -1;
    // Counting from 1 makes frame n the state of things n/60 s after the trigger. Six seconds are
    // twice what fade and hold need, so a repeated event would have time to show.
    for (int frame = 1; frame <= 6 * 60; ++frame) {
        frames(1);
        trail.sample(animator);
        if (frame == 60) {
            EXPECT_EQ(image.color.a, 1.f) << "the fade in ends fully white";
        }
        if (frame == 30) {
            // Frame 30 is halfway through the fade of one second. The tolerance of 0.02 is a
            // little more than the 1/60 by which alpha moves in a frame.
            EXPECT_NEAR(image.color.a, 0.5f, 0.02f);
        }
        // Only the first frame with the call is kept; the test on calledOnFrame stops later frames
        // from overwriting it.
        if (receiver.loads == 1 && calledOnFrame < 0) calledOnFrame = frame;
    }
    // One trail runs through both loops: FadeOut and Idle come from the opening, FadeIn and
    // WhiteHold from the trigger.
    EXPECT_THAT(trail.states, ElementsAre("FadeOut", "Idle", "FadeIn", "WhiteHold"));
    EXPECT_EQ(receiver.loads, 1) << "the hold's end event runs once, however long the state is held";
    // 1 s of fade in, then 2 s of hold.
    EXPECT_EQ(calledOnFrame, 180);
    EXPECT_THAT(calls(), ElementsAre("LoadSceneByAnimator in WhiteHold@1"));
    EXPECT_EQ(image.color.a, 1.f);
}

TEST_F(AnimatorTest, FaderFadeOutTriggerAtSceneStartRestartsTheFadeInsteadOfFadingTwice) {
    copyGameAsset("animations/Fader.json");
    SceneObject& fader = make("Fader");
    auto& image = fader.addComponent<animtest::TestImage>();
    Animator& animator = animate(fader, "animations/Fader");
    // The trigger is set before the first update, while the opening fade has yet to start.
    animator.setTrigger("FadeOUT");
    StateTrail trail;
    // 180 frames are three seconds, room for two fades of one second each. A second fade starting
    // from Idle would add another FadeOut to the trail, whereas a restart of FadeOut from itself
    // adds nothing, because equal neighbours are merged.
    for (int i = 0; i < 180; ++i) {
        frames(1);
        trail.sample(animator);
    }
    EXPECT_THAT(trail.states, ElementsAre("FadeOut", "Idle"));
    EXPECT_EQ(image.color.a, 0.f);
}

// --- speeds ----------------------------------------------------------------------------------------

struct SpeedCase {
    const char* name;
    float pace;           // the float parameter used as the state's speed multiplier
    float stateSpeed;     // the state's own speed
    float animatorSpeed;  // Animator::speed
    double lasts;         // seconds the one-second clip then lasts
};

class PlaybackSpeed : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PlaybackSpeed, OneSecondClipLastsOneSecondOverTheProductOfTheSpeeds) {
    const SpeedCase& c = GetParam();
    // The state's own speed is written into the controller text, while the other two factors are
    // set on the animator at run time. Play names no clip and is expected to last one second when
    // all factors are 1.
    write("animations/Timed.json", R"({
        "parameters": [{"name": "Pace", "type": "float", "default": 1}],
        "states": [
            {"name": "Play", "speed": )" + std::to_string(c.stateSpeed) + R"(, "speedParameter": "Pace",
             "transitions": [{"to": "Done", "hasExitTime": true, "exitTime": 1}]},
            {"name": "Done", "loop": true}]})");
    SceneObject& o = make("Timed");
    Animator& animator = animate(o, "animations/Timed");
    animator.setFloat("Pace", c.pace);
    animator.speed = c.animatorSpeed;

    // Half the expected length must give a normalised time of 0.5 whatever the speeds are. Calling
    // advance directly gives steps of the exact size, which whole frames could not.
    animator.advance(static_cast<float>(c.lasts / 2));
    EXPECT_EQ(animator.currentState(), "Play");
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-5f);
    // This stops 0.01 s short of the end, so the exit is shown not to come early.
    animator.advance(static_cast<float>(c.lasts / 2 - 0.01));
    EXPECT_EQ(animator.currentState(), "Play");
    // The step that passes the end carries its remaining time into the next state.
    animator.advance(0.02f);
    EXPECT_EQ(animator.currentState(), "Done");
    // The last step of 0.02 s uses 0.01 s to finish Play and leaves 0.01 s for Done. Done has no
    // speed of its own, so only the animator's speed scales the rest: at 0.25 the normalised time
    // is 0.0025.
    EXPECT_NEAR(animator.normalizedTime(), 0.01f * c.animatorSpeed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlaybackSpeed,
                         ::testing::Values(SpeedCase{"HalfPace", 0.5f, 1.f, 1.f, 2.0},
                                           SpeedCase{"DoublePace", 2.f, 1.f, 1.f, 0.5},
                                           SpeedCase{"StateSpeedTimesPace", 0.5f, 4.f, 1.f, 0.5},
                                           SpeedCase{"AnimatorSpeed", 1.f, 1.f, 0.25f, 4.0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AnimatorTest, HalfSpeedParameterMakesAOneSecondClipLastTwoSecondsOfFrames) {
    copyGameAsset("animations/Fader.json");
    SceneObject& fader = make("Fader");
    fader.addComponent<animtest::TestImage>();
    Animator& animator = animate(fader, "animations/Fader");
    // Despite its name the parameter acts as a speed, not a length: 0.5 makes the fade of one
    // second last 1 / 0.5 = 2 s.
    animator.setFloat("FadeDuration", 0.5f);
    seconds(1.0);
    EXPECT_EQ(animator.currentState(), "FadeOut");
    EXPECT_NEAR(animator.normalizedTime(), 0.5f, 0.01f);
    // This makes 1.95 s, just before the end of the two seconds. The next 0.1 s goes past it, so
    // the change is caught between 1.95 and 2.05 s.
    seconds(0.95);
    EXPECT_EQ(animator.currentState(), "FadeOut");
    seconds(0.1);
    EXPECT_EQ(animator.currentState(), "Idle");
}

// --- triggers --------------------------------------------------------------------------------------

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
    // Wait leaves by time alone and Ready leaves by Go alone, so Go has to outlive a whole state
    // before anything reads it. No transition tests Other.
    write("animations/Gate.json", R"({
        "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Other", "type": "trigger"}],
        "states": [
            {"name": "Wait", "clip": {"duration": 0.5}, "transitions": [{"to": "Ready", "hasExitTime": true}]},
            {"name": "Ready", "loop": true, "transitions": [{"to": "Gone", "conditions": [{"parameter": "Go"}]}]},
            {"name": "Gone", "loop": true}]})");
    SceneObject& o = make("Gate");
    Animator& animator = animate(o, "animations/Gate");
    animator.setTrigger("Go");
    animator.setTrigger("Other");
    seconds(0.25);
    EXPECT_EQ(animator.currentState(), "Wait");
    EXPECT_TRUE(animator.isTriggerSet("Go")) << "no transition of Wait tests it";
    // 0.75 s in all goes past the 0.5 s of Wait. Ready is then entered with Go still set, so it is
    // left for Gone without a new call to setTrigger.
    seconds(0.5);
    EXPECT_EQ(animator.currentState(), "Gone");
    EXPECT_FALSE(animator.isTriggerSet("Go"));
    EXPECT_TRUE(animator.isTriggerSet("Other")) << "only the triggers of the transition taken are consumed";
    animator.resetTrigger("Other");
    EXPECT_FALSE(animator.isTriggerSet("Other"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsATransitionNotYetTaken) {
    write("animations/Gate.json", R"({
        "parameters": [{"name": "Go", "type": "trigger"}],
        "states": [
            {"name": "Wait", "clip": {"duration": 0.5}, "transitions": [{"to": "Ready", "hasExitTime": true}]},
            {"name": "Ready", "loop": true, "transitions": [{"to": "Gone", "conditions": [{"parameter": "Go"}]}]},
            {"name": "Gone"}]})");
    SceneObject& o = make("Gate");
    Animator& animator = animate(o, "animations/Gate");
    animator.setTrigger("Go");
    seconds(0.25);
    // The reset comes while Wait is still playing, before Ready has had a chance to test the
    // trigger.
    animator.resetTrigger("Go");
    // 1.25 s in all is well past the end of Wait, so Ready has been testing Go for many frames and
    // would have left if it were still set.
    seconds(1.0);
    EXPECT_EQ(animator.currentState(), "Ready");
}

TEST_F(AnimatorTest, FloatConditionsCompareAgainstTheirThreshold) {
    write("animations/Threshold.json", R"({
        "parameters": [{"name": "Power", "type": "float", "default": 0.5}],
        "states": [
            {"name": "Mid", "loop": true, "transitions": [
                {"to": "High", "conditions": [{"parameter": "Power", "mode": "greater", "threshold": 0.8}]},
                {"to": "Low", "conditions": [{"parameter": "Power", "mode": "less", "threshold": 0.2}]}]},
            {"name": "High", "loop": true, "transitions": [
                {"to": "Mid", "conditions": [{"parameter": "Power", "mode": "less", "threshold": 0.8}]}]},
            {"name": "Low", "loop": true}]})");
    SceneObject& o = make("Meter");
    Animator& animator = animate(o, "animations/Threshold");
    StateTrail trail;
    // 0.5 stays in Mid, and so does 0.8, because "greater" is strict. 0.9 goes to High and the
    // second 0.9 holds it. 0.3 is below 0.8 and returns to Mid, but is not below 0.2, so Low waits
    // for 0.1.
    for (float power : {0.5f, 0.8f, 0.9f, 0.9f, 0.3f, 0.1f}) {
        animator.setFloat("Power", power);
        frames(1);
        trail.sample(animator);
    }
    EXPECT_THAT(trail.states, ElementsAre("Mid", "High", "Mid", "Low"));
}

// --- events and behaviours -------------------------------------------------------------------------

TEST_F(AnimatorTest, EnteringAndLeavingStatesRunsBehavioursAndEventsInOrder) {
    // A's events are listed as 0.5, 0, 0.25 on purpose: they must run in order of time, not in the
    // order of the list. B has two behaviours to show that those do keep their listed order.
    write("animations/Order.json", R"({
        "states": [
            {"name": "A", "behaviours": [{"type": "LogBehaviour", "label": "A"}],
             "clip": {"duration": 0.5, "events": [{"time": 0.5, "function": "Mark"}, {"time": 0, "function": "Mark"},
                                                   {"time": 0.25, "function": "Mark"}]},
             "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 1}]},
            {"name": "B", "behaviours": [{"type": "LogBehaviour", "label": "B1"}, {"type": "LogBehaviour", "label": "B2"}],
             "clip": {"duration": 1, "events": [{"time": 0, "function": "Mark"}]}}]})");
    SceneObject& o = make("Actor");
    o.addComponent<animtest::EventReceiver>();
    animate(o, "animations/Order");
    // The first update enters A and also runs the event at time 0, after the behaviour's enter
    // call.
    frames(1);
    EXPECT_THAT(calls(), ElementsAre("A.enter", "Mark in A@0"));
    // The log is shared and keeps growing, so it is emptied here to leave only what the long step
    // adds.
    calls().clear();
    // One long step runs through the rest of A and into B.
    o.getComponent<Animator>()->advance(0.6f);
    // The number after @ is normalised time: the event at 0.25 s of a 0.5 s clip is logged as 0.5.
    // The event on the clip's very end still runs before A.exit, and B's event at 0 runs only
    // after both of its behaviours have entered.
    EXPECT_THAT(calls(), ElementsAre("Mark in A@0.5", "Mark in A@1", "A.exit", "B1.enter", "B2.enter", "Mark in B@0"));
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventsEveryLoopEvenWithinOneStep) {
    write("animations/Loop.json", R"({
        "states": [{"name": "Spin", "loop": true,
                    "clip": {"duration": 0.25, "events": [{"time": 0.125, "function": "Mark"}]}}]})");
    SceneObject& o = make("Spinner");
    o.addComponent<animtest::EventReceiver>();
    Animator& animator = animate(o, "animations/Loop");
    // One second covers four loops of 0.25 s, so a step that only looked at its end position would
    // lose events. All four must run.
    animator.advance(1.0f);
    EXPECT_EQ(calls().size(), 4u);
    // Another second, now in small frames, adds four more. The event lies in the middle of the
    // loop, so a small rounding error at the end of the second cannot change the count.
    seconds(1.0);
    EXPECT_EQ(calls().size(), 8u);
}

TEST_F(AnimatorTest, BehaviourOnStateEnterSetsRandomFloatsOnEveryEntry) {
    // The default of -1 lies outside the range 2 to 3, so reading it proves that no behaviour has
    // run yet.
    write("animations/Random.json", R"({
        "parameters": [{"name": "Blend", "type": "float", "default": -1}, {"name": "Entries", "type": "float"}],
        "states": [{"name": "Pick", "loop": true, "behaviours": [
            {"type": "RandomFloats", "parameter": "Blend", "min": 2, "max": 3},
            {"type": "LogBehaviour", "label": "Pick"}]}]})");
    SceneObject& first = make("First");
    SceneObject& second = make("Second");
    Animator& a = animate(first, "animations/Random");
    Animator& b = animate(second, "animations/Random");
    EXPECT_EQ(a.getFloat("Blend"), -1.f) << "nothing runs before the first update";
    frames(1);
    EXPECT_GE(a.getFloat("Blend"), 2.f);
    EXPECT_LE(a.getFloat("Blend"), 3.f);
    std::vector<float> picks;
    for (int i = 0; i < 5; ++i) {
        // play enters the state at once, so the new value can be read without a frame in between.
        // Playing the state that is already current counts as a fresh entry too.
        a.play("Pick");
        picks.push_back(a.getFloat("Blend"));
        EXPECT_GE(picks.back(), 2.f);
        EXPECT_LE(picks.back(), 3.f);
    }
    // After sorting, front and back are the smallest and the largest pick. The strict comparison
    // fails only if all five are equal, so a chance repeat does no harm.
    std::sort(picks.begin(), picks.end());
    EXPECT_LT(picks.front(), picks.back()) << "a new value on each entry";
    // Each animator works on its own copies of the controller's behaviours.
    EXPECT_EQ(a.getFloat("Entries"), 6.f);
    EXPECT_EQ(b.getFloat("Entries"), 1.f);
}

TEST_F(AnimatorTest, EventWithoutAReceiverIsLoggedOnce) {
    write("animations/Lonely.json", R"({
        "states": [{"name": "S", "loop": true, "clip": {"duration": 0.1, "events": [{"time": 0.05, "function": "Nobody"}]}}]})");
    SceneObject& o = make("Lonely");
    animate(o, "animations/Lonely");
    // The clip of 0.1 s loops about ten times in this second, so the event comes up again and
    // again but may add only one line to the log.
    seconds(1.0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("Animator on \"Lonely\": animation event \"Nobody\" of state \"S\" has no receiver"));
}

TEST_F(AnimatorTest, EventCanSwitchTheAnimatorToAnotherStateMidStep) {
    write("animations/Jump.json", R"({
        "states": [
            {"name": "A", "clip": {"duration": 1, "events": [{"time": 0.5, "function": "Mark"}, {"time": 0.75, "function": "Mark"}]},
             "transitions": [{"to": "C", "hasExitTime": true}]},
            {"name": "B", "loop": true, "behaviours": [{"type": "LogBehaviour", "label": "B"}]},
            {"name": "C", "loop": true}]})");
    SceneObject& o = make("Jumper");
    auto& receiver = o.addComponent<animtest::EventReceiver>();
    Animator& animator = animate(o, "animations/Jump");
    (void)receiver;
    // Handlers are registered by component type and function name, not per animator, so this one
    // takes the place of the usual Mark handler. It writes nothing to the log itself.
    registerAnimationEvent("EventReceiver", "Mark", [](Component& c) {
        c.object().getComponent<Animator>()->play("B");
    });
    animator.advance(2.f);  // would have reached C, but the event at 0.5 s plays B: the rest of A's step is dropped
    EXPECT_EQ(animator.currentState(), "B");
    // B starts at exactly 0: the 1.5 s left over from the step are not carried into it, unlike the
    // time left after a normal exit.
    EXPECT_EQ(animator.normalizedTime(), 0.f);
    // The lone entry shows that the event at 0.75 s did not play B a second time.
    EXPECT_THAT(calls(), ElementsAre("B.enter"));
    // The usual handler goes back in place, because the registration is not tied to this test's
    // objects and other tests expect Mark to write to the log.
    registerAnimationEvent("EventReceiver", "Mark", [](Component& c) { static_cast<animtest::EventReceiver&>(c).Mark(); });
}

// --- poses -----------------------------------------------------------------------------------------

struct CurveCase {
    const char* name;
    const char* interpolation;
    float at;
    float expected;
};

class CurveValues : public AnimatorTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveValues, RegisteredPropertySetterReceivesTheInterpolatedValue) {
    const CurveCase& c = GetParam();
    // Two keys share the time 1.2 with the values 10 and 20, which makes a jump. The first key is
    // at 0.2 and the last at 1.7 in a clip of 2 s, so there is time before and after the keys to
    // test as well.
    write("animations/Gauge.json", std::string(R"({
        "states": [{"name": "Sweep", "clip": {"duration": 2, "curves": [
            {"property": "Gauge.value", "interpolation": ")") + c.interpolation + R"(",
             "keys": [[0.2, 0], [1.2, 10], [1.2, 20], [1.7, 30]]}]}}]})");
    SceneObject& o = make("Dial");
    auto& gauge = o.addComponent<animtest::Gauge>();
    Animator& animator = animate(o, "animations/Gauge");
    animator.advance(c.at);
    // The count is checked before the value: one advance must end in one write, even when the step
    // of 5 s runs past the end of the clip.
    ASSERT_EQ(gauge.writes.size(), 1u) << "one write per update";
    EXPECT_NEAR(gauge.value, c.expected, 1e-4f);
}

// The first segment runs from 0.2 to 1.2, so 0.45 is u = 0.25 and gives 2.5 on a straight line,
// and 0.7 is u = 0.5, where OutQuad gives 0.75 and so 7.5. At 1.2 itself the later key wins with
// 20. From there 1.45 is halfway to 1.7, which gives 25.
INSTANTIATE_TEST_SUITE_P(
    Interpolations, CurveValues,
    ::testing::Values(CurveCase{"BeforeFirstKeyHoldsIt", "linear", 0.1f, 0.f},
                      CurveCase{"LinearQuarter", "linear", 0.45f, 2.5f},
                      CurveCase{"SmoothQuarter", "smooth", 0.45f, 1.5625f},  // 3u^2 - 2u^3 at u = 1/4
                      CurveCase{"SmoothHalf", "smooth", 0.7f, 5.f},
                      CurveCase{"StepHoldsTheEarlierKey", "step", 1.1f, 0.f},
                      CurveCase{"EaseNameBetweenKeys", "OutQuad", 0.7f, 7.5f},
                      CurveCase{"RepeatedTimeJumps", "linear", 1.2f, 20.f},
                      CurveCase{"AfterTheJump", "linear", 1.45f, 25.f},
                      CurveCase{"AfterLastKeyHoldsIt", "linear", 1.9f, 30.f},
                      CurveCase{"PastTheClipEndHoldsTheEnd", "linear", 5.f, 30.f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AnimatorTest, ActiveKeysSwitchAChildOnAndOffAndAxisCurvesLeaveOtherAxes) {
    // Paths start at the animator's own object and name children step by step, as in "Arm/Hand".
    // Lamp's keys act as a switch: at 0.25 s a straight line would read 0.5, yet the lamp must
    // still be fully on.
    write("animations/Blink.json", R"({
        "states": [{"name": "Blink", "loop": true, "clip": {"duration": 1, "curves": [
            {"path": "Lamp", "property": "active", "keys": [[0, 1], [0.5, 0]]},
            {"path": "Arm/Hand", "property": "localPosition.y", "keys": [[0, 0], [1, 4]]},
            {"path": "Arm", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]}}]})");
    SceneObject& robot = make("Robot");
    SceneObject& lamp = make("Lamp", &robot);
    SceneObject& arm = make("Arm", &robot);
    SceneObject& hand = make("Hand", &arm);
    // The odd values for x and z make it visible if the curve on y writes the other axes too.
    hand.transform().setLocalPosition({7.f, 0.f, -3.f});
    Animator& animator = animate(robot, "animations/Blink");

    animator.advance(0.25f);
    EXPECT_TRUE(lamp.activeSelf());
    EXPECT_TRUE(approxEqual(hand.transform().localPosition(), {7.f, 1.f, -3.f}));
    // A quarter of the way to 90 degrees is 22.5. Turning the arm does not disturb the checks on
    // the hand, since those read its position relative to the arm.
    EXPECT_NEAR(arm.transform().eulerAngles().y, 22.5f, 1e-3f);
    animator.advance(0.5f);
    EXPECT_FALSE(lamp.activeSelf());
    EXPECT_TRUE(approxEqual(hand.transform().localPosition(), {7.f, 3.f, -3.f}));
    // 1.25 s in all wraps round to 0.25 s, so the lamp must come back on and the hand must return
    // to y = 1, the same as after the first step.
    animator.advance(0.5f);  // into the second loop
    EXPECT_TRUE(lamp.activeSelf());
    EXPECT_TRUE(approxEqual(hand.transform().localPosition(), {7.f, 1.f, -3.f}));
}

TEST_F(AnimatorTest, RestingPoseDoesNotMarkTheTransformMovedEveryFrame) {
    copyGameAsset("animations/Ball.json");
    SceneObject& ball = make("Ball");
    animate(ball, "animations/Ball");
    frames(1);
    // The stamp is taken after the first frame, because the first update may well move the ball to
    // its resting pose. From then on the same pose must not count as a change.
    const auto stamp = ball.transform().changeStamp();
    frames(10);
    EXPECT_EQ(ball.transform().changeStamp(), stamp) << "physics would take an idle ball for a moved one";
}

// --- activation ------------------------------------------------------------------------------------

TEST_F(AnimatorTest, DeactivationPausesAndReactivationStartsOverFromTheDefaultState) {
    // Both states drive the same x, Rest at 0 and Slide from 0 to 10, so the position alone tells
    // how far the animator has got.
    write("animations/Slide.json", R"({
        "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Pace", "type": "float", "default": 1}],
        "defaultState": "Rest",
        "states": [
            {"name": "Rest", "loop": true, "clip": {"curves": [{"property": "localPosition.x", "keys": [[0, 0]]}]},
             "transitions": [{"to": "Slide", "conditions": [{"parameter": "Go"}]}]},
            {"name": "Slide", "speedParameter": "Pace",
             "clip": {"duration": 1, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]}}]})");
    SceneObject& o = make("Slider");
    Animator& animator = animate(o, "animations/Slide");
    animator.setTrigger("Go");
    animator.setFloat("Pace", 2.f);
    // At a pace of 2, 0.25 s covers half of the one-second clip, so x is 5.
    seconds(0.25);
    EXPECT_EQ(animator.currentState(), "Slide");
    EXPECT_NEAR(o.transform().localPosition().x, 5.f, 0.01f);

    o.setActive(false);
    seconds(1.0);
    // The reset clears the animator's state and parameters but leaves the transform as the last
    // update wrote it.
    EXPECT_NEAR(o.transform().localPosition().x, 5.f, 0.01f) << "paused: nothing written while inactive";
    EXPECT_EQ(animator.currentState(), "") << "reset: starts over when switched on";
    EXPECT_EQ(animator.getFloat("Pace"), 1.f) << "parameters back at their defaults";

    o.setActive(true);
    frames(1);
    // Rest, not Slide: the trigger from before does not come back when the object is switched on.
    EXPECT_EQ(animator.currentState(), "Rest");
    EXPECT_EQ(o.transform().localPosition().x, 0.f);

    // A trigger set while the object is off is kept for when it comes back.
    o.setActive(false);
    animator.setTrigger("Go");
    o.setActive(true);
    // Pace is back at 1, so it now takes 0.5 s to reach the 5 that took 0.25 s before.
    seconds(0.5);
    EXPECT_EQ(animator.currentState(), "Slide");
    EXPECT_NEAR(o.transform().localPosition().x, 5.f, 0.01f);
}

TEST_F(AnimatorTest, UnknownParametersAreLoggedOnceAndIgnored) {
    copyGameAsset("animations/Ball.json");
    SceneObject& ball = make("Ball");
    Animator& animator = animate(ball, "animations/Ball");
    animator.setTrigger("Bounce");
    animator.setTrigger("Bounce");
    // The name exists but has the wrong type. The call gets its own message and must not fire the
    // trigger.
    animator.setFloat("In", 2.f);
    EXPECT_EQ(animator.getFloat("Nope"), 0.f);
    // Three lines: one for both calls with Bounce, one for the wrong type of In, and one for
    // reading Nope, which also returns 0.
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_EQ(logLines[0], "Animator on \"Ball\": no parameter \"Bounce\" (parameters: In, Out)");
    EXPECT_EQ(logLines[1], "Animator on \"Ball\": \"In\" is a trigger parameter, not a float");
    frames(5);
    // Five frames would be enough for the In transition to be taken if setFloat had set the
    // trigger, so Idle proves that it did not.
    EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, PlayEntersAStateAtANormalisedTime) {
    copyGameAsset("animations/Ball.json");
    SceneObject& ball = make("Ball");
    Animator& animator = animate(ball, "animations/Ball");
    // play works before the first update, and both the state and its time can be read straight
    // away.
    animator.play("Out", 0.5f);
    EXPECT_EQ(animator.currentState(), "Out");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
    // The pose is written by the next update. One frame adds (1/60) / 0.2, about 0.08, so it is
    // taken at roughly 0.58 of the clip.
    frames(1);
    EXPECT_LT(ball.transform().localScale().x, 0.8f);
    // An unknown name changes nothing: the current state plays on, and the message lists the names
    // that would have worked.
    animator.play("Nowhere");
    EXPECT_EQ(animator.currentState(), "Out");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("play: no state \"Nowhere\" (states: Idle, In, Out)"));
}
