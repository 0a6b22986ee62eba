// A throw becoming a ball: the clone at the spawn event's point, its binding and random spin, and its
// launch with the aimed velocity, a light haptic tap and a trace line, all in one run.
#include "../input/ThrowKit.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/platform/Platform.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/BallGiveUpSystem.hpp"
#include "game/core/Components.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Vector3;

namespace {

// Follows a throw from the spawn event to a flying ball. Most tests put a SpawnEvent on a new
// entity in a level that is already in play, run one frame, and then look at the balls in the
// world, the launch lines in the trace and the haptic requests. The aim comes from the runtime
// data's DirectionMultiply, which therefore has to be set before that frame. The last test leaves
// the spawning out and runs the launch rule alone in a group of its own.
class Spawn : public ::testing::Test, public test::GameFixture {
protected:
    void SetUp() override { throwkit::playThrowLevel(*this); }
    RuntimeData& runtime() const { return test::runtimeOf(*this); }
    void raiseSpawn(Vector3 at) const { throwkit::world(*this).newEntity().get<SpawnEvent>().Point = at; }
    // Balls are found by their BallComponent, which the ball held at the spawn point does not
    // carry, so it is never in the list. The order is that of the world's entities and need not be
    // the order of the throws.
    std::vector<Ball*> thrownBalls() const {
        std::vector<Ball*> out;
        for (engine::ecs::Entity e : throwkit::entitiesWith<BallComponent>(*this)) out.push_back(e.get<BallComponent>().Ball.get());
        return out;
    }
    test::TraceLog trace_;
};

TEST_F(Spawn, TwoSpawnsInOnePassMakeTwoBallsWithTheirOwnSpinAndTheSameLaunch) {
    runtime().DirectionMultiply = {-2.f, 3.f, 6.f};
    // The counter belongs to a service shared by the whole process, so the test compares it with
    // its earlier value instead of expecting a fixed number.
    const int hapticsBefore = engine::haptics().requestCount();
    raiseSpawn({0.f, 2.f, 0.f});
    raiseSpawn({1.f, 2.f, 0.f});
    frames(1);

    const std::vector<Ball*> balls = thrownBalls();
    ASSERT_EQ(balls.size(), 2u);
    for (Ball* ball : balls) {
        EXPECT_TRUE(throwkit::near(ball->Rigidbody->velocity(), runtime().DirectionMultiply, 1e-4f)) << "launched in the same run";
        EXPECT_EQ(ball->Entity.get<BallComponent>().Jumps, 0);
        EXPECT_FALSE(ball->Entity.has<GiveUpEvent>()) << "the mark is gone with the run";
        EXPECT_EQ(ball->object().getComponent<EcsComponentsViewer>()->entity, ball->Entity) << "the viewer watches the ball";
        EXPECT_EQ(ball->transform().rotation(), engine::identityRotation());
    }
    // A spin drawn once and reused for both balls would pass every other check in this test.
    EXPECT_NE(balls[0]->Rigidbody->angularVelocity(), balls[1]->Rigidbody->angularVelocity()) << "each draws its own spin";

    const auto launches = trace_.ofType("launch");
    ASSERT_EQ(launches.size(), 2u);
    std::vector<Vector3> positions;
    for (const throwkit::Json& l : launches) {
        positions.push_back(throwkit::vec3(l["position"]));
        EXPECT_TRUE(throwkit::near(throwkit::vec3(l["velocity"]), {-2.f, 3.f, 6.f}, 1e-4f));
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(l["spin"][i].get<float>()), 5.f);
    }
    // Either pairing is accepted, because nothing here promises which of the two spawns is handled
    // first.
    EXPECT_TRUE((throwkit::near(positions[0], {0.f, 2.f, 0.f}) && throwkit::near(positions[1], {1.f, 2.f, 0.f})) ||
                (throwkit::near(positions[1], {0.f, 2.f, 0.f}) && throwkit::near(positions[0], {1.f, 2.f, 0.f})));

    // One light tap per ball: no plain vibration instead, controllers may rumble, any controller.
    EXPECT_EQ(engine::haptics().requestCount(), hapticsBefore + 2);
    const engine::HapticRequest expected{engine::HapticImpact::Light, {false, true, -1}, 0};
    ASSERT_TRUE(engine::haptics().lastRequest());
    EXPECT_EQ(engine::haptics().lastRequest()->kind, expected.kind);
    EXPECT_EQ(engine::haptics().lastRequest()->options, expected.options);
}

