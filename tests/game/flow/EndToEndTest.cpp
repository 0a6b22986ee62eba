// Whole levels with real physics: balls launched by hand land on a chair, hop along the chain by
// themselves and win the level, by the loop rule and by the hoop rule.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"
#include "game/core/Progress.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector3;

namespace {

// The end of a chain: a wide seat that keeps a landing ball on it.
test::Json endChair(const std::string& name, Vector3 seat) {
    test::Json o = test::box(name, "Chair", seat, {3.f, 0.3f, 3.f});
    o["components"].push_back({{"type", "TargetRigidbody"}, {"Angle", 30}});
    return o;
}

// From the throw point (x, 1.6, 0) onto the seat 4 ahead at height 0.5, in 0.8 s.
constexpr Vector3 kThrowOntoTheFirstChair{0.f, 2.861f, 5.f};

class EndToEnd : public ::testing::Test, public test::GameFixture {
protected:
    EndToEnd() {
        Progress::CurrentLevel(0);
        Progress::Wins(2);
        test::writeLevelKit(*this, {"Loop Level", "Hoop Level"});
    }
    // Frames until the level is won, at most `limit`.
    int playUntilWon(int limit) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (test::runtimeOf(*this).GameState == GameState::Win) return i;
        }
        return -1;
    }
    void expectWon(const char* line) {
        EXPECT_TRUE(logged(line));
        EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Win);
        EXPECT_EQ(Progress::Wins(), 3);
        EXPECT_EQ(Progress::CurrentLevel(), 1);
        EXPECT_TRUE(object("Confetti").activeSelf());
        EXPECT_TRUE(test::uiOf(*this).WinScreen->object().activeSelf());
    }
};

TEST_F(EndToEnd, TwoBallsHopIntoTheirChairsAndWinTheLoopLevel) {
    test::writeLevel(*this, "Loop Level", 2,
                     {test::box("Floor", "Floor", {0.f, 0.f, 6.f}, {12.f, 0.1f, 20.f}),
                      test::chair("Left A", {-2.f, 0.5f, 4.f}, "Left B", 30.f), endChair("Left B", {-2.f, 0.5f, 8.f}),
                      test::chair("Right A", {2.f, 0.5f, 4.f}, "Right B", 30.f), endChair("Right B", {2.f, 0.5f, 8.f})});
    load("Loop Level");
    frames(1);
    test::startPlay(*this);
    test::TraceLog trace;

    Ball& left = test::addBall(*this, {-2.f, 1.6f, 0.f}, kThrowOntoTheFirstChair);
    frames(40);
    EXPECT_TRUE(left.Entity.has<ChairFlag>()) << "in the loop once it came down on a chair";
    EXPECT_EQ(test::runtimeOf(*this).ChairCount, 1);
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Play) << "one ball of two";

    Ball& right = test::addBall(*this, {2.f, 1.6f, 0.f}, kThrowOntoTheFirstChair);
    ASSERT_GE(playUntilWon(400), 0) << "ChairCount " << test::runtimeOf(*this).ChairCount;
    expectWon("WinEvent Loop");
    EXPECT_FALSE(logged("WinEvent Hoop"));

    // Each ball was thrown on once, from its first chair toward the end of its chain.
    const auto hops = trace.ofType("hop");
    EXPECT_GE(hops.size(), 2u);
    EXPECT_EQ(left.Entity.get<BallComponent>().Jumps, 1);
    EXPECT_EQ(right.Entity.get<BallComponent>().Jumps, 1);
    EXPECT_NEAR(left.transform().position().z, 8.f, 1.5f) << "resting on the end of its chain";
    // A ball is in the loop from its first chair on, in flight between two chairs too.
    EXPECT_GT(right.transform().position().z, 4.f);
    EXPECT_LT(right.transform().position().z, 9.5f);
}

TEST_F(EndToEnd, ABallThatHoppedThroughTheHoopWinsTheHoopLevel) {
    Progress::CurrentLevel(0);
    test::writeLevel(*this, "Hoop Level", 99,
                     {test::chair("Chair", {0.f, 0.5f, 4.f}, "Hoop", 45.f), test::hoop("Hoop", {0.f, 2.f, 8.f})});
    load("Hoop Level");
    frames(1);
    test::startPlay(*this);
    ASSERT_EQ(test::gameOf(*this)._scene->Hoop, 1);

    Ball& ball = test::addBall(*this, {0.f, 1.6f, 0.f}, kThrowOntoTheFirstChair);
    ASSERT_GE(playUntilWon(300), 0) << "hoop passes " << test::runtimeOf(*this).Hoop;
    expectWon("WinEvent Hoop");
    EXPECT_FALSE(ball.object().activeSelf()) << "caught by the hoop";
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 1);
}

TEST_F(EndToEnd, AThrowStraightIntoTheHoopDoesNotCount) {
    test::writeLevel(*this, "Hoop Level", 99, {test::hoop("Hoop", {0.f, 1.6f, 4.f})});
    load("Hoop Level");
    frames(1);
    test::startPlay(*this);
    Ball& ball = test::addBall(*this, {0.f, 1.6f, 0.f}, {0.f, 3.f, 8.f});
    frames(60);
    EXPECT_FALSE(ball.object().activeSelf()) << "hidden all the same";
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 0);
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Play);
}

}  // namespace
