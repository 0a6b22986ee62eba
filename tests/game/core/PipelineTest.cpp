// The order of the game's rules and the lifetimes of the events that pass between them.
#include "../LevelKit.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Components.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace Quorvik;

namespace {

// The update group as the game runs it, in order.
const std::vector<std::string> kUpdateGroup = {
    "InitializeSystem",
    "InputSystem",
    "DirectionSystem",
    "SpawnPointRotationSystem",
    "LineRenderViewSystem",
    "HandAnimationSystem",
    "BallSpawnSystem",
    "BallSkinsSystem",
    "BallFallSystem",
    "BallsDestroySystem",
    "BallDestroySystem",
    "BallChairCountSystem",
    "HoopSystem",
    "BallForceToTargetSystem",
    "BallGiveUpSystem",
    "BallSlopeSystem",
    "PoolCollisionFXSystem",
    "PoolDestroyFXSystem",
    "BallCountSystem",
    "HookCountSystem",
    "UIBallCountSystem",
    "PowerSliderSystem",
    "StartGameSystem",
    "WinSystem",
    "remove WinEvent",
    "LoseSystem",
    "ChangeGameStateSystem",
    "remove DirectionEvent",
    "remove GiveUpEvent",
    "remove ChangePowerEvent",
    "remove HoopCountEvent",
    "remove SlopeEvent",
    "remove ViewDirectionEvent",
    "remove TapToScreenEvent",
    "remove ChangeSkinEvent",
    "remove FailEvent",
    "remove SpawnEvent",
    "remove DestroyEvent",
    "remove ChangeGameStateEvent",
    "remove LoseEvent",
    "remove StartGameEvent",
};

// Builds one system group into a throwaway world and returns its entry names without running it.
// The world is declared before the group so that, locals being destroyed in reverse order, it
// outlives the group built on it.
std::vector<std::string> describeGroup(void (*build)(engine::ecs::SystemGroup&)) {
    engine::ecs::World world;
    engine::ecs::SystemGroup group(world);
    build(group);
    return group.describe();
}

TEST(Pipeline, TheUpdateGroupFollowsTheGamesOrderEntryByEntry) {
    const std::vector<std::string> actual = describeGroup(&buildUpdateGroup);
    std::cout << "update group:\n";
    for (size_t i = 0; i < actual.size(); ++i) std::cout << "  " << i + 1 << ". " << actual[i] << "\n";

    // Stops the test on a length mismatch, because the loop below indexes both lists up to the
    // expected length. 26 systems plus 15 removal points make 41 entries.
    ASSERT_EQ(actual.size(), kUpdateGroup.size()) << "26 systems and 15 removal points";
    for (size_t i = 0; i < kUpdateGroup.size(); ++i) EXPECT_EQ(actual[i], kUpdateGroup[i]) << "entry " << i + 1;
}

TEST(Pipeline, TheWinIsGoneRightAfterItIsApplied) {
    const std::vector<std::string> actual = describeGroup(&buildUpdateGroup);
    // A missing entry gives actual.size() rather than an error, so a renamed system shows up as a
    // position past the last one. In the expected order WinSystem is at index 23, its removal at
    // 24, LoseSystem at 25 and ChangeGameStateSystem at 26.
    const auto at = [&](const std::string& entry) { return std::find(actual.begin(), actual.end(), entry) - actual.begin(); };
    EXPECT_EQ(at("remove WinEvent"), at("WinSystem") + 1);
    EXPECT_LT(at("remove WinEvent"), at("LoseSystem"));
    // After this system the expected list holds only removals, so the events it reads must not be
    // removed any earlier.
    EXPECT_EQ(at("ChangeGameStateSystem") + 1, at("remove DirectionEvent")) << "the writer is the last system";
}

TEST(Pipeline, TheFixedStepGroupHoldsOnlyTheContactClassifier) {
    EXPECT_EQ(describeGroup(&buildFixedGroup), std::vector<std::string>{"BallTriggerSystem"});
}

TEST(Pipeline, SystemsOutsideTheGamesPipelineAreNotRun) {
    const std::vector<std::string> actual = describeGroup(&buildUpdateGroup);
    for (const char* absent : {"FailSystem", "TutorialDisableSystem", "CollisionFXSystem", "BallDestroyFXSystem"})
        EXPECT_EQ(std::count(actual.begin(), actual.end(), absent), 0) << absent;
}

// --- event lifetimes ----------------------------------------------------------------------------------

class Lifetimes : public ::testing::Test, public test::GameFixture {
protected:
    // The order matters: the scene files must exist before load, and the level runs one frame
    // before play starts and the ball is added.
    Lifetimes() {
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Life", 99, {test::box("Slope", "Slope", {0.f, 0.f, 0.f}, {4.f, 0.2f, 4.f})});
        load("Life");
        frames(1);
        test::startPlay(*this);
        ball_ = &test::addBall(*this, {0.f, 5.f, 0.f}, {0.f, -1.f, 2.f});
        // Gravity is off so that it cannot change the ball's speed while a test runs its frames.
        ball_->Rigidbody->setUseGravity(false);
    }
    engine::ecs::Entity ball() const { return ball_->Entity; }
    Game& game() const { return test::gameOf(*this); }
    // Puts a contact straight on the ball's entity, as an Enter on the Slope collider with an
    // upward normal, so a test need not wait for the ball to come down from height 5.
    void landOnSlope() const {
        ball().get<CollisionEvent>() = CollisionEvent{engine::Vector3{0.f}, engine::kUp,
                                                      object("Slope").getComponent<engine::Collider>(), TriggerEventType::Enter};
    }
    Ball* ball_ = nullptr;
};

TEST_F(Lifetimes, ASlopeLandingWaitsForTheNextUpdateRunHoweverManyStepsPass) {
    landOnSlope();
    // Runs the contact classifier alone, with no update in between. The SlopeEvent it raises
    // outlasts all three steps because its removal point is in the update group, not in this one.
    for (int i = 0; i < 3; ++i) game()._fixedSystems->run();
    EXPECT_TRUE(ball().has<SlopeEvent>());
    EXPECT_FALSE(ball().has<SlopeFlag>());
    // BallSlopeSystem comes before the SlopeEvent removal in this run, so the event has its effect
    // first: the flag is set and the ball stopped, and then the event is dropped.
    game()._systems->run();
    EXPECT_FALSE(ball().has<SlopeEvent>()) << "removed at the end of that run";
    EXPECT_TRUE(ball().has<SlopeFlag>()) << "seen once by the slope rule";
    EXPECT_EQ(ball_->Rigidbody->velocity(), engine::Vector3(0.f));
}

TEST_F(Lifetimes, WithoutAPhysicsStepContactsStayPending) {
    landOnSlope();
    // The update group leaves a CollisionEvent alone. Turning it into a SlopeEvent is the job of
    // the fixed group, which is not run here.
    game()._systems->run();
    EXPECT_TRUE(ball().has<CollisionEvent>());
    EXPECT_FALSE(ball().has<SlopeFlag>());
}

TEST_F(Lifetimes, TwoStateRequestsBeforeARunAreBothAppliedInOrder) {
    // Created before the frame so that it catches both state lines.
    test::TraceLog trace;
    // Each request gets its own entity. On a shared entity the second get would return the same
    // component, and Win would overwrite Play before the run.
    game()._world->newEntity().get<ChangeGameStateEvent>().State = GameState::Play;
    game()._world->newEntity().get<ChangeGameStateEvent>().State = GameState::Win;
    frames(1);
    const auto states = trace.ofType("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["state"], "Play");
    EXPECT_EQ(states[1]["state"], "Win");
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Win);
}

TEST_F(Lifetimes, AWinFromTheGoalIsAppliedInTheSameRunAndGone) {
    test::gameOf(*this)._scene->BallsCountToWin = 0;  // the next check wins
    // One frame is enough because WinSystem comes before ChangeGameStateSystem in the group, so
    // the state change that follows from the win is applied further down the same run.
    frames(1);
    EXPECT_TRUE(logged("WinEvent Loop"));
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Win) << "raised, applied and written in one run";
    EXPECT_EQ(test::countOf<WinEvent>(*this), 0u);
}

TEST_F(Lifetimes, EveryRemovalRaisesAFailThatLivesOneRun) {
    // A bare get attaches the event to the ball's entity; the returned reference is not needed.
    ball().get<DestroyEvent>();
    frames(1);
    EXPECT_FALSE(ball().isAlive());
    EXPECT_EQ(test::countOf<FailEvent>(*this), 0u);
    // The update group has no removal point for DestroyFXEvent, unlike FailEvent and DestroyEvent,
    // so the effect pool system has to clear it itself.
    EXPECT_EQ(test::countOf<DestroyFXEvent>(*this), 0u) << "destroyed by the removal effect pool";
    EXPECT_EQ(test::countOf<DestroyEvent>(*this), 0u);
}

}  // namespace
