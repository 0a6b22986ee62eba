// Bodies under gravity, kinematic switching, per-body gravity, bounciness, sleeping, the layer matrix.
#include "PhysicsFixture.hpp"

#include <cmath>

namespace quorvik_test {
namespace {

// Drops, throws, pushes and teleports small bodies, then compares where they end up and how fast
// they move with values worked out by hand. Objects are built first, the fixture's steps carry
// them forward, and the results are read from the body, the transform or a ContactLog. A step
// lasts 0.02 seconds, which is what the step counts and bounds are based on. Tests about sleeping
// first step until the body is at rest and assert it, since otherwise the wake-up they check would
// prove nothing.
class FreeFall : public PhysicsTest, public ::testing::WithParamInterface<CollisionDetectionMode> {};

TEST_P(FreeFall, BallDroppedFromFiveUnitsTouchesTheFloorWithinAStepOfTheFallTime) {
    floor();
    // The centre starts one radius higher, so the lowest point of the ball has exactly 5 units to
    // fall to the floor's top at y = 0.
    Rigidbody& b = ball("Ball", {0.f, 5.f + 0.25f, 0.f}, 0.25f, GetParam());
    auto& log = b.object().addComponent<ContactLog>();
    const int stepsToTouch = stepUntil([&] { return !log.lines.empty(); }, 200);
    ASSERT_GT(stepsToTouch, 0) << "the ball never touched the floor";
    EXPECT_EQ(log.lines.front(), "enter Floor");
    // The square root of 10 / 9.81 is about 1.01 s, or 50.5 steps. With a tolerance of one step,
    // only a touch at step 50 or 51 passes.
    const double expected = std::sqrt(2.0 * 5.0 / 9.81);
    EXPECT_NEAR(stepsToTouch * kFixedStep, expected, kFixedStep);
}

// The same fall time is expected in each mode: sweeping or speculative contacts must not report
// the floor noticeably early or late.
INSTANTIATE_TEST_SUITE_P(Modes, FreeFall,
                         ::testing::Values(CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous,
                                           CollisionDetectionMode::ContinuousDynamic,
                                           CollisionDetectionMode::ContinuousSpeculative));

TEST_F(PhysicsTest, DynamicBodyWritesItsPoseBackToTheTransform) {
    Rigidbody& b = ball("Ball", {1.f, 10.f, 2.f});
    b.setAngularVelocity({0.f, 3.f, 0.f});
    steps(10);
    EXPECT_LT(b.transform().position().y, 10.f);
    EXPECT_FLOAT_EQ(b.transform().position().x, 1.f);
    EXPECT_TRUE(approxEqual(b.transform().position(), b.position()));
    // At 3 rad/s, 10 steps turn the ball by about 0.6 rad, so its forward axis gains a sideways
    // part of about 0.56, well over the bound.
    EXPECT_GT(std::abs(glm::dot(b.transform().rotation() * kForward, kRight)), 0.1f) << "the spin did not turn the object";
}

TEST_F(PhysicsTest, KinematicCanBeSwitchedOnAndOffAtRunTime) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 3.f, 0.f});
    b.setIsKinematic(true);
    steps(10);
    EXPECT_FLOAT_EQ(b.position().y, 3.f) << "a kinematic body fell";

    b.setIsKinematic(false);
    steps(10);
    const float fallen = b.position().y;
    // 0.2 seconds of falling takes the ball down by about 0.2 units and up to a speed of nearly 2.
    // Had the body kept its kinematic state, both checks would fail.
    EXPECT_LT(fallen, 2.9f);
    EXPECT_LT(b.velocity().y, -1.f);

    b.setIsKinematic(true);  // caught mid-fall
    steps(10);
    EXPECT_FLOAT_EQ(b.position().y, fallen);
    EXPECT_TRUE(approxEqual(b.velocity(), Vector3{0.f}));

    b.setIsKinematic(false);
    // The log is added only now, so its first line belongs to this last fall.
    auto& log = b.object().addComponent<ContactLog>();
    stepUntil([&] { return !log.lines.empty(); }, 200);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "enter Floor");
    steps(50);
    EXPECT_NEAR(b.position().y, 0.25f, 0.02f) << "the ball should rest on the floor";
}

