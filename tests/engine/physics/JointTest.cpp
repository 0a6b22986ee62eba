// Joints: fixed, hinge (with limits) and configurable (ragdoll limbs), to the world or to another body.
#include "PhysicsFixture.hpp"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace quorvik_test {
namespace {

// Builds small assemblies of boxes, ties them with joints, steps the simulation and measures
// whether the joints held. Errors are measured in one body's own frame or at the anchor point, so
// that falling and tumbling of the whole assembly do not count as drift. Tests that watch an
// anchor in a loop check it after each step, because a joint could open for a moment and close
// again before the end. boxBody returns the body, and the tests reach the object through it to add
// a joint.
class JointTest : public PhysicsTest {
protected:
    Rigidbody& boxBody(const std::string& name, Vector3 position, Vector3 size) {
        SceneObject& o = make(name, position);
        o.addComponent<BoxCollider>().setSize(size);
        return o.addComponent<Rigidbody>();
    }
};

TEST_F(JointTest, FixedJointHoldsTwoBodiesInTheirStartingPose) {
    floor();
    Rigidbody& a = boxBody("A", {0.f, 3.f, 0.f}, Vector3{0.5f});
    Rigidbody& b = boxBody("B", {0.6f, 3.4f, 0.f}, Vector3{0.5f});
    b.object().addComponent<FixedJoint>().setConnectedBody(&a);
    a.setAngularVelocity({0.f, 0.f, 2.f});
    // Taken before the first step, so it is the starting offset (0.6, 0.4, 0) seen from A. Turning
    // it into A's frame lets the pair spin and tumble while the value stays the same.
    const Vector3 offset = glm::inverse(a.rotation()) * (b.position() - a.position());
    steps(150);
    EXPECT_LT(a.position().y, 1.f) << "they fell";
    const Vector3 now = glm::inverse(a.rotation()) * (b.position() - a.position());
    EXPECT_LT(glm::length(now - offset), 0.02f);
    // The dot product with the identity is the cosine of half the angle between the bodies; abs is
    // needed because q and -q are the same rotation. 0.999 allows a turn of about 5 degrees.
    EXPECT_GT(std::abs(glm::dot(glm::inverse(a.rotation()) * b.rotation(), identityRotation())), 0.999f)
        << "B turned against A";
}

// A figure's parts (bodies tied by joints, directly or through others) never touch each other, however
// they overlap, unless a joint between the two asks for it; the rest of the world still touches them.
class FigureParts : public JointTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FigureParts, TouchEachOtherOnlyWhenAJointBetweenThemAsks) {
    const bool jointAsks = GetParam();
    Rigidbody& torso = boxBody("Torso", {0.f, 3.f, 0.f}, Vector3{0.5f});
    Rigidbody& arm = boxBody("Arm", {0.6f, 3.f, 0.f}, Vector3{0.5f});
    Rigidbody& hand = boxBody("Hand", {0.3f, 3.f, 0.f}, Vector3{0.5f});  // overlaps both
    Rigidbody& stranger = boxBody("Stranger", {-0.3f, 3.f, 0.f}, Vector3{0.5f});
    // Without gravity nothing falls, so what the torso meets comes from how the boxes are placed.
    for (Rigidbody* b : {&torso, &arm, &hand, &stranger}) b->setUseGravity(false);
    arm.object().addComponent<FixedJoint>().setConnectedBody(&torso);
    hand.object().addComponent<FixedJoint>().setConnectedBody(&arm);
    // Without this joint the hand is tied to the torso only through the arm, and their overlap
    // must stay silent. The second joint ties them directly and asks for contacts.
    if (jointAsks) {
        auto& grip = hand.object().addComponent<FixedJoint>();
        grip.setConnectedBody(&torso);
        grip.setEnableCollision(true);
    }
    auto& torsoLog = torso.object().addComponent<ContactLog>();
    steps(3);
    const bool metHand = std::count(torsoLog.lines.begin(), torsoLog.lines.end(), "enter Hand") > 0;
    EXPECT_EQ(metHand, jointAsks);
    EXPECT_EQ(std::count(torsoLog.lines.begin(), torsoLog.lines.end(), "enter Arm"), 0) << "its own joint keeps them apart";
    EXPECT_EQ(std::count(torsoLog.lines.begin(), torsoLog.lines.end(), "enter Stranger"), 1) << "not a part of the figure";
}

