// The bot's throws: the gesture a throw becomes, what the game makes of that gesture, the spread of the
// sampled throws, the aimed throw's flight and the test of whether a flight reaches the level.
#include "app/BotThrow.hpp"
#include "game/input/DirectionSystem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>

using namespace Quorvik::app;

namespace {

std::vector<const ScriptEvent*> pointerEvents(const Script& s) {
    std::vector<const ScriptEvent*> out;
    for (const ScriptEvent& e : s.events)
        if (e.kind == ScriptEvent::Kind::Pointer) out.push_back(&e);
    return out;
}

// The game's own aim from the gesture: the drag begins where the pointer is at the move past the
// threshold, and the pull is read at the last move.
engine::Vector3 gameLaunch(const Script& script, size_t gesture, float power) {
    const auto pointers = pointerEvents(script);
    const ScriptEvent& begin = *pointers[gesture * 4 + 1];
    const ScriptEvent& pull = *pointers[gesture * 4 + 2];
    return Quorvik::AimFromDrag(begin.position, pull.position, {kBotScreenWidth, kBotScreenHeight}, power).DirectionMultiply;
}

// Height of a drag-free flight from `from` at `v` when it has come `distance` across the ground.
float heightAt(engine::Vector3 from, engine::Vector3 v, float distance) {
    const float ground = std::sqrt(v.x * v.x + v.z * v.z);
    const float t = distance / ground;
    return from.y + v.y * t + 0.5f * engine::kGravity.y * t * t;
}

}  // namespace

namespace Quorvik::app {
void PrintTo(const Throw& t, std::ostream* out) { *out << "pull (" << t.dx << ", " << t.dy << ") at power " << t.power; }
}  // namespace Quorvik::app

TEST(ThrowScript, StartsTheGameSetsThePowerAndPlaysEachGestureOverFourFrames) {
    const Script s = throwScript({{{-120.f, -400.f, 60.f}, 3}, {{80.f, -250.f, 90.f}, 40}});
    std::vector<std::string> log;
    for (const ScriptEvent& e : s.events)
        log.push_back(std::to_string(e.frame) + " " + e.action + (e.value ? " " + std::to_string(static_cast<int>(*e.value)) : ""));
    EXPECT_EQ(log, (std::vector<std::string>{"2 StartGame", "2 ChangePower 60", "3 down", "4 move", "5 move", "6 up", "39 ChangePower 90",
                                             "40 down", "41 move", "42 move", "43 up"}));
}

TEST(ThrowScript, KeepsOnePowerChangeWhenTheThrowsShareThePower) {
    const Script s = throwScript({{{0.f, -300.f, 70.f}, 3}, {{10.f, -300.f, 70.f}, 40}});
    int changes = 0;
    for (const ScriptEvent& e : s.events) changes += e.action == "ChangePower";
    EXPECT_EQ(changes, 1);
}

class GestureCase : public ::testing::TestWithParam<Throw> {};

TEST_P(GestureCase, TheGameLaunchesTheBallAsTheBotReckons) {
    const Throw t = GetParam();
    const Script s = throwScript({{t, 3}});
    const auto pointers = pointerEvents(s);
    ASSERT_EQ(pointers.size(), 4u);
    const ScriptEvent& press = *pointers[0];
    const ScriptEvent& begin = *pointers[1];
    // The press lands on the touch area, the first move is past the 10-pixel drag threshold.
    EXPECT_GT(press.position.y, 1500.f);
    EXPECT_LT(press.position.y, 1630.f);
    EXPECT_GE(glm::length(begin.position - press.position), 10.5f);
    for (const ScriptEvent* e : pointers) {
        EXPECT_GE(e->position.x, 0.f);
        EXPECT_LE(e->position.x, kBotScreenWidth);
        EXPECT_GT(e->position.y, 220.f) << "above the power slider";
    }
    const engine::Vector3 game = gameLaunch(s, 0, t.power), bot = launchVelocity(t);
    EXPECT_NEAR(game.x, bot.x, 1e-4f);
    EXPECT_NEAR(game.y, bot.y, 1e-4f);
    EXPECT_NEAR(game.z, bot.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Pulls, GestureCase,
                         ::testing::Values(Throw{0.f, -300.f, 80.f}, Throw{-540.f, -1250.f, 160.f}, Throw{540.f, -20.f, 20.f},
                                           Throw{137.f, -611.f, 43.25f}, Throw{-3.f, -1.f, 100.f}));

TEST(SampleThrows, SpreadsTheCountOverTheBoundsAndThePowersTheSameWayEachTime) {
    const DragBounds b;
    const std::vector<Throw> a = sampleThrows(500, 11, 20.f, 160.f, b);
    ASSERT_EQ(a.size(), 500u);
    EXPECT_EQ(a, sampleThrows(500, 11, 20.f, 160.f, b));
    EXPECT_NE(a, sampleThrows(500, 12, 20.f, 160.f, b));
    // Every quarter of the pulls across and down, and every quarter of the slider, gets its share.
    int across[4] = {}, down[4] = {}, power[4] = {};
    for (const Throw& t : a) {
        ASSERT_GE(t.dx, -b.maxDx);
        ASSERT_LE(t.dx, b.maxDx);
        ASSERT_GE(t.dy, b.minDy);
        ASSERT_LE(t.dy, b.maxDy);
        ASSERT_GE(t.power, 20.f);
        ASSERT_LE(t.power, 160.f);
        ++across[std::min(3, static_cast<int>((t.dx + b.maxDx) / (2 * b.maxDx) * 4))];
        ++down[std::min(3, static_cast<int>((t.dy - b.minDy) / (b.maxDy - b.minDy) * 4))];
        ++power[std::min(3, static_cast<int>((t.power - 20.f) / 140.f * 4))];
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(across[i], 125, 30) << "quarter " << i;
        EXPECT_NEAR(down[i], 125, 30) << "quarter " << i;
        EXPECT_NEAR(power[i], 125, 30) << "quarter " << i;
    }
}

TEST(JitterThrows, StaysNearTheCentreAndInsideTheBounds) {
    const Throw centre{530.f, -100.f, 150.f};
    for (const Throw& t : jitterThrows(centre, 50, 0.05f, 3, 20.f, 160.f)) {
        EXPECT_LE(t.dx, 540.f);
        EXPECT_NEAR(t.dx, centre.dx, 0.05f * 1080.f + 0.5f);
        EXPECT_NEAR(t.dy, centre.dy, 0.05f * 1230.f + 0.5f);
        EXPECT_NEAR(t.power, centre.power, 0.05f * 140.f + 0.25f);
        EXPECT_LE(t.power, 160.f);
    }
}

struct AimCase {
    engine::Vector3 from, to;
};
void PrintTo(const AimCase& c, std::ostream* out) {
    *out << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z << ") to (" << c.to.x << ", " << c.to.y << ", " << c.to.z << ")";
}

class AimAtCase : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimAtCase, TheFlightComesDownThroughTheTarget) {
    const AimCase c = GetParam();
    const std::optional<Throw> t = aimAt(c.from, c.to, 20.f, 160.f);
    ASSERT_TRUE(t);
    const engine::Vector3 v = launchVelocity(*t);
    const float distance = std::hypot(c.to.x - c.from.x, c.to.z - c.from.z);
    // Whole pixels and quarter steps of power: within a few centimetres.
    EXPECT_NEAR(heightAt(c.from, v, distance), c.to.y, 0.06f);
    const float heading = std::atan2(v.x, v.z), wanted = std::atan2(c.to.x - c.from.x, c.to.z - c.from.z);
    EXPECT_NEAR(heading, wanted, 0.01f);
    // The smallest power that fits: a quarter less would need a pull beyond the bounds (or the slider's end).
    EXPECT_TRUE(t->power == 20.f || std::abs(t->dx) > 500.f || t->dy < -1200.f);
}