TEST_F(PhysicsTest, KinematicBodyMovedByMovePositionPushesADynamicBall) {
    floor();
    Rigidbody& target = ball("Ball", {0.f, 0.25f, 0.f});
    SceneObject& pusher = make("Pusher", {-2.f, 0.5f, 0.f});
    pusher.addComponent<BoxCollider>().setSize({1.f, 1.f, 1.f});
    auto& body = pusher.addComponent<Rigidbody>();
    body.setIsKinematic(true);
    steps(5);
    for (int i = 0; i < 40; ++i) {
        // The target is built from the position the last step reached, so the moves add up: 40
        // times 0.1 takes the pusher from x = -2 to x = 2. Its front face is half a unit ahead and
        // passes the ball's starting place on the way.
        body.movePosition(body.position() + Vector3{0.1f, 0.f, 0.f});  // 5 units per second
        step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.f, 1e-4f) << "the transform follows movePosition";
    EXPECT_GT(target.position().x, 0.5f) << "the ball was not pushed";
    EXPECT_GT(target.velocity().x, 1.f);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffPerBody) {
    Rigidbody& floating = ball("Floating", {0.f, 5.f, 0.f});
    Rigidbody& falling = ball("Falling", {3.f, 5.f, 0.f});
    floating.setUseGravity(false);
    steps(30);
    EXPECT_FLOAT_EQ(floating.position().y, 5.f);
    EXPECT_LT(falling.position().y, 4.f);

    physics().setGravity({0.f, -20.f, 0.f});  // the world's gravity changes; the floating ball still floats
    steps(10);
    EXPECT_FLOAT_EQ(floating.position().y, 5.f);

    floating.setUseGravity(true);
    steps(10);
    EXPECT_LT(floating.position().y, 5.f);
    // 10 steps under 20 give a speed of about 4, while the old 9.81 would give only about 2. The
    // bound of 3 tells the two apart.
    EXPECT_LT(floating.velocity().y, -3.f) << "it should fall under the new gravity";
}

TEST_F(PhysicsTest, NewGravityReachesASleepingBody) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 0.26f, 0.f});
    stepUntil([&] { return b.isSleeping(); }, 500);
    ASSERT_TRUE(b.isSleeping()) << "a ball at rest on the floor should fall asleep";
    // Gravity now points up. A body still asleep would stay at 0.25; an awake one rises about 0.8
    // in 20 steps and passes 1.
    physics().setGravity({0.f, 9.81f, 0.f});
    steps(20);
    EXPECT_GT(b.position().y, 1.f);
}

TEST_F(PhysicsTest, SettingVelocityWakesASleepingBody) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 0.26f, 0.f});
    stepUntil([&] { return b.isSleeping(); }, 500);
    ASSERT_TRUE(b.isSleeping());
    b.setVelocity({0.f, 5.f, 0.f});
    // Checked before any step: setting the velocity has to wake the body by itself.
    EXPECT_FALSE(b.isSleeping());
    steps(5);
    EXPECT_GT(b.position().y, 0.5f);
}

TEST_F(PhysicsTest, AKinematicPlatformNothingMovesSleepsAndWakesWhatRestsOnItWhenMoved) {
    SceneObject& o = make("Platform", {0.f, 0.f, 0.f});
    o.addComponent<BoxCollider>().setSize({4.f, 0.2f, 4.f});
    Rigidbody& platform = o.addComponent<Rigidbody>();
    platform.setIsKinematic(true);
    Rigidbody& b = ball("Ball", {0.f, 0.36f, 0.f});
    // Both must be asleep at the same moment, otherwise the lift would not show that moving the
    // platform wakes the ball.
    stepUntil([&] { return b.isSleeping() && platform.isSleeping(); }, 500);
    ASSERT_TRUE(platform.isSleeping()) << "a kinematic body nothing moves should rest";
    ASSERT_TRUE(b.isSleeping());
    for (int i = 0; i < 30; ++i) {
        platform.movePosition(platform.position() + Vector3{0.f, 0.02f, 0.f});
        step();
    }
    EXPECT_FALSE(platform.isSleeping());
    // The ball rests at 0.1 + 0.25 = 0.35 on the platform. 30 moves of 0.02 raise the platform by
    // 0.6, and 0.1 of that is left as slack.
    EXPECT_GT(b.position().y, 0.35f + 0.5f) << "the ball asleep on it was lifted with it";
}

