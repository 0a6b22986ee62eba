// Ball removal: the kill height, the clearing of balls after play, and what a removal does to the ball.
#include "../LevelKit.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/BallDestroySystem.hpp"
#include "game/ball/BallFallSystem.hpp"
#include "game/ball/BallsDestroySystem.hpp"
#include "game/core/Components.hpp"
#include "game/core/RuntimeData.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quorvik;
using engine::Vector3;

namespace {

// Checks the ways a ball leaves the game: falling below the kill height, being cleared once play
// is over, and the removal step itself. The fixture builds a level with a single floor box, loads
// it, runs one frame and starts play, so a test body begins in the playing state. Some tests run a
// few chosen rules over hand-placed balls, where a DestroyEvent on a ball's entity is the mark
// that the removal acts on. The others let whole frames of the game run and read the trace log,
// whose times and frame numbers show when each removal happened.
class Removal : public ::testing::Test, public test::GameFixture {
protected:
    Removal() {
        test::writeLevelKit(*this);
        test::writeLevel(*this, "Removal", 1, {test::box("Floor", "Floor", {0.f, 0.f, 0.f}, {20.f, 0.2f, 20.f})});
        load("Removal");
        frames(1);
        test::startPlay(*this);
    }
    // A ball that stays where it is put: the rules under test move nothing.
    Ball& still(Vector3 p) {
        Ball& b = test::addBall(*this, p);
        // A kinematic body is not pulled down by gravity, so the ball keeps the exact height a
        // test gives it, even over many frames.
        b.Rigidbody->setIsKinematic(true);
        return b;
    }
    // Counts whole lines equal to the text; a longer line that merely contains it does not count.
    size_t linesLogged(const std::string& text) const {
        return static_cast<size_t>(std::count(logLines().begin(), logLines().end(), text));
    }
    // The change is asked for by an event on a new entity instead of being written into the
    // runtime data, so the game takes it up in a later frame through its own rules.
    void requestState(GameState s) const { test::gameOf(*this)._world->newEntity().get<ChangeGameStateEvent>().State = s; }
};

struct HeightCase {
    float y;
    bool removed;
};
class KillHeight : public Removal, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(KillHeight, OnlyBelowMinusTwentyIsOut) {
    Ball& b = still({2.f, GetParam().y, 3.f});
    auto rules = test::rig<BallFallSystem, BallsDestroySystem, BallDestroySystem>(*this);
    // One run has to both mark and remove the ball, so the checks below would fail if either half
    // waited for a second pass.
    rules->run();
    // The same number is expected of the log lines, the effects and the fail events: one removal
    // gives exactly one of each, and a kept ball gives none.
    const size_t n = GetParam().removed ? 1 : 0;
    EXPECT_EQ(linesLogged("BallFallDestroySystem"), n);
    EXPECT_EQ(test::countOf<DestroyFXEvent>(*this), n);
    EXPECT_EQ(test::countOf<FailEvent>(*this), n);
    EXPECT_EQ(b.Entity.isAlive(), !GetParam().removed);
    // The ball can still be read after its entity is gone, because a removal switches the scene
    // object off and does not destroy it.
    EXPECT_EQ(b.object().activeSelf(), !GetParam().removed);
    if (GetParam().removed) {
        for (engine::ecs::Entity fx : test::gameOf(*this)._world->filter({engine::ecs::typeId<DestroyFXEvent>()}, {}).iterate())
            EXPECT_EQ(fx.get<DestroyFXEvent>().Position, Vector3(2.f, GetParam().y, 3.f));
    }
}

// The bound is strict: a ball at exactly -20 stays, while one at -20.001 goes. The -500 case shows
// that a ball far past the line is still caught.
INSTANTIATE_TEST_SUITE_P(Heights, KillHeight,
                         ::testing::Values(HeightCase{-19.f, false}, HeightCase{-20.f, false}, HeightCase{-20.001f, true},
                                           HeightCase{-500.f, true}));

TEST_F(Removal, EveryBallBelowTheKillHeightGoesInTheSamePass) {
    for (int i = 0; i < 3; ++i) still({static_cast<float>(i), -25.f, 0.f});
    Ball& kept = still({0.f, 1.f, 0.f});
    auto rules = test::rig<BallFallSystem, BallsDestroySystem, BallDestroySystem>(*this);
    rules->run();
    EXPECT_EQ(linesLogged("BallFallDestroySystem"), 3u);
    EXPECT_EQ(test::countOf<FailEvent>(*this), 3u);
    EXPECT_EQ(test::countOf<DestroyFXEvent>(*this), 3u);
    // Of the four balls only the one at height 1 keeps its component, so the pass neither stops at
    // the first fallen ball nor takes one above the line.
    EXPECT_EQ(test::countOf<BallComponent>(*this), 1u);
    EXPECT_TRUE(kept.Entity.isAlive());
}

TEST_F(Removal, AMarkedBallIsNotMarkedAgain) {
    Ball& b = still({0.f, -30.f, 0.f});
    // Asking for the component puts it on the entity. At -30 the height alone would get this ball
    // marked, so an empty log can only come from the mark already being there.
    b.Entity.get<DestroyEvent>();
    auto rules = test::rig<BallFallSystem>(*this);
    rules->run();
    EXPECT_EQ(linesLogged("BallFallDestroySystem"), 0u);
}

TEST_F(Removal, AFallingBallIsRemovedOnceWithItsEffectWhereItWas) {
    test::TraceLog trace;
    // This ball is not kinematic, since the fall itself is under test. It has 25 units to drop to
    // the line, about 2.3 seconds at a gravity of 9.81, and the frames that follow have to cover
    // that.
    Ball& b = test::addBall(*this, {30.f, 5.f, 0.f});  // beside the floor
    frames(150);
    const auto removed = trace.ofType("remove");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_LT(removed[0]["position"][1].get<float>(), -20.f);
    EXPECT_GT(removed[0]["position"][1].get<float>(), -21.f) << "taken in the frame it crossed the line";
    EXPECT_EQ(linesLogged("BallFallDestroySystem"), 1u);
    EXPECT_FALSE(b.object().activeSelf());
    // The height rule does raise a FailEvent, as the tests above count, yet in the running game
    // neither the state nor the fail counter moves because of it.
    EXPECT_EQ(test::runtimeOf(*this).GameState, GameState::Play) << "removed balls never lose the level";
    EXPECT_EQ(test::runtimeOf(*this).FailsCount, 0);
}

TEST_F(Removal, ARemovedBallStaysInTheSceneFrozenWhiteAndHidden) {
    Ball& b = test::addBall(*this, {0.f, 3.f, 0.f}, {1.f, 2.f, 3.f});
    engine::SceneObject& object = b.object();
    // Deactivation resets a running animator; a switched-off one keeps the trigger it is given, so the
    // trigger can be seen after the removal.
    object.getComponent<engine::Animator>()->setEnabled(false);
    b.Entity.get<DestroyEvent>();
    // Only the removal rule runs here, so everything checked below is its own work and not that of
    // the rules that set the mark.
    auto rules = test::rig<BallDestroySystem>(*this);
    rules->run();
    auto* body = object.getComponent<engine::Rigidbody>();
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(object.isDestroyed());
    EXPECT_EQ(body->velocity(), Vector3(0.f));
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousSpeculative);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(object.getComponent<engine::MeshRenderer>()->getColor(), engine::Color::white());
    EXPECT_TRUE(object.getComponent<engine::Animator>()->isTriggerSet("Out"));
    EXPECT_FALSE(b.Entity.isAlive()) << "the entity and all its components are gone";
    EXPECT_EQ(test::countOf<BallComponent>(*this), 0u);
}

