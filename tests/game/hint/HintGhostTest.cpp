// The hint button in a small throwing level with a plan of its own: the ghost shows the plan's next
// throw with the game's own arc preview and throws nothing; a real press ends it at once; a level
// without a plan (or with a broken one) has no button and says why.
#include "../input/ThrowKit.hpp"
#include "../ui/UiScenes.hpp"

#include "engine/input/Input.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/ui/Ui.hpp"
#include "game/core/Components.hpp"
#include "game/hint/HintGhost.hpp"
#include "game/input/Mark.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Quorvik;
using engine::Vector2;
using engine::Vector3;

namespace {

// Two throws at power 40: the first pulls from (540, 1488) to (600, 1000), the second to (420, 1150).
const char* kPlan = R"({"events": [
  {"frame":2,"call":"StartGame"}, {"frame":2,"call":"ChangePower","value":40},
  {"frame":3,"pointer":"down","x":540,"y":1500}, {"frame":4,"pointer":"move","x":540,"y":1488},
  {"frame":5,"pointer":"move","x":600,"y":1000}, {"frame":6,"pointer":"up","x":600,"y":1000},
  {"frame":30,"pointer":"down","x":540,"y":1500}, {"frame":31,"pointer":"move","x":540,"y":1488},
  {"frame":32,"pointer":"move","x":420,"y":1150}, {"frame":33,"pointer":"up","x":420,"y":1150}
]})";

// Frames from the click until the ghost has shown the power (the player's slider is elsewhere), reached
// the release point, and is over.
constexpr int kPowerShown = 90;
constexpr int kToRelease = kPowerShown + 100;
constexpr int kToEnd = kPowerShown + 240;

nlohmann::json settingsNow() {
    nlohmann::json out = nlohmann::json::object();
    for (const engine::SettingEntry& e : engine::settings().entries()) std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
    return out;
}

class Hint : public ::testing::Test, public test::GameFixture {
protected:
    void play(const char* plan = kPlan) {
        if (plan) write("plans/Hinted.json", plan);
        throwkit::playThrowLevel(*this, "Hinted");
    }
    UI& ui() const { return test::uiOf(*this); }
    HintGhost& ghost() const { return *ui().object().getComponentInChildren<HintGhost>(true); }
    engine::SceneObject& button() const { return uitest::child(ui().object(), "GameScreen/HintPanel/Button"); }
    engine::LineRenderer& line() const { return *throwkit::line(*this); }
    bool markerShown() const { return throwkit::marker(*this).View->activeSelf(); }
    // A press and a release on the hint button, a frame each, as a finger does it.
    void clickHint() {
        engine::layoutUi();
        const Vector2 at = button().getComponent<engine::UiRect>()->worldRect().center();
        throwkit::press(*this, at);
        throwkit::release(*this, at);
    }
};

