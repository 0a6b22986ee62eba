// A stored plan read as the hint shows it: each throw as the game takes the finger (where the drag
// begins, where it is released, the power the pull is measured with), which throw a player is shown,
// and the ghost finger's way from the press to the release.
#include "game/hint/HintPlan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quorvik;
using engine::Vector2;

namespace {

constexpr float kThreshold = 10.f;
const HintPowerRange kRange{80.f, 20.f, 160.f};

Script scriptOf(const std::string& events) {
    std::string error;
    const std::optional<Script> script = parseScript("{\"events\": [" + events + "]}", "plan.json", error);
    if (!script) throw std::runtime_error(error);
    return *script;
}

struct ThrowSeen {
    Vector2 press, dragStart, release;
    float power;
};

struct PlanCase {
    const char* name;
    const char* events;
    std::vector<ThrowSeen> throws;
};
std::ostream& operator<<(std::ostream& out, const PlanCase& c) { return out << c.name; }

class PlanThrows : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanThrows, AreTheDragsTheGameTakes) {
    std::string error;
    const std::optional<HintPlan> plan = ReadHintPlan(scriptOf(GetParam().events), kThreshold, kRange, "plan.json", error);
    ASSERT_TRUE(plan) << error;
    ASSERT_EQ(plan->Throws.size(), GetParam().throws.size());
    for (size_t i = 0; i < plan->Throws.size(); ++i) {
        const HintThrow& t = plan->Throws[i];
        const ThrowSeen& expected = GetParam().throws[i];
        EXPECT_EQ(t.Press, expected.press) << "throw " << i + 1;
        EXPECT_EQ(t.DragStart(), expected.dragStart) << "throw " << i + 1;
        EXPECT_EQ(t.Release(), expected.release) << "throw " << i + 1;
        EXPECT_EQ(t.Power, expected.power) << "throw " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanThrows,
    ::testing::Values(
        // The level bot's gesture: the drag begins on the first move (11.9 px from the press).
        PlanCase{"BotGesture",
                 R"({"frame":2,"call":"StartGame"}, {"frame":2,"call":"ChangePower","value":21.25},
                    {"frame":3,"pointer":"down","x":498.5,"y":1590}, {"frame":4,"pointer":"move","x":499.75,"y":1578.125},
                    {"frame":5,"pointer":"move","x":582.75,"y":769.125}, {"frame":6,"pointer":"up","x":582.75,"y":769.125})",
                 {{{498.5f, 1590.f}, {499.75f, 1578.125f}, {582.75f, 769.125f}, 21.25f}}},
        // A move short of the threshold is no drag yet: the drag begins where the finger is past it.
        PlanCase{"ShortMoveIsNoDragYet",
                 R"({"frame":3,"pointer":"down","x":500,"y":1500}, {"frame":4,"pointer":"move","x":500,"y":1491},
                    {"frame":5,"pointer":"move","x":500,"y":1400}, {"frame":6,"pointer":"move","x":520,"y":900},
                    {"frame":7,"pointer":"up","x":520,"y":900})",
                 {{{500.f, 1500.f}, {500.f, 1400.f}, {520.f, 900.f}, 80.f}}},
        // The game reads the pointer once a frame, where the frame's last event left it.
        PlanCase{"MovesOfOneFrameAreReadAtTheLast",
                 R"({"frame":3,"pointer":"down","x":500,"y":1500}, {"frame":4,"pointer":"move","x":500,"y":1480},
                    {"frame":4,"pointer":"move","x":530,"y":1300}, {"frame":5,"pointer":"move","x":560,"y":800},
                    {"frame":6,"pointer":"up","x":560,"y":800})",
                 {{{500.f, 1500.f}, {530.f, 1300.f}, {560.f, 800.f}, 80.f}}},
        PlanCase{"ReleaseInTheLastMovesFrameIsReadThere",
                 R"({"frame":3,"pointer":"down","x":500,"y":1500}, {"frame":4,"pointer":"move","x":500,"y":1480},
                    {"frame":5,"pointer":"move","x":600,"y":900}, {"frame":5,"pointer":"up","x":610,"y":880})",
                 {{{500.f, 1500.f}, {500.f, 1480.f}, {610.f, 880.f}, 80.f}}},
        // A power change reaches the aim from the next frame on: in the last move's frame it is too late.
        PlanCase{"PowerChangedInTheLastMovesFrameComesTooLate",
                 R"({"frame":2,"call":"ChangePower","value":50}, {"frame":3,"pointer":"down","x":500,"y":1500},
                    {"frame":4,"pointer":"move","x":500,"y":1480}, {"frame":5,"pointer":"move","x":600,"y":900},
                    {"frame":5,"call":"ChangePower","value":90}, {"frame":6,"pointer":"up","x":600,"y":900})",
                 {{{500.f, 1500.f}, {500.f, 1480.f}, {600.f, 900.f}, 50.f}}},
        PlanCase{"EachThrowWithItsPower",
                 R"({"frame":2,"call":"ChangePower","value":50}, {"frame":3,"pointer":"down","x":500,"y":1500},
                    {"frame":4,"pointer":"move","x":500,"y":1480}, {"frame":5,"pointer":"move","x":600,"y":900},
                    {"frame":6,"pointer":"up","x":600,"y":900}, {"frame":30,"call":"ChangePower","value":120.5},
                    {"frame":31,"pointer":"down","x":400,"y":1600}, {"frame":32,"pointer":"move","x":400,"y":1580},
                    {"frame":33,"pointer":"move","x":300,"y":1000}, {"frame":34,"pointer":"up","x":300,"y":1000})",
                 {{{500.f, 1500.f}, {500.f, 1480.f}, {600.f, 900.f}, 50.f}, {{400.f, 1600.f}, {400.f, 1580.f}, {300.f, 1000.f}, 120.5f}}},
        // A tap throws nothing; a second press without a release ends the drag under way (as the UI does).
        PlanCase{"TapIsNoThrow",
                 R"({"frame":3,"pointer":"down","x":500,"y":1500}, {"frame":4,"pointer":"up","x":500,"y":1500},
                    {"frame":6,"pointer":"down","x":500,"y":1500}, {"frame":7,"pointer":"move","x":500,"y":1480},
                    {"frame":8,"pointer":"move","x":450,"y":1000}, {"frame":9,"pointer":"up","x":450,"y":1000})",
                 {{{500.f, 1500.f}, {500.f, 1480.f}, {450.f, 1000.f}, 80.f}}},
        PlanCase{"SecondPressEndsTheDrag",
                 R"({"frame":3,"pointer":"down","x":500,"y":1500}, {"frame":4,"pointer":"move","x":500,"y":1480},
                    {"frame":5,"pointer":"move","x":450,"y":1000}, {"frame":6,"pointer":"down","x":300,"y":1500},
                    {"frame":7,"pointer":"move","x":300,"y":1480}, {"frame":8,"pointer":"move","x":350,"y":1100},
                    {"frame":9,"pointer":"up","x":350,"y":1100})",
                 {{{500.f, 1500.f}, {500.f, 1480.f}, {450.f, 1000.f}, 80.f}, {{300.f, 1500.f}, {300.f, 1480.f}, {350.f, 1100.f}, 80.f}}}),
    [](const ::testing::TestParamInfo<PlanCase>& param) { return std::string(param.param.name); });