TEST_F(Removal, NoBallIsClearedDuringPlay) {
    test::TraceLog trace;
    for (int i = 0; i < 3; ++i) still({static_cast<float>(i), 1.f, 0.f});
    frames(60);
    EXPECT_TRUE(trace.ofType("remove").empty());
}

TEST_F(Removal, AfterPlayTheBallsAreClearedOnePerStepAtTheirPace) {
    test::TraceLog trace;
    // The balls are kinematic and rest above the kill height, so the only thing that can remove
    // them is the clearing after play.
    for (int i = 0; i < 5; ++i) still({static_cast<float>(i), 1.f, 0.f});
    frames(2);
    requestState(GameState::Win);
    frames(60);

    const auto win = trace.ofType("state");
    ASSERT_EQ(win.size(), 1u);
    const double t0 = win[0]["time"];  // the last pass in play
    const auto removed = trace.ofType("remove");
    ASSERT_EQ(removed.size(), 5u);
    // The first gap is measured from the state change, so the first ball has to wait out the delay
    // as well.
    double previous = t0;
    long previousFrame = win[0]["frame"];
    for (const auto& r : removed) {
        const double t = r["time"];
        // Each gap must lie between just under 0.1 and 0.13 seconds: with the win at 2.0, the
        // first ball goes between 2.1 and 2.13. The tiny allowance below absorbs rounding, the
        // larger one above the wait for the next pass.
        EXPECT_GT(t - previous, 0.1 - 1e-6) << "at least DestroyTimeDelay after the previous one";
        EXPECT_LT(t - previous, 0.1 + 0.03) << "at the first pass once the delay is over";
        EXPECT_GT(r["frame"].get<long>(), previousFrame) << "never two in the same pass";
        previous = t;
        previousFrame = r["frame"];
    }
    EXPECT_EQ(test::countOf<BallComponent>(*this), 0u);
}

// A plain test with its own fixture, because the Removal fixture has already started play by the
// time a test body runs.
TEST(Clearing, APlayableBallPresentBeforePlayIsClearedAtOnce) {
    test::GameFixture f;
    test::writeLevelKit(f);
    test::writeLevel(f, "Before", 1, {test::box("Floor", "Floor", {0.f, 0.f, 0.f}, {20.f, 0.2f, 20.f})});
    f.load("Before");
    f.frames(1);
    Ball& b = test::addBall(f, {0.f, 1.f, 0.f});
    b.Rigidbody->setIsKinematic(true);
    f.frames(1);
    EXPECT_FALSE(b.Entity.isAlive()) << "outside play the clearing starts with the first pass";
}

}  // namespace
