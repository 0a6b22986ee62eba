// The scene fader: the white screen at a scene's start, and loads that wait for the fade-in.
#include "UiScenes.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/core/Helper.hpp"
#include "game/core/Levels.hpp"
#include "game/core/Progress.hpp"
#include "game/ui/Fader.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using test::GameFixture;

namespace {

// A scene holding the fader template with its timings.
std::string faderScene(const std::string& fields, const std::string& name = "Fader") {
    // The fields are the text of a JSON object that is put over the prefab's Fader component on
    // WhiteBox, so "{}" keeps the template's own values. The text is inserted unchecked and must
    // be valid JSON.
    return R"({"objects": [{"prefab": "prefabs/Fader", "name": ")" + name + R"(", "override": {"WhiteBox:Fader": )" + fields +
           "}}]}";
}

// The game fixture is a member here rather than a base class, so the tests reach its helpers
// through fixture.
class FaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The requested scene is held in static members that outlive scenes and tests, so a
        // request left by an earlier test has to be wiped first.
        Fader::sceneNameForLoad.clear();
        Fader::sceneIndexForLoad = 0;
        // Records the name of each scene as it is loaded, which lets a test check the order and
        // notice a load too many.
        listener_ = engine::scenes().addLoadedListener([this](engine::Scene& s) { loaded.push_back(s.name()); });
    }
    // The listener refers to this test object, so it must be removed before the object goes; a
    // later load would otherwise write into a destroyed list.
    void TearDown() override { engine::scenes().removeLoadedListener(listener_); }

    // Plays frames until the loaded scene is `name` (at most ten seconds of frames).
    bool playUntilLoaded(const std::string& name) {
        // A frame is played before the first look, so even a scene that is already loaded costs
        // one frame. If the name does not turn up within 600 frames the result is false, and the
        // caller's ASSERT ends the test.
        for (int i = 0; i < 600; ++i) {
            fixture.frames(1);
            if (fixture.scene().name() == name) return true;
        }
        return false;
    }

    GameFixture fixture;
    std::vector<std::string> loaded;

private:
    int listener_ = 0;
};

TEST_F(FaderTest, FadingOutStartsOpaqueAtTheFadeOutsSpeed) {
    fixture.write("scenes/Start.json", faderScene(R"({"NeedFadeOut": true, "FadeOutDuration": 2})"));
    fixture.load("Start");
    Fader& fader = *fixture.object("Fader/WhiteBox").getComponent<Fader>();
    ASSERT_TRUE(fader.WhiteBox);
    // Read straight after the load with no frame played, so the screen must be white from the very
    // start, before the animation has run.
    EXPECT_EQ(fader.WhiteBox->color().a, 1.f);
    EXPECT_EQ(fader.WhiteBox->color().r, 1.f);
    ASSERT_TRUE(Fader::animator);
    // Despite its name the parameter is a speed, the reciprocal of the duration: 2 seconds give 1
    // / 2 = 0.5.
    EXPECT_FLOAT_EQ(Fader::animator->getFloat("FadeDuration"), 0.5f);
    // The animation then takes the white away over the two seconds.
    for (int i = 0; i < 150; ++i) fixture.frames(1);
    EXPECT_EQ(fader.WhiteBox->color().a, 0.f);
}

TEST_F(FaderTest, WithoutFadeOutTheImageIsLeftAsTheSceneSetIt) {
    fixture.write("scenes/Start.json", faderScene(R"({"NeedFadeOut": false, "FadeOutDuration": 2})"));
    fixture.load("Start");
    Fader& fader = *fixture.object("Fader/WhiteBox").getComponent<Fader>();
    EXPECT_EQ(fader.WhiteBox->color().a, 0.f);
    // The duration of 2 would have given 0.5, so a value of 1 shows that the setting was not
    // applied.
    EXPECT_FLOAT_EQ(Fader::animator->getFloat("FadeDuration"), 1.f);  // the controller's default
}