INSTANTIATE_TEST_SUITE_P(JointAsks, FigureParts, ::testing::Bool());

TEST_F(JointTest, HingeToTheWorldSwingsAboutItsAnchorWithinItsLimits) {
    // A door hanging from a hinge at the world point (0, 3, 0), axis z, starting horizontal.
    Rigidbody& door = boxBody("Door", {1.f, 3.f, 0.f}, {2.f, 0.1f, 0.1f});
    auto& hinge = door.object().addComponent<HingeJoint>();
    // The anchor is in the door's own space: the centre is at x = 1 and the door is 2 long, so
    // local x = -1 is its end at world x = 0. With no connected body set, the joint holds that
    // point to the world.
    hinge.setAnchor({-1.f, 0.f, 0.f});
    hinge.setAxis(kForward);
    hinge.setUseLimits(true);
    hinge.setLimits({-40.f, 40.f});
    float widest = 0.f;
    for (int i = 0; i < 150; ++i) {
        step();
        const Vector3 pivot = door.transform().transformPoint({-1.f, 0.f, 0.f});
        ASSERT_LT(glm::length(pivot - Vector3{0.f, 3.f, 0.f}), 0.05f) << "the hinge came apart at step " << i;
        widest = std::max(widest, std::abs(hinge.angle()));
    }
    EXPECT_GT(widest, 35.f) << "the door should swing down to its limit";
    EXPECT_LT(widest, 43.f) << "past its limit";
    const float drop = door.transform().up().x;  // turned about z: up leans toward +x as the free end falls
    // The door has had 3 seconds to come to rest on its limit. A turn of 40 degrees about z gives
    // up.x a size of sin 40, about 0.64; abs leaves the sign of the turn out of it.
    EXPECT_NEAR(std::abs(drop), std::sin(40.f * kDegToRad), 0.05f);
}

TEST_F(JointTest, HingeBetweenTwoBodiesKeepsThemTogether) {
    floor();
    Rigidbody& a = boxBody("Upper", {0.f, 4.f, 0.f}, {0.3f, 1.f, 0.3f});
    Rigidbody& b = boxBody("Lower", {0.f, 3.f, 0.f}, {0.3f, 1.f, 0.3f});
    auto& hinge = b.object().addComponent<HingeJoint>();
    hinge.setConnectedBody(&a);
    // Both boxes are 1 tall with centres at y = 3 and y = 4, so they meet at y = 3.5: the top of
    // the lower and the bottom of the upper. Only the lower one's anchor is given; the loop checks
    // that the matching point on the upper one stays with it.
    hinge.setAnchor({0.f, 0.5f, 0.f});
    b.setVelocity({3.f, 0.f, 0.f});
    for (int i = 0; i < 150; ++i) {
        step();
        const Vector3 onB = b.transform().transformPoint({0.f, 0.5f, 0.f});
        const Vector3 onA = a.transform().transformPoint({0.f, -0.5f, 0.f});
        ASSERT_LT(glm::length(onA - onB), 0.05f) << "step " << i;
    }
}