struct BadPlan {
    const char* name;
    const char* events;
    const char* expected;
};
std::ostream& operator<<(std::ostream& out, const BadPlan& c) { return out << c.name; }
class BadPlans : public ::testing::TestWithParam<BadPlan> {};

TEST_P(BadPlans, AreRefusedNamingTheFileAndTheEvent) {
    std::string error;
    EXPECT_FALSE(ReadHintPlan(scriptOf(GetParam().events), kThreshold, kRange, "plans/Level07.json", error));
    EXPECT_EQ(error.rfind("plans/Level07.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPlans,
    ::testing::Values(
        BadPlan{"NoEvents", "", "events: no throw in the plan"},
        BadPlan{"OnlyATap", R"({"frame":3,"pointer":"down","x":5,"y":5}, {"frame":4,"pointer":"up","x":5,"y":5})",
                "events: no throw in the plan"},
        BadPlan{"NeverReleased",
                R"({"frame":3,"pointer":"down","x":500,"y":1500}, {"frame":4,"pointer":"move","x":500,"y":1400})",
                "events: no throw in the plan"},
        BadPlan{"PowerBeyondTheSlider",
                R"({"frame":2,"call":"StartGame"}, {"frame":2,"call":"ChangePower","value":200},
                   {"frame":3,"pointer":"down","x":500,"y":1500}, {"frame":4,"pointer":"move","x":500,"y":1400},
                   {"frame":5,"pointer":"up","x":500,"y":1400})",
                "events[1].value: throw 1 has the power 200, beyond what the slider can be set to (20 to 160)"},
        BadPlan{"PowerBeyondAFloat",
                R"({"frame":2,"call":"ChangePower","value":1e300}, {"frame":3,"pointer":"down","x":500,"y":1500},
                   {"frame":4,"pointer":"move","x":500,"y":1400}, {"frame":5,"pointer":"up","x":500,"y":1400})",
                "events[0].value: throw 1 has the power inf"}),
    [](const ::testing::TestParamInfo<BadPlan>& param) { return std::string(param.param.name); });

struct ThrowChoice {
    size_t thrown, throws, shown;
};
class ThrowShown : public ::testing::TestWithParam<ThrowChoice> {};