TEST_F(PhysicsTest, ATriggerSwitchedOnOrMovedOverASleepingBallSeesIt) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 0.25f, 0.f});
    stepUntil([&] { return b.isSleeping(); }, 500);
    ASSERT_TRUE(b.isSleeping());
    // The zone appears around a ball that is already asleep, so the contact has to be found
    // without the ball moving. Both enter and stay are expected, and the floor, which the zone
    // also overlaps, must not be listed.
    SceneObject& zone = make("Zone", {0.f, 0.5f, 0.f});
    auto& trigger = zone.addComponent<BoxCollider>();
    trigger.setSize(Vector3{2.f});
    trigger.setIsTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    steps(3);
    // Stay is reported again while the overlap lasts, so repeats are folded and the test does not
    // depend on their number.
    EXPECT_EQ(folded(zoneLog.lines), (std::vector<std::string>{"trigger-enter Ball", "trigger-stay Ball"})) << "switched on";
    zone.transform().setPosition({10.f, 0.5f, 0.f});
    steps(3);
    // The second ball is made where the zone now stands and falls asleep inside it. One later move
    // then has to end one overlap and start another, with both balls asleep.
    SceneObject& other = make("Other", {10.f, 0.25f, 0.f});
    other.addComponent<SphereCollider>().setRadius(0.25f);
    other.addComponent<Rigidbody>();
    Rigidbody& second = *other.getComponent<Rigidbody>();
    stepUntil([&] { return second.isSleeping(); }, 500);
    // Drops the exit of the first ball and the enter of the second, which came from the setup.
    zoneLog.lines.clear();
    zone.transform().setPosition({0.f, 0.5f, 0.f});
    steps(3);
    EXPECT_EQ(folded(zoneLog.lines), (std::vector<std::string>{"trigger-enter Ball", "trigger-exit Other", "trigger-stay Ball"}))
        << "moved away from one sleeper and over another";
}

// One row of the bounce test. The lower bound may be negative because a ball that does not bounce
// can leave the impact step with a slight downward speed.
struct BounceCase {
    float bounciness;
    CollisionDetectionMode mode;
    float dropSpeed;  // thrown straight down from 2 units above the floor
    float minRatio, maxRatio;  // rebound speed over impact speed
};

class Bounciness : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounciness, ReboundSpeedFollowsTheBounciness) {
    const BounceCase& c = GetParam();
    floor();
    Rigidbody& b = ball("Ball", {0.f, 2.25f, 0.f}, 0.25f, c.mode, c.bounciness);
    b.setVelocity({0.f, -c.dropSpeed, 0.f});
    float impact = 0.f, rebound = 0.f;
    for (int i = 0; i < 100 && rebound <= 0.f; ++i) {
        const float before = b.velocity().y;
        step();
        const float after = b.velocity().y;
        // While the ball falls freely, gravity makes its velocity more negative by about 0.2 per
        // step. A jump upward of more than 1 can therefore only be the impact, and the speeds on
        // either side of that step are the ones to compare.
        if (before < 0.f && after > before + 1.f) impact = -before, rebound = after;
        if (impact > 0.f && after <= 0.f && rebound <= 0.f) break;  // landed dead
    }
    ASSERT_GT(impact, 0.f) << "the ball never hit the floor";
    EXPECT_GE(rebound / impact, c.minRatio);
    EXPECT_LE(rebound / impact, c.maxRatio);
}

// At 150 units per second a step covers 3 units, more than the whole 2 unit drop and far more than
// the 0.1 thick floor. Looking only at where the step ends would miss the floor.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bounciness,
    ::testing::Values(BounceCase{0.f, CollisionDetectionMode::Discrete, 5.f, -0.1f, 0.05f},
                      BounceCase{0.8f, CollisionDetectionMode::Discrete, 5.f, 0.7f, 0.9f},
                      BounceCase{0.8f, CollisionDetectionMode::ContinuousDynamic, 5.f, 0.7f, 0.9f},
                      // fast enough to be swept: the clamped ball still bounces with its full speed
                      BounceCase{0.8f, CollisionDetectionMode::ContinuousDynamic, 40.f, 0.7f, 0.9f},
                      BounceCase{0.8f, CollisionDetectionMode::ContinuousDynamic, 150.f, 0.7f, 0.9f},
                      BounceCase{0.f, CollisionDetectionMode::ContinuousDynamic, 150.f, -0.1f, 0.05f}));