TEST_F(JointTest, ConfigurableJointLocksPositionAndLimitsTwistLikeARagdollLimb) {
    Rigidbody& torso = boxBody("Torso", {0.f, 5.f, 0.f}, {0.6f, 1.f, 0.3f});
    // A kinematic torso stays put under the arm's weight, so the socket can be compared with a
    // fixed world point: 0.8 - 0.5 = 0.3, at height 5.3.
    torso.setIsKinematic(true);
    Rigidbody& arm = boxBody("Arm", {0.8f, 5.3f, 0.f}, {1.f, 0.2f, 0.2f});
    auto& shoulder = arm.object().addComponent<ConfigurableJoint>();
    shoulder.setConnectedBody(&torso);
    shoulder.setAnchor({-0.5f, 0.f, 0.f});
    shoulder.setAxes(kRight, kUp);
    using M = ConfigurableJointMotion;
    shoulder.setLinearMotion(M::Locked, M::Locked, M::Locked);
    shoulder.setAngularMotion(M::Limited, M::Limited, M::Limited);
    shoulder.setAngularLimits(-20.f, 20.f, 30.f, 30.f);
    arm.setAngularVelocity({8.f, 0.f, 0.f});  // a hard twist about the arm's own axis
    Vector3 worst{0.f};
    for (int i = 0; i < 150; ++i) {
        step();
        const Vector3 socket = arm.transform().transformPoint({-0.5f, 0.f, 0.f});
        ASSERT_LT(glm::length(socket - Vector3{0.3f, 5.3f, 0.f}), 0.03f) << "the shoulder came apart at step " << i;
        // The arm's turn against the torso as angles about x, then y, then z (R = Rx Ry Rz), as the
        // joint limits them.
        const glm::mat3 r = glm::mat3_cast(glm::inverse(torso.rotation()) * arm.rotation());
        // glm stores matrices by column, so the indices are swapped to read by row as the formulas
        // are written.
        auto at = [&](int row, int col) { return r[col][row]; };
        // In Rx Ry Rz the entry (0, 2) is sin y, and the other four entries share a factor cos y
        // that cancels inside atan2. The clamp keeps a rounding error just past 1 from making asin
        // return NaN.
        const Vector3 angles{std::atan2(-at(1, 2), at(2, 2)), std::asin(std::clamp(at(0, 2), -1.f, 1.f)),
                             std::atan2(-at(0, 1), at(0, 0))};
        worst = glm::max(worst, glm::abs(angles) * kRadToDeg);
    }
    EXPECT_GT(worst.z, 25.f) << "gravity should swing the arm down to its limit";
    EXPECT_LT(worst.z, 30.f + 4.f);
    EXPECT_LT(worst.y, 30.f + 4.f);
    // 8 rad/s is about 458 degrees per second, enough to cross the 20 degree limit within three
    // steps. Without this lower bound the test would pass even if the arm never twisted.
    EXPECT_GT(worst.x, 15.f) << "the twist was not tried";
    EXPECT_LT(worst.x, 20.f + 4.f);
}

TEST_F(JointTest, JointWithoutARigidbodySaysSoOnce) {
    make("Loose").addComponent<HingeJoint>();
    // Several steps, so that a message repeated at each step would be counted more than once.
    steps(3);
    EXPECT_EQ(logCount("needs a Rigidbody"), 1u);
}

TEST_F(JointTest, JointSurvivesItsBodyBeingMadeAgain) {
    Rigidbody& door = boxBody("Door", {1.f, 3.f, 0.f}, {2.f, 0.1f, 0.1f});
    auto& hinge = door.object().addComponent<HingeJoint>();
    hinge.setAnchor({-1.f, 0.f, 0.f});
    hinge.setAxis(kForward);
    // The joint has to be working in the simulation before the body changes, or there would be
    // nothing to carry over.
    steps(20);
    door.setMass(3.f);  // the body is made again; the joint follows it
    door.object().getComponent<BoxCollider>()->setSize({2.f, 0.2f, 0.2f});
    steps(40);
    EXPECT_LT(glm::length(door.transform().transformPoint({-1.f, 0.f, 0.f}) - Vector3{0.f, 3.f, 0.f}), 0.03f);
}

}  // namespace
}  // namespace quorvik_test