TEST_P(ThrowShown, IsTheNextOneThenTheLast) {
    EXPECT_EQ(HintThrowIndex(GetParam().thrown, GetParam().throws), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrowShown,
                         ::testing::Values(ThrowChoice{0, 3, 0}, ThrowChoice{1, 3, 1}, ThrowChoice{2, 3, 2}, ThrowChoice{3, 3, 2},
                                           ThrowChoice{40, 3, 2}, ThrowChoice{0, 1, 0}, ThrowChoice{5, 1, 0}));

HintThrow straightDown() { return HintThrow{{540.f, 1600.f}, {{540.f, 1580.f}, {540.f, 1100.f}, {540.f, 620.f}}, 80.f, 3}; }

// The launch of a throw is the game's slingshot on the plan's screen: half the screen's height straight
// down at 80 throws at (0, 20, 40).
TEST(HintAim, IsTheLaunchOfThePull) {
    const Aim aim = HintAim(straightDown());
    EXPECT_NEAR(aim.DirectionMultiply.x, 0.f, 1e-5f);
    EXPECT_NEAR(aim.DirectionMultiply.y, 20.f, 1e-4f);
    EXPECT_NEAR(aim.DirectionMultiply.z, 40.f, 1e-4f);
}

// A finger that went above the drag's start pulls from the highest point it reached, as in the game.
TEST(HintAim, PullsFromTheHighestPointReached) {
    const HintThrow t{{540.f, 1500.f}, {{540.f, 1480.f}, {540.f, 1700.f}, {540.f, 740.f}}, 80.f, 3};
    EXPECT_NEAR(HintAim(t).DirectionMultiply.z, 40.f, 1e-4f) << "960 px below 1700, not 740 below 1480";
    EXPECT_EQ(HintAim(t).Start, Vector2(540.f, 1700.f));
}

// Scaled to another screen, the plan's pull throws the same: the game measures it against the screen.
TEST(HintAim, ThePlanScaledToAnyScreenThrowsTheSame) {
    const HintThrow t{{498.5f, 1590.f}, {{499.75f, 1578.125f}, {582.75f, 769.125f}}, 21.25f, 3};
    const Aim plan = HintAim(t);
    for (const Vector2 screen : {Vector2{607.f, 1080.f}, Vector2{540.f, 960.f}, Vector2{1440.f, 2560.f}}) {
        const Aim there = AimFromDrag(PlanToScreen(t.DragStart(), screen), PlanToScreen(t.Release(), screen), screen, t.Power);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(there.DirectionMultiply[axis], plan.DirectionMultiply[axis], 1e-4f) << screen.x << "x" << screen.y;
    }
}

TEST(HintPose, GoesFromThePressToTheReleaseWithTheAimOnceTheDragHasBegun) {
    const HintThrow t = straightDown();
    const HintPose atPress = HintPoseAt(t, 0.f);
    EXPECT_EQ(atPress.Finger, t.Press);
    EXPECT_FALSE(atPress.Aim) << "no drag yet";
    // 20 of the path's 980 px: the finger is still short of where the drag begins.
    EXPECT_FALSE(HintPoseAt(t, 0.01f).Aim);

    const HintPose atEnd = HintPoseAt(t, 1.f);
    EXPECT_EQ(atEnd.Finger, t.Release());
    ASSERT_TRUE(atEnd.Aim);
    EXPECT_EQ(atEnd.Aim->DirectionMultiply, HintAim(t).DirectionMultiply);
    EXPECT_FLOAT_EQ(atEnd.Travelled, 980.f);

    // Half way along: on the path, 490 px from the press, pulling half as far as the release does.
    const HintPose half = HintPoseAt(t, 0.5f);
    EXPECT_FLOAT_EQ(half.Travelled, 490.f);
    EXPECT_NEAR(half.Finger.x, 540.f, 1e-4f);
    EXPECT_NEAR(half.Finger.y, 1110.f, 1e-3f);
    ASSERT_TRUE(half.Aim);
    EXPECT_NEAR(half.Aim->DirectionMultiply.z, 80.f * 470.f / 1920.f, 1e-3f);
}

TEST(HintPose, SpeedIsEvenAlongABentPath) {
    // Press, 20 px down, then 300 px across and 400 down: 520 px in all.
    const HintThrow t{{500.f, 1500.f}, {{500.f, 1480.f}, {800.f, 1080.f}}, 80.f, 3};
    EXPECT_FLOAT_EQ(HintPathLength(t), 520.f);
    const Vector2 p = HintPathPoint(t, 20.f + 250.f);
    EXPECT_NEAR(p.x, 650.f, 1e-3f);
    EXPECT_NEAR(p.y, 1280.f, 1e-3f);
    EXPECT_EQ(HintPathPoint(t, -5.f), t.Press);
    EXPECT_EQ(HintPathPoint(t, 9999.f), t.Release());
}

}  // namespace