TEST_F(PhysicsTest, BouncyBallRisesBackUpAfterADrop) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 2.25f, 0.f}, 0.25f, CollisionDetectionMode::ContinuousDynamic, 0.9f);
    float lowest = 10.f, peakAfter = 0.f;
    for (int i = 0; i < 150; ++i) {
        step();
        const float y = b.position().y;
        if (y < lowest) lowest = y;
        // Heights count only once the ball has been near the floor; otherwise the starting height
        // of 2.25 would pass as the rebound.
        if (lowest < 0.3f) peakAfter = std::max(peakAfter, y);
    }
    EXPECT_LT(lowest, 0.3f);
    // Height goes with the square of the speed: 0.9 squared is 0.81, and 0.81 of 2 units is 1.62.
    // The factor 0.8 leaves slack, so the ball must get above about 1.55.
    EXPECT_GT(peakAfter, 0.25f + 2.f * 0.81f * 0.8f) << "a 0.9 bounce keeps about 81% of the height";
}

TEST_F(PhysicsTest, LayerMatrixLetsABallFallThroughAFloor) {
    BoxCollider& f = floor();
    f.object().layer = 9;
    Rigidbody& slow = ball("Slow", {0.f, 1.f, 0.f});
    Rigidbody& fast = ball("Fast", {3.f, 1.f, 0.f});
    slow.object().layer = 8;
    fast.object().layer = 8;
    fast.setVelocity({0.f, -200.f, 0.f});
    physics().setLayerCollision(8, 9, false);
    // Set as (8, 9) and read as (9, 8): the order of the two layers does not matter.
    EXPECT_FALSE(physics().layerCollision(9, 8));
    steps(40);
    EXPECT_LT(slow.position().y, -1.f);
    EXPECT_LT(fast.position().y, -1.f) << "the sweep must not stop at a floor its layer ignores";

    Rigidbody& other = ball("Other", {6.f, 1.f, 0.f});  // layer 0 still meets the floor
    steps(60);
    EXPECT_NEAR(other.position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsTest, LayerChangedAtRunTimeTakesEffect) {
    BoxCollider& f = floor();
    // Set before the ball exists, yet it must have no effect while the ball is on layer 0. The
    // landing below proves that, so the later fall can only come from the layer change.
    physics().setLayerCollision(3, 0, false);
    Rigidbody& b = ball("Ball", {0.f, 1.f, 0.f});
    steps(60);
    ASSERT_NEAR(b.position().y, 0.25f, 0.02f);
    b.object().layer = 3;
    // After 60 steps the ball may be asleep, and a sleeping body is not moved by gravity even when
    // its floor no longer holds it.
    b.wakeUp();
    steps(30);
    EXPECT_LT(b.position().y, -0.5f);
    (void)f;
}

TEST_F(PhysicsTest, ObjectMovedByCodeTeleportsItsBody) {
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f});
    b.setUseGravity(false);
    b.setVelocity({1.f, 0.f, 0.f});
    steps(5);
    b.transform().setPosition({10.f, 2.f, 0.f});
    step();
    // The step first takes over the new place and then moves the body on: 10 + 1 * 0.02 = 10.02. A
    // body that ignored the transform would be near 0.12.
    EXPECT_NEAR(b.position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(b.position().y, 2.f, 1e-4f);
    EXPECT_NEAR(b.velocity().x, 1.f, 1e-4f) << "a teleport keeps the velocity";
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeIsMetWhereItNowIs) {
    BoxCollider& shelf = box("Shelf", {20.f, 0.f, 0.f}, {2.f, 0.2f, 2.f});
    Rigidbody& b = ball("Ball", {0.f, 2.f, 0.f});
    // Puts the shelf into the simulation at its old place first, so the move has to update a
    // collider that is already there. There is no other floor to catch the ball.
    step();
    shelf.transform().setPosition({0.f, 0.f, 0.f});
    steps(80);
    EXPECT_NEAR(b.position().y, 0.1f + 0.25f, 0.02f);
}

TEST_F(PhysicsTest, ScaledObjectScalesItsColliders) {
    floor();
    SceneObject& big = make("Big", {0.f, 3.f, 0.f});
    big.transform().setLocalScale(Vector3{2.f});
    big.addComponent<SphereCollider>().setRadius(0.5f);
    Rigidbody& body = big.addComponent<Rigidbody>();
    steps(100);
    // If the scale were ignored, the ball would rest at 0.5 instead.
    EXPECT_NEAR(body.position().y, 1.f, 0.02f) << "a radius of 0.5 under scale 2 rests at height 1";
}