TEST_F(Spawn, TheSpinIsDrawnXThenYThenZFromTheGamesRandomStream) {
    // Seeding comes after the level has been set up, so numbers drawn while loading do not shift
    // the sequence. The second generator, given the same seed, then yields what the game should
    // draw. Any other draw made before the spin in that frame would break the match.
    engine::random().seed(2024);
    engine::Random replay;
    replay.seed(2024);
    const float a = test::gameOf(*this)._static->AngularVelocityValue;
    Vector3 expected;
    // Three separate statements fix the order of the draws; as arguments of one function call they
    // could be evaluated in any order.
    expected.x = replay.range(-a, a);
    expected.y = replay.range(-a, a);
    expected.z = replay.range(-a, a);
    raiseSpawn({0.f, 2.f, 0.f});
    frames(1);
    ASSERT_EQ(thrownBalls().size(), 1u);
    EXPECT_TRUE(throwkit::near(throwkit::vec3(trace_.ofType("launch")[0]["spin"]), expected, 1e-5f));
}

TEST_F(Spawn, EverySpinComponentStaysWithinTheBound) {
    // Forty balls give 120 drawn components. They are spawned one unit apart along x, not all at
    // the same point.
    for (int i = 0; i < 40; ++i) raiseSpawn({static_cast<float>(i), 2.f, 0.f});
    frames(1);
    ASSERT_EQ(trace_.ofType("launch").size(), 40u);
    for (const throwkit::Json& l : trace_.ofType("launch"))
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(l["spin"][c].get<float>(), -5.f);
            EXPECT_LE(l["spin"][c].get<float>(), 5.f);
        }
}

TEST_F(Spawn, WithoutAimTheBallJustFallsFromTheSpawnPoint) {
    // No aim has been set in this test, so the launch gives the ball zero velocity and gravity
    // alone moves it: y drops while x and z stay where they were.
    raiseSpawn({0.f, 3.f, 0.f});
    frames(1);
    ASSERT_EQ(thrownBalls().size(), 1u);
    Ball& ball = *thrownBalls()[0];
    EXPECT_EQ(ball.Rigidbody->velocity(), Vector3(0.f));
    frames(10);
    EXPECT_LT(ball.transform().position().y, 3.f);
    EXPECT_NEAR(ball.transform().position().x, 0.f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().z, 0.f, 1e-4f);
}

class SpawnOutsidePlay : public Spawn, public ::testing::WithParamInterface<GameState> {};

TEST_P(SpawnOutsidePlay, MakesNoBall) {
    // The state is written directly, so it already holds when the next frame meets the spawn
    // event. That event must still be used up, or it could make a ball in a later frame.
    runtime().GameState = GetParam();
    raiseSpawn({0.f, 2.f, 0.f});
    frames(1);
    EXPECT_TRUE(thrownBalls().empty());
    EXPECT_TRUE(throwkit::entitiesWith<SpawnEvent>(*this).empty()) << "dropped with the run";
    EXPECT_TRUE(trace_.ofType("launch").empty());
}

// Play is left out because it is the one state in which a spawn makes a ball. The state's own name
// becomes the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(States, SpawnOutsidePlay, ::testing::Values(GameState::BeforePlay, GameState::Win, GameState::Lose),
                         [](const ::testing::TestParamInfo<GameState>& row) { return std::string(toString(row.param)); });

// The launch rule on its own, over a ball that also carries a pending throw toward a target.
TEST_F(Spawn, TheLaunchForgetsAPendingTargetAndNeedsNoPlay) {
    Ball& ball = test::addBall(*this, {0.f, 5.f, 0.f});
    // This is the mark the launch rule looks for; the spawn normally sets it, and here it is set
    // by hand.
    ball.Entity.get<GiveUpEvent>();
    ball.Entity.get<TargetEvent>().TargetPosition = {9.f, 9.f, 9.f};
    // A separate runtime object lets the rule see a finished game while the level itself stays in
    // play. It is declared before the group that holds its address, so it outlives the group.
    RuntimeData runtimeAfterPlay;
    runtimeAfterPlay.GameState = GameState::Win;
    runtimeAfterPlay.DirectionMultiply = {0.f, 1.f, 2.f};
    engine::ecs::SystemGroup group(throwkit::world(*this));
    group.add<BallGiveUpSystem>();
    // Injection has to come before the group is initialised and run, since the rule takes its aim
    // from this object.
    group.inject(&runtimeAfterPlay);
    group.init();
    group.run();
    EXPECT_FALSE(ball.Entity.has<TargetEvent>());
    EXPECT_EQ(ball.Rigidbody->velocity(), Vector3(0.f, 1.f, 2.f));
    group.destroy();
}

}  // namespace