TEST_F(Hint, TheGhostShowsTheNextThrowsArcAndThrowsNothing) {
    play();
    test::TraceLog trace;
    const nlohmann::json runtimeBefore = toJson(test::runtimeOf(*this));
    const nlohmann::json settingsBefore = settingsNow();
    ASSERT_TRUE(ghost().HasPlan());
    EXPECT_TRUE(uitest::child(ui().object(), "GameScreen/HintPanel").activeSelf());

    clickHint();
    ASSERT_TRUE(ghost().Playing());
    const auto shown = trace.ofType("hint");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["state"], "shown");
    EXPECT_EQ(shown[0]["throw"], 1);
    EXPECT_EQ(shown[0]["throws"], 2);
    EXPECT_EQ(shown[0]["power"], 40.0);
    EXPECT_EQ(shown[0]["press"], nlohmann::json({540.0, 1500.0}));
    EXPECT_EQ(shown[0]["release"], nlohmann::json({600.0, 1000.0}));
    // The ring on the slider stands where the handle would be at the plan's power.
    const engine::SceneObject& mark = uitest::child(ui().object(), "GameScreen/PowerSlider/HandleArea/PowerMark");
    EXPECT_TRUE(mark.activeInHierarchy());
    const engine::Slider& slider = *ui().GameScreen->PowerSlider;
    EXPECT_NEAR(mark.getComponent<engine::UiRect>()->anchorMin().x, (40.f - slider.minValue()) / (slider.maxValue() - slider.minValue()), 1e-6f);

    // First the finger slides the power over, from the handle towards the ring; the slider stays.
    frames(40);
    const float fingerX = uitest::child(ui().object(), "GameScreen/Hint/Ghost/Finger").transform().position().x;
    const float handleX = uitest::child(ui().object(), "GameScreen/PowerSlider/HandleArea/Handle").getComponent<engine::UiRect>()->worldRect().center().x;
    const float markX = mark.getComponent<engine::UiRect>()->worldRect().center().x;
    EXPECT_LT(fingerX, handleX - 1.f);
    EXPECT_GT(fingerX, markX + 1.f);
    EXPECT_EQ(slider.value(), 80.f);
    EXPECT_EQ(line().positionCount(), 0) << "no arc drawn before the throw";

    frames(kToRelease - 40);
    // The game's own preview, drawn for the plan's pull: on to the floor, with the marker there.
    EXPECT_TRUE(line().enabled());
    EXPECT_GT(line().positionCount(), 2);
    EXPECT_TRUE(markerShown());
    const std::vector<Vector3> ghostArc(line().positions().begin(), line().positions().begin() + line().positionCount());
    const auto aimed = trace.ofType("hint");
    ASSERT_EQ(aimed.size(), 2u);
    EXPECT_EQ(aimed[1]["state"], "aimed");
    EXPECT_EQ(aimed[1]["points"], line().positionCount());
    EXPECT_FALSE(aimed[1]["landing"].is_null());

    frames(kToEnd - kToRelease);
    EXPECT_FALSE(ghost().Playing());
    EXPECT_EQ(trace.ofType("hint").back()["state"], "done");
    EXPECT_FALSE(line().enabled()) << "put away as a release does";
    EXPECT_FALSE(markerShown());
    EXPECT_FALSE(uitest::child(ui().object(), "GameScreen/Hint/Ghost").activeSelf());
    EXPECT_FALSE(uitest::child(ui().object(), "GameScreen/PowerSlider/HandleArea/PowerMark").activeSelf());

    // Nothing of play changed: no ball, the same aim, power, counters and stored settings.
    EXPECT_EQ(ThrownBalls(), 0);
    EXPECT_TRUE(trace.ofType("launch").empty());
    EXPECT_EQ(toJson(test::runtimeOf(*this)), runtimeBefore);
    EXPECT_EQ(settingsNow(), settingsBefore);

    // The player then drags the plan's pull at its power: the same arc, and that is the ball's flight.
    ui().ChangePower(40.f);
    frames(1);
    throwkit::beginDragAt(*this, {540.f, 1488.f});
    throwkit::moveTo(*this, {600.f, 1000.f});
    ASSERT_EQ(line().positionCount(), static_cast<int>(ghostArc.size()));
    for (size_t i = 0; i < ghostArc.size(); ++i) EXPECT_TRUE(throwkit::near(line().positions()[i], ghostArc[i], 1e-5f)) << "point " << i;
    throwkit::release(*this, {600.f, 1000.f});
    frames(10);
    const auto launches = trace.ofType("launch");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(throwkit::near(throwkit::vec3(launches[0]["velocity"]), throwkit::vec3(shown[0]["velocity"]), 1e-5f));
}

TEST_F(Hint, ARealPressEndsTheGhostAtOnceAndTheThrowIsThePlayers) {
    play();
    test::TraceLog trace;
    clickHint();
    frames(kPowerShown + 60);  // mid-drag: the arc is up
    ASSERT_TRUE(line().enabled());

    // Pressed right on the ghost finger: the press is the player's, on the play area.
    const engine::SceneObject& finger = uitest::child(ui().object(), "GameScreen/Hint/Ghost/Finger");
    const Vector2 onFinger{finger.transform().position().x, finger.transform().position().y};
    const engine::Graphic* under = engine::raycastUi(onFinger);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->object().name, "TouchArea");
    throwkit::press(*this, onFinger);
    EXPECT_FALSE(ghost().Playing());
    EXPECT_EQ(trace.ofType("hint").back()["state"], "cancelled");
    EXPECT_FALSE(line().enabled());
    EXPECT_FALSE(markerShown());
    EXPECT_FALSE(uitest::child(ui().object(), "GameScreen/Hint/Ghost").activeSelf());

    // The player's own drag takes over: its pull, its power, its ball.
    const float power = test::runtimeOf(*this).Power;
    const Vector2 start = onFinger + Vector2{0.f, -20.f}, end = onFinger + Vector2{-20.f, -400.f};
    throwkit::moveTo(*this, start);
    throwkit::moveTo(*this, end);
    EXPECT_TRUE(line().enabled());
    throwkit::release(*this, end);
    frames(10);
    const auto launches = trace.ofType("launch");
    ASSERT_EQ(launches.size(), 1u);
    const Aim own = AimFromDrag(start, end, {1080.f, 1920.f}, power);
    EXPECT_TRUE(throwkit::near(throwkit::vec3(launches[0]["velocity"]), own.DirectionMultiply, 1e-5f));
}

