// Values that are not finite never reach the simulation: refused with one log line, and a body the step
// made non-finite goes back to its last good state.
#include "PhysicsFixture.hpp"

#include "engine/physics/PhysicsWorld.hpp"

#include <limits>

namespace quorvik_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Refusal {
    const char* name;
    void (*apply)(Rigidbody&);
};

class NonFiniteInput : public PhysicsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(NonFiniteInput, IsRefusedWithOneLogLineAndTheBodyKeepsItsState) {
    Rigidbody& b = ball("Ball", {1.f, 5.f, 2.f});
    b.setMass(0.01f);  // so that a finite impulse can ask for an infinite velocity
    b.setUseGravity(false);
    b.setVelocity({1.f, 2.f, 3.f});
    b.setAngularVelocity({0.f, 1.f, 0.f});
    step();
    const Vector3 position = b.position(), velocity = b.velocity(), spin = b.angularVelocity();
    logLines.clear();

    GetParam().apply(b);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logCount("not finite"), 1u);
    EXPECT_EQ(logCount("\"Ball\""), 1u) << "the line names the object";
    EXPECT_EQ(b.position(), position);
    EXPECT_EQ(b.velocity(), velocity);
    EXPECT_EQ(b.angularVelocity(), spin);
    step();
    EXPECT_TRUE(isFinite(b.position()));
    EXPECT_TRUE(approxEqual(b.velocity(), velocity));
    EXPECT_EQ(logLines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NonFiniteInput,
    ::testing::Values(Refusal{"velocity", [](Rigidbody& b) { b.setVelocity({kNaN, 0.f, 0.f}); }},
                      Refusal{"angularVelocity", [](Rigidbody& b) { b.setAngularVelocity({0.f, kInf, 0.f}); }},
                      Refusal{"position", [](Rigidbody& b) { b.setPosition({0.f, 0.f, -kInf}); }},
                      Refusal{"movePosition", [](Rigidbody& b) { b.movePosition({kNaN, kNaN, kNaN}); }},
                      Refusal{"force", [](Rigidbody& b) { b.addForce({kInf, 0.f, 0.f}); }},
                      Refusal{"impulse", [](Rigidbody& b) { b.addForce({0.f, kNaN, 0.f}, ForceMode::Impulse); }},
                      Refusal{"torque", [](Rigidbody& b) { b.addTorque({0.f, kNaN, 0.f}); }},
                      // finite, but the velocity it would make is not
                      Refusal{"hugeImpulse", [](Rigidbody& b) { b.addForce({3e38f, 0.f, 0.f}, ForceMode::Impulse); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PhysicsTest, TransformMovedToANonFinitePlaceIsPutBack) {
    Rigidbody& b = ball("Ball", {1.f, 5.f, 2.f});
    b.setUseGravity(false);
    step();
    logLines.clear();
    b.transform().setPosition({kNaN, 0.f, 0.f});
    step();
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logCount("not finite"), 1u);
    EXPECT_TRUE(approxEqual(b.transform().position(), {1.f, 5.f, 2.f}));
    EXPECT_TRUE(approxEqual(b.position(), {1.f, 5.f, 2.f}));
}

TEST_F(PhysicsTest, StaticColliderMovedToANonFinitePlaceIsPutBack) {
    BoxCollider& wall = box("Wall", {0.f, 0.f, 5.f}, Vector3{1.f});
    step();
    logLines.clear();
    wall.transform().setPosition({0.f, kInf, 0.f});
    step();
    EXPECT_EQ(logCount("not finite"), 1u);
    EXPECT_TRUE(approxEqual(wall.transform().position(), {0.f, 0.f, 5.f}));
    EXPECT_TRUE(physics().raycast(Vector3{0.f}, kForward).has_value());
}

struct Breakage {
    const char* name;
    void (*apply)(Rigidbody&);
    const char* logged;
};

class BrokenBody : public PhysicsTest, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenBody, ReturnsToItsLastGoodStateWithOneLogLine) {
    floor();
    Rigidbody& b = ball("Ball", {0.f, 5.f, 0.f}, 0.25f, CollisionDetectionMode::Discrete);
    steps(10);
    const Vector3 before = b.position();
    logLines.clear();
    GetParam().apply(b);
    step();
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logCount(GetParam().logged), 1u);
    EXPECT_EQ(logCount("\"Ball\""), 1u);
    EXPECT_TRUE(approxEqual(b.position(), before));
    EXPECT_TRUE(approxEqual(b.transform().position(), before));
    EXPECT_EQ(b.velocity(), Vector3{0.f});
    // It goes on as a body: falls and lands.
    steps(150);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_NEAR(b.position().y, 0.25f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BrokenBody,
    ::testing::Values(
        // Finite, but one step's motion is larger than Bullet's world: Bullet drops the body silently.
        Breakage{"overflow", [](Rigidbody& b) { b.setVelocity({3e37f, 0.f, 0.f}); }, "overflowed"},
        // A bad value inside Bullet (as a degenerate contact could make), put there behind our back.
        Breakage{"nan", [](Rigidbody& b) { physics().world().bodyOf(b)->setLinearVelocity(btVector3(kNaN, 0.f, 0.f)); },
                 "non-finite"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PhysicsTest, NonFiniteGravityIsRefused) {
    physics().setGravity({0.f, kNaN, 0.f});
    EXPECT_EQ(logCount("not finite"), 1u);
    EXPECT_EQ(physics().gravity(), kGravity);
}

}  // namespace
}  // namespace quorvik_test