TEST_F(FaderTest, LoadsWaitForTheFadeInAndGoByNameThenByBuildIndex) {
    const std::string timings = R"({"FadeInDuration": 0.25, "FadeOutDuration": 0.25, "WhiteScreenDelay": 0.1})";
    for (const char* name : {"First", "Second", "Third"}) fixture.write(std::string("scenes/") + name + ".json", faderScene(timings));
    // The order gives the build indices: First is 0, Second is 1 and Third is 2.
    engine::scenes().setBuildScenes({"First", "Second", "Third"});
    fixture.load("First");
    // Half a second lets the opening fade of 0.25 seconds finish before the load is asked for.
    fixture.frames(30);

    Fader::LoadScene("Second");
    EXPECT_FALSE(engine::scenes().hasPendingLoad());  // the fade-in comes first
    // Five frames are about 0.08 seconds, well inside the fade-in of 0.25, so the old scene must
    // still be there.
    fixture.frames(5);
    EXPECT_EQ(fixture.scene().name(), "First");
    ASSERT_TRUE(playUntilLoaded("Second"));
    EXPECT_EQ(Fader::sceneNameForLoad, "Second");  // the request stays stored

    fixture.frames(30);
    Fader::LoadScene(2);
    // Asking by index has to clear the stored name, because a name takes precedence and "Second"
    // would otherwise be loaded again.
    EXPECT_EQ(Fader::sceneNameForLoad, "");
    EXPECT_EQ(Fader::sceneIndexForLoad, 2);
    ASSERT_TRUE(playUntilLoaded("Third"));
    // Each scene appears once, so neither request led to a second load.
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(FaderTest, TheAnimationsCallbackLoadsWhatWasAskedFor) {
    for (const char* name : {"First", "Named"}) fixture.write(std::string("scenes/") + name + ".json", faderScene("{}"));
    fixture.write("scenes/Indexed.json", uitest::kEmptyScene);
    engine::scenes().setBuildScenes({"First", "Named", "Indexed"});
    fixture.load("First");
    // The fader is looked up anew on each call, because a scene change replaces it and a kept
    // pointer would refer to a destroyed object.
    const auto fader = [&] { return fixture.object("Fader/WhiteBox").getComponent<Fader>(); };

    // A name wins over the index.
    Fader::sceneNameForLoad = "Named";
    Fader::sceneIndexForLoad = 2;
    // Calls directly what the animation would call at its end, so no fade has to be played. The
    // change of scene then shows after one frame.
    fader()->LoadSceneByAnimator();
    fixture.frames(1);
    EXPECT_EQ(fixture.scene().name(), "Named");

    // With the name gone, the index 2 set above still stands and picks Indexed.
    Fader::sceneNameForLoad.clear();
    fader()->LoadSceneByAnimator();
    fixture.frames(1);
    EXPECT_EQ(fixture.scene().name(), "Indexed");
}

TEST_F(FaderTest, TheLastFaderCreatedDrivesTheLoads) {
    fixture.write("scenes/Two.json", R"({"objects": [
      {"prefab": "prefabs/Fader", "name": "One", "override": {"WhiteBox:Fader": {"FadeInDuration": 0.5, "WhiteScreenDelay": 0.2}}},
      {"prefab": "prefabs/Fader", "name": "Two", "override": {"WhiteBox:Fader": {"FadeInDuration": 0.8, "WhiteScreenDelay": 0.4}}}
    ]})");
    fixture.load("Two");
    // The fader's statics belong to the one created last, here the second in the file; its timings
    // below differ from those of the first so that the two can be told apart.
    EXPECT_EQ(Fader::animator.get(), fixture.object("Two/WhiteBox").getComponent<engine::Animator>());
    EXPECT_FLOAT_EQ(Fader::fadeInDuration, 0.8f);
    EXPECT_FLOAT_EQ(Fader::whiteScreenDelay, 0.4f);

    Fader::LoadScene("Two");
    // Both timings are passed on as speeds: 1 / 0.8 = 1.25 for the fade and 1 / 0.4 = 2.5 for the
    // delay.
    EXPECT_FLOAT_EQ(Fader::animator->getFloat("FadeDuration"), 1.f / 0.8f);
    EXPECT_FLOAT_EQ(Fader::animator->getFloat("WhiteScreenDelay"), 1.f / 0.4f);
    // Read before any frame is played, since the animator uses a trigger up once it takes the
    // transition.
    EXPECT_TRUE(Fader::animator->isTriggerSet("FadeIN"));
    EXPECT_FALSE(fixture.object("One/WhiteBox").getComponent<engine::Animator>()->isTriggerSet("FadeIN"));
}

TEST_F(FaderTest, ALoadWithNoFaderIsReportedAndNotMade) {
    fixture.write("scenes/Bare.json", uitest::kEmptyScene);
    fixture.load("Bare");
    Fader::LoadScene("Elsewhere");
    // The load is dropped, not put off: nothing is pending, and the log line names the scene that
    // was asked for.
    EXPECT_FALSE(engine::scenes().hasPendingLoad());
    EXPECT_TRUE(fixture.logged("Fader: no fader in the loaded scenes to fade in with, so \"Elsewhere\" is not loaded"));
}

}  // namespace

namespace {

// A level change from a scene with a fader goes behind it: nothing loads until the screen is white, then
// the level does; a scene without one loads at the end of the frame.
TEST_F(FaderTest, LevelChangesWaitForTheFadeToWhiteWhenTheSceneHasAFader) {
    fixture.write("data/Levels.json", R"({"Scenes": ["Start", "Next"]})");
    fixture.write("scenes/Start.json", faderScene(R"({"NeedFadeOut": false, "FadeInDuration": 0.5, "WhiteScreenDelay": 0.2})"));
    fixture.write("scenes/Next.json", uitest::kEmptyScene);
    fixture.load("Start");
    const Levels& levels = engine::assets().dataAsset<Levels>("data/Levels");
    // Levels are counted from 0 in the Scenes list, so 1 is Next, and 0 further down is Start.
    Quorvik::Progress::CurrentLevel(1);
    Helper::LoadCurrentLevel(levels);
    fixture.frames(5);
    EXPECT_EQ(fixture.scene().name(), "Start") << "still fading";
    // The image starts clear because this scene does not fade out, so any white here comes from
    // the fade-in that the level change began.
    EXPECT_GT(fixture.object("Fader/WhiteBox").getComponent<engine::Image>()->color().a, 0.f);
    EXPECT_TRUE(playUntilLoaded("Next"));

    // Next has no fader: its own change is at once.
    Quorvik::Progress::CurrentLevel(0);
    Helper::LoadCurrentLevel(levels);
    // One frame is enough here, where the change out of Start needed its whole fade first.
    fixture.frames(1);
    EXPECT_EQ(fixture.scene().name(), "Start");
}

}  // namespace