TEST_F(PhysicsTest, PartOfACompoundMovedByCodeMovesItsShape) {
    SceneObject& body = make("Body", {0.f, 0.f, 10.f});
    body.addComponent<Rigidbody>().setUseGravity(false);
    make("Core", Vector3{0.f}, identityRotation(), &body).addComponent<BoxCollider>();
    // The position is local to the body, so the arm stands at world (3, 0, 10), where the ray
    // along z from (3, 0, 0) meets it.
    SceneObject& arm = make("Arm", {3.f, 0.f, 0.f}, identityRotation(), &body);
    auto& armCollider = arm.addComponent<BoxCollider>();
    step();
    EXPECT_EQ(physics().raycast({3.f, 0.f, 0.f}, kForward)->collider, &armCollider);
    arm.transform().setLocalPosition({0.f, 3.f, 0.f});  // only the part moves, not the body
    step();
    // The old place must be empty as well: a shape left behind there would still be hit.
    EXPECT_FALSE(physics().raycast({3.f, 0.f, 0.f}, kForward).has_value());
    EXPECT_EQ(physics().raycast({0.f, 3.f, 0.f}, kForward)->collider, &armCollider);
}

TEST_F(PhysicsTest, ColliderParentedUnderABodyJoinsIt) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 3.f, 0.f});
    BoxCollider& lid = box("Lid", {5.f, 3.f, 0.f}, Vector3{0.5f});
    steps(2);
    EXPECT_EQ(lid.attachedRigidbody(), nullptr);
    lid.transform().setParent(&b.transform());
    // Holds straight after the change of parent, before a step has run.
    EXPECT_EQ(lid.attachedRigidbody(), &b);
    steps(120);
    EXPECT_LT(lid.transform().position().y, 1.f) << "the lid falls with the ball now";
    // The lid was 5 units to the side when it was parented and keeps that distance, so joining the
    // body does not shift it.
    EXPECT_NEAR(lid.transform().position().x, b.position().x + 5.f, 0.05f);
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f});
    // Only height and rotation are frozen. Gravity stays on and a spin is set afterwards, so both
    // have something to resist, while x remains free to move.
    b.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    b.setVelocity({2.f, 0.f, 0.f});
    b.setAngularVelocity({0.f, 0.f, 5.f});
    steps(20);
    EXPECT_FLOAT_EQ(b.position().y, 5.f);
    EXPECT_GT(b.position().x, 0.5f);
    EXPECT_TRUE(approxEqual(b.angularVelocity(), Vector3{0.f}));
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f});
    b.setUseGravity(false);
    b.setMass(2.f);
    b.addForce({4.f, 0.f, 0.f}, ForceMode::Impulse);  // 4 / 2
    // Read without a step in between: Impulse and VelocityChange act at once, while Force and
    // Acceleration wait for the next step.
    EXPECT_NEAR(b.velocity().x, 2.f, 1e-5f);
    b.addForce({1.f, 0.f, 0.f}, ForceMode::VelocityChange);
    EXPECT_NEAR(b.velocity().x, 3.f, 1e-5f);
    b.addForce({100.f, 0.f, 0.f}, ForceMode::Force);  // 100 / 2 over one step of 0.02 s: +1
    step();
    EXPECT_NEAR(b.velocity().x, 4.f, 1e-4f);
    // Mass plays no part here: with the mass of 2 counted, the gain would be 0.5 instead of 1.
    b.addForce({50.f, 0.f, 0.f}, ForceMode::Acceleration);  // +50 * 0.02
    step();
    EXPECT_NEAR(b.velocity().x, 5.f, 1e-4f);
    step();
    EXPECT_NEAR(b.velocity().x, 5.f, 1e-4f) << "a force lasts one step";
}

TEST_F(PhysicsTest, DragSlowsABody) {
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f});
    b.setUseGravity(false);
    b.setDrag(1.f);
    b.setVelocity({10.f, 0.f, 0.f});
    steps(50);  // one second: 10 / (1 + 0.02)^50
    // Each step divides the speed by 1 + drag * 0.02, which leaves about 3.72 of the 10 after 50
    // steps.
    EXPECT_NEAR(b.velocity().x, 10.f * std::pow(1.f / 1.02f, 50.f), 0.05f);
}

}  // namespace
}  // namespace quorvik_test