TEST_F(Hint, WithTheSliderAtThePlansPowerTheGhostGoesStraightToTheThrow) {
    play();
    ui().GameScreen->PowerSlider->setValue(40.f);
    frames(1);
    test::TraceLog trace;
    clickHint();
    frames(kToRelease - kPowerShown);
    const auto lines = trace.ofType("hint");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["state"], "aimed");
}

TEST_F(Hint, ShowsThePlansNextThrowAfterEachBallAndItsLastOncePastTheEnd) {
    play();
    test::TraceLog trace;
    for (const int expected : {1, 2, 2}) {
        clickHint();
        EXPECT_EQ(trace.ofType("hint").back()["throw"], expected);
        test::addBall(*this, {0.f, 5.f, 3.f});
    }
}

TEST_F(Hint, OutsidePlayTheButtonShowsNothing) {
    write("plans/Hinted.json", kPlan);
    throwkit::writeThrowLevel(*this, "Hinted");
    load("Hinted");
    frames(2);
    test::TraceLog trace;
    ui().Hint();  // the menu is up: the game screen and its button are hidden
    frames(1);
    EXPECT_FALSE(ghost().Playing());
    EXPECT_TRUE(trace.ofType("hint").empty());
}

struct NoPlan {
    const char* name;
    const char* scene;
    const char* plan;  // nullptr: no file
    const char* logged;  // nullptr: nothing said
};
std::ostream& operator<<(std::ostream& out, const NoPlan& c) { return out << c.name; }

class HintWithoutPlan : public ::testing::TestWithParam<NoPlan>, public test::GameFixture {};

TEST_P(HintWithoutPlan, HidesTheButtonAndSaysWhyInOneLine) {
    const NoPlan& c = GetParam();
    std::filesystem::remove(engine::assetRoot() / "plans" / (std::string(c.scene) + ".json"));
    if (c.plan) write(std::string("plans/") + c.scene + ".json", c.plan);
    throwkit::playThrowLevel(*this, c.scene);
    UI& ui = test::uiOf(*this);
    EXPECT_FALSE(uitest::child(ui.object(), "GameScreen/HintPanel").activeSelf());
    std::vector<std::string> hintLines;
    for (const std::string& line : logLines())
        if (line.find("hint") != std::string::npos) hintLines.push_back(line);
    if (c.logged) {
        ASSERT_EQ(hintLines.size(), 1u);
        EXPECT_EQ(hintLines[0].rfind(c.logged, 0), 0u) << hintLines[0];
    } else {
        EXPECT_TRUE(hintLines.empty());
    }
    test::TraceLog trace;
    ui.Hint();
    frames(1);
    EXPECT_TRUE(trace.ofType("hint").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HintWithoutPlan,
    ::testing::Values(NoPlan{"ListedLevelWithoutAPlan", "Level01", nullptr, "plans/Level01.json: no plan for the level Level01"},
                      NoPlan{"BrokenJson", "Level02", "{\"events\": [", "plans/Level02.json: "},
                      NoPlan{"BadEvent", "Level03", R"({"events": [{"frame": 3, "pointer": "down", "x": "left", "y": 5}]})",
                             "plans/Level03.json: events[0].x: expected a pointer position"},
                      NoPlan{"NoThrow", "Level04", R"({"events": [{"frame": 2, "call": "StartGame"}]})",
                             "plans/Level04.json: events: no throw in the plan"},
                      // A scene outside the level list (a test or sample scene) has nothing to say.
                      NoPlan{"SceneOutsideTheLevelList", "Sandbox", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<NoPlan>& param) { return std::string(param.param.name); });

}  // namespace