INSTANTIATE_TEST_SUITE_P(Targets, AimAtCase,
                         ::testing::Values(AimCase{{0, 1.6f, 0}, {0, 0.92f, 5}}, AimCase{{0, 1.6f, 0}, {1.6f, 0.92f, 9.5f}},
                                           AimCase{{0, 1.6f, 0}, {-4, 3.f, 18}}, AimCase{{1, 2.f, -1}, {-2, 0.f, 30}}));

TEST(AimAt, RefusesWhatNoThrowReaches) {
    EXPECT_FALSE(aimAt({0, 1.6f, 0}, {0, 10.f, 5}, 20.f, 160.f)) << "too steep for the fixed climb";
    EXPECT_FALSE(aimAt({0, 1.6f, 0}, {0, 0.f, -5}, 20.f, 160.f)) << "behind the thrower";
    EXPECT_FALSE(aimAt({0, 1.6f, 0}, {0, 0.f, 2000}, 20.f, 160.f)) << "beyond the slider's power";
}

TEST(AimedThrows, BeginWithTheAimedThrowAndVaryAroundIt) {
    const engine::Vector3 from{0, 1.6f, 0}, to{0, 0.9f, 6};
    const std::vector<Throw> t = aimedThrows(from, to, 10, 0.1f, 5, 20.f, 160.f);
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t.front(), *aimAt(from, to, 20.f, 160.f));
    std::set<std::pair<float, float>> distinct;
    for (const Throw& x : t) distinct.insert({x.dx, x.dy});
    EXPECT_GT(distinct.size(), 5u);
}

struct ReachCase {
    const char* name;
    engine::Vector3 velocity;
    float drag;
    bool reaches;
};
void PrintTo(const ReachCase& c, std::ostream* out) { *out << c.name; }

class PathReachesCase : public ::testing::TestWithParam<ReachCase> {};

TEST_P(PathReachesCase, SaysWhetherTheFlightPassesThroughABox) {
    const ReachCase c = GetParam();
    // A seat-sized box 6 m ahead, and a box around the thrower that does not count.
    const std::vector<Box> boxes = {{{-0.6f, 0.f, 5.4f}, {0.6f, 1.f, 6.6f}}, {{-1.f, 1.f, -1.f}, {1.f, 2.f, 1.f}}};
    EXPECT_EQ(pathReaches({0, 1.6f, 0}, c.velocity, boxes, c.drag), c.reaches) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Flights, PathReachesCase,
                         ::testing::Values(ReachCase{"onto the box", {0, 3.2f, 6.4f}, 0.f, true},
                                           ReachCase{"over it", {0, 7.f, 14.f}, 0.f, false},
                                           ReachCase{"short of it", {0, 2.f, 4.f}, 0.f, false},
                                           ReachCase{"aside", {3.f, 3.2f, 6.4f}, 0.f, false},
                                           ReachCase{"backwards", {0, 3.f, -6.f}, 0.f, false},
                                           ReachCase{"held back by drag", {0, 3.2f, 6.4f}, 2.f, false}));
