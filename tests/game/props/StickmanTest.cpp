// The stickman: winds up on a press and strikes on the release (both in one frame, in that order), in or
// out of play; the shipped figure is filled, stands animated, and only a thrown ball knocks it down.
#include "../GameFixture.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "game/props/RagdollController.hpp"
#include "game/props/StickmanKnockdown.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;

namespace {

// Idle -PreAttack-> Wound -Attack-> Struck: the state reached tells which triggers fired and that the
// wind-up came first (a strike alone finds no way out of Idle).
const char* kAttack = R"({
  "parameters": [{"name": "PreAttack", "type": "trigger"}, {"name": "Attack", "type": "trigger"}],
  "states": [
    {"name": "Idle", "loop": true, "transitions": [{"to": "Wound", "conditions": [{"parameter": "PreAttack"}]}]},
    {"name": "Wound", "loop": true, "transitions": [{"to": "Struck", "conditions": [{"parameter": "Attack"}]}]},
    {"name": "Struck", "loop": true}]})";

// Puts the Stickman component on the same object as an Animator running the small controller
// above, so a test can read the outcome of a gesture from the name of the current state. Deriving
// from GameFixture as well lets the test bodies call frames and object directly.
class StickmanTest : public ::testing::Test, public test::GameFixture {
protected:
    // The controller is written before the scene that refers to it, and both before the load. One
    // frame then runs, so that the tests start with the figure already settled in Idle.
    void SetUp() override {
        write("animations/Attack.json", kAttack);
        write("scenes/Stick.json", R"({"objects": [
          {"name": "Figure", "components": [{"type": "Animator", "controller": "@animations/Attack"}, {"type": "Stickman"}]}]})");
        load("Stick");
        frames(1);
        animator = object("Figure").getComponent<engine::Animator>();
    }
    engine::Animator* animator = nullptr;
};

TEST_F(StickmanTest, APressWindsUpAndAReleaseStrikes) {
    frameWithInput([] { engine::input().pushPointer(engine::PointerEvent::Type::Down, {500.f, 500.f}); });
    // A further frame after the one that carried the input gives the animator time to take the
    // transition before its state is read.
    frames(1);
    EXPECT_EQ(animator->currentState(), "Wound");
    frameWithInput([] { engine::input().pushPointer(engine::PointerEvent::Type::Up, {500.f, 500.f}); });
    frames(1);
    EXPECT_EQ(animator->currentState(), "Struck");
}

// Reaching Struck takes two transitions, Idle to Wound and Wound to Struck, so both triggers must
// have been set although the pointer was down for no whole frame.
TEST_F(StickmanTest, APressAndAReleaseInOneFrameWindUpThenStrike) {
    frameWithInput([] {
        engine::input().pushPointer(engine::PointerEvent::Type::Down, {500.f, 500.f});
        engine::input().pushPointer(engine::PointerEvent::Type::Up, {500.f, 500.f});
    });
    frames(1);
    EXPECT_EQ(animator->currentState(), "Struck");
}

// Guards against treating just any pointer event as a press: a move with nothing held must leave
// the state at Idle.
TEST_F(StickmanTest, AMoveAloneDoesNothing) {
    frameWithInput([] { engine::input().pushPointer(engine::PointerEvent::Type::Move, {500.f, 500.f}); });
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

// --- the shipped figure --------------------------------------------------------------------------------

class ShippedStickman : public ::testing::Test, public test::GameFixture {
protected:
    // The ground box is 1 thick and centred at y = -0.5, which puts its top at 0, under the
    // figure's feet. The crate floats at height 1, level with the body and 5 units in front of it,
    // with gravity off so that it flies straight.
    void SetUp() override {
        write("scenes/Yard.json", R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
          {"prefab": "prefabs/Stickman", "name": "Stickman", "position": [0, 0, 3]},
          {"name": "Crate", "position": [0, 1, -2], "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody", "useGravity": false}]}]})");
        load("Yard");
        frames(2);
        ragdoll = object("Stickman").getComponent<RagdollController>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it again.
        ASSERT_NE(ragdoll, nullptr);
    }
    RagdollController* ragdoll = nullptr;
};

