// The rules hold for balls that have come to rest and fallen asleep: a ball asleep on a chair or a slope
// keeps its marker and is counted in the loop, a ball asleep on a lift that goes down under the kill
// height is removed, and a hoop sees a sleeping ball that falls through it once its support is gone.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector3;

namespace {

class SleepingBalls : public ::testing::Test, public test::GameFixture {
protected:
    void play(const std::vector<test::Json>& objects, int ballsCountToWin = 5) {
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Sleeping", ballsCountToWin, objects);
        load("Sleeping");
        frames(1);
        test::startPlay(*this);
    }
    // Drops a ball just above `top` and plays until it has fallen asleep there (false if it never does).
    bool restOn(Ball& ball) {
        for (int i = 0; i < 600; ++i) {
            frames(1);
            if (ball.Rigidbody->isSleeping()) return true;
        }
        return false;
    }
};

struct RestCase {
    const char* tag;
    bool chair;  // which marker the ball carries while it rests
};
class RestingMarker : public SleepingBalls, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingMarker, StaysWhileTheBallSleepsAndTheBallIsCountedInTheLoop) {
    play({test::box("Floor", "Floor", {0.f, -5.f, 0.f}, {40.f, 0.2f, 40.f}),
          test::box("Seat", GetParam().tag, {0.f, 1.f, 5.f}, {2.f, 0.2f, 2.f})});
    Ball& ball = test::addBall(*this, {0.f, 1.4f, 5.f});
    ASSERT_TRUE(restOn(ball)) << "a ball at rest on the seat should fall asleep";
    frames(600);  // ten seconds asleep
    ASSERT_TRUE(ball.Rigidbody->isSleeping()) << "nothing woke it";
    EXPECT_EQ(ball.Entity.has<ChairFlag>(), GetParam().chair);
    EXPECT_EQ(ball.Entity.has<SlopeFlag>(), !GetParam().chair);
    EXPECT_EQ(test::runtimeOf(*this).ChairCount, 1) << "the sleeping ball still counts in the loop";
}

INSTANTIATE_TEST_SUITE_P(Seats, RestingMarker, ::testing::Values(RestCase{"Chair", true}, RestCase{"Slope", false}),
                         [](const ::testing::TestParamInfo<RestCase>& row) { return std::string(row.param.tag); });

TEST_F(SleepingBalls, ABallAsleepOnALiftThatGoesUnderTheKillHeightIsRemoved) {
    play({test::box("Lift", "Floor", {0.f, 0.f, 5.f}, {2.f, 0.2f, 2.f})});
    Ball& ball = test::addBall(*this, {0.f, 0.4f, 5.f});
    ASSERT_TRUE(restOn(ball));
    // The lift drops to under the kill height at once: the sleeping ball must fall after it.
    object("Lift").transform().setPosition({0.f, -21.f, 5.f});
    frames(180);
    EXPECT_FALSE(ball.Entity.isAlive()) << "still at y = " << ball.transform().position().y;
    EXPECT_TRUE(logged("BallFallDestroySystem"));
}

TEST_F(SleepingBalls, AHoopSeesASleepingBallFallThroughItOnceItsSupportIsGone) {
    play({test::hoop("Hoop", {0.f, 3.f, 10.f}), test::box("Shelf", "Untagged", {0.f, 5.f, 10.f}, {2.f, 0.2f, 2.f})});
    Ball& ball = test::addBall(*this, {0.f, 5.4f, 10.f});
    ASSERT_TRUE(restOn(ball));
    ball.Entity.get<BallComponent>().Jumps = 2;
    object("Shelf").setActive(false);
    frames(60);
    EXPECT_EQ(test::runtimeOf(*this).Hoop, 1) << "the ball at y = " << ball.transform().position().y;
}

}  // namespace