// While the figure is animated, each part must be kinematic, free of gravity and a trigger, so
// that physics neither moves it nor lets it block anything. The pairs must also follow the order
// in which the bodies are found among the children.
TEST_F(ShippedStickman, IsFilledWithEveryPartAndStandsAnimated) {
    const auto bodies = object("Stickman").getComponentsInChildren<engine::Rigidbody>(true);
    ASSERT_EQ(ragdoll->ColliderRigidbodyPairs.size(), bodies.size());
    // Without a lower bound, a figure with no bodies and no pairs would match 0 against 0 and skip
    // the loop.
    ASSERT_GE(bodies.size(), 10u);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const ColliderRigidbodyPair& pair = ragdoll->ColliderRigidbodyPairs[i];
        EXPECT_EQ(pair.Rigidbody.get(), bodies[i]);
        ASSERT_TRUE(pair.Collider) << bodies[i]->object().name;
        EXPECT_EQ(&pair.Collider->object(), &bodies[i]->object());
        EXPECT_TRUE(pair.Rigidbody->isKinematic());
        EXPECT_FALSE(pair.Rigidbody->useGravity());
        EXPECT_TRUE(pair.Collider->isTrigger());
    }
    EXPECT_FALSE(object("Stickman").getComponent<engine::Animator>()->currentState().empty());
    frames(120);
    EXPECT_GT(object("Stickman/Rig/Head").transform().position().y, 1.4f) << "it stays on its feet";
}

TEST_F(ShippedStickman, SomethingThatIsNotAThrownBallPassesThrough) {
    auto& crate = *object("Crate").getComponent<engine::Rigidbody>();
    // At 6 units a second, 90 frames of 1/60 s cover about 9 units, from z = -2 to about 7. The
    // figure stands at z = 3, so a crate that was stopped by it could not get past 4.
    crate.setVelocity({0.f, 0.f, 6.f});
    frames(90);
    EXPECT_GT(object("Crate").transform().position().z, 4.f) << "it went through the standing figure";
    EXPECT_FALSE(object("Stickman").getComponent<StickmanKnockdown>()->IsDown());
    EXPECT_TRUE(ragdoll->ColliderRigidbodyPairs[0].Rigidbody->isKinematic());
}

// The fall is started by hand, without a ball, so Restore has to put right the loosened bodies,
// the disabled animator and the pose. The head is compared in local space, where a pose can be
// matched wherever the parent is, and 0.05 leaves room for the movement of the animation.
TEST_F(ShippedStickman, RestoreAfterAKnockdownStandsItAgain) {
    auto& knockdown = *object("Stickman").getComponent<StickmanKnockdown>();
    const engine::Vector3 head = object("Stickman/Rig/Head").transform().localPosition();
    ragdoll->DoRagdoll();
    // The animator is switched off so that it does not go on posing the parts that physics is now
    // moving.
    object("Stickman").getComponent<engine::Animator>()->setEnabled(false);
    frames(90);
    EXPECT_LT(object("Stickman/Rig/Head").transform().position().y, 0.8f) << "it fell";
    knockdown.Restore();
    frames(1);
    EXPECT_NEAR(glm::length(object("Stickman/Rig/Head").transform().localPosition() - head), 0.f, 0.05f);
    EXPECT_TRUE(object("Stickman/Hit Zone").activeSelf());
    // Another 60 frames show that the figure keeps standing and was not just placed upright for a
    // moment.
    frames(60);
    EXPECT_GT(object("Stickman/Rig/Head").transform().position().y, 1.4f) << "animated again, on its feet";
}

TEST_F(ShippedStickman, KnockedDownItSettlesAndFallsAsleepWithinAFewSeconds) {
    ragdoll->DoRagdoll();
    object("Stickman").getComponent<engine::Animator>()->setEnabled(false);
    // True only when no part is awake. An empty list would also give true at once, and then the
    // check of the head's height below is the one that fails.
    auto asleep = [&] {
        for (const ColliderRigidbodyPair& pair : ragdoll->ColliderRigidbodyPairs)
            if (!pair.Rigidbody->isSleeping()) return false;
        return true;
    };
    int frame = 0;
    // Stops at the first frame with all parts asleep, or after 600 frames, which is 10 seconds at
    // 1/60 s. Because the count can end the loop too, asleep is asked again afterwards.
    while (frame < 600 && !asleep()) {
        frames(1);
        ++frame;
    }
    EXPECT_TRUE(asleep()) << "a fallen figure that never sleeps costs its whole simulation every step for the rest of the level";
    EXPECT_LT(object("Stickman/Rig/Head").transform().position().y, 0.8f) << "it fell before sleeping";
}

}  // namespace
