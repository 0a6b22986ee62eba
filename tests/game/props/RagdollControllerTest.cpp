// Ragdoll figures: the authoring fill, the pose seen at creation, the switch to a falling ragdoll and
// back, the trigger switch, and the joint bend angles with their two worked cases.
#include "../GameFixture.hpp"

#include "engine/physics/Physics.hpp"
#include "game/props/JointExtensions.hpp"
#include "game/props/RagdollController.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

using namespace Quorvik;

namespace {

// A two-part figure: the Body (a box) and an Arm (a capsule) jointed to it; the pairs in the file hold
// an old pose that creation must replace.
const char* kFigure = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Figure", "components": [
     {"type": "RagdollController", "Root": "Figure/Rig", "ColliderRigidbodyPairs": [
        {"Collider": "Figure/Rig/Body", "Rigidbody": "Figure/Rig/Body", "StartPosition": [9, 9, 9], "StartRotation": [0, 0, 0, 1]},
        {"Collider": "Figure/Rig/Arm", "Rigidbody": "Figure/Rig/Arm", "StartPosition": [9, 9, 9], "StartRotation": [0, 0, 0, 1]}]}],
   "children": [
     {"name": "Rig", "position": [0, 2, 0], "children": [
        {"name": "Body", "position": [0, 1, 0], "rotation": [0, 30, 0], "components": [
           {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
           {"type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.8, 0.3]}]},
        {"name": "Arm", "position": [0.35, 1.2, 0], "components": [
           {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
           {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.06, "height": 0.5, "center": [0, -0.25, 0]},
           {"type": "ConfigurableJoint", "connectedBody": "Figure/Rig/Body", "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked"}]}]}]}
]})";

// SetUp runs again before each test, so a test may leave parts fallen, destroyed or switched off
// without disturbing the next one.
class RagdollTest : public ::testing::Test, public test::GameFixture {
protected:
    void SetUp() override {
        write("scenes/Figure.json", kFigure);
        load("Figure");
        frames(1);
        ragdoll = object("Figure").getComponent<RagdollController>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use ragdoll
        // without a null check of their own.
        ASSERT_NE(ragdoll, nullptr);
    }
    // The result of getComponent is dereferenced unchecked, so the name must be a child of Rig
    // that carries a Rigidbody: "Body" or "Arm".
    engine::Rigidbody& body(const std::string& name) { return *object("Figure/Rig/" + name).getComponent<engine::Rigidbody>(); }
    // Asking for the base type finds the box on the Body and the capsule on the Arm alike.
    engine::Collider& collider(const std::string& name) { return *object("Figure/Rig/" + name).getComponent<engine::Collider>(); }
    // Being animated means three flags together: kinematic, no gravity, and a trigger collider.
    // EXPECT rather than ASSERT lets one run report each wrong flag, and the streamed name tells
    // which part it was.
    void expectAnimated(const std::string& name) {
        EXPECT_TRUE(body(name).isKinematic()) << name;
        EXPECT_FALSE(body(name).useGravity()) << name;
        EXPECT_TRUE(collider(name).isTrigger()) << name;
    }

    RagdollController* ragdoll = nullptr;
};

TEST_F(RagdollTest, CreationRecordsThePoseItSeesNotTheOneInTheFile) {
    // ASSERT ends the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(ragdoll->ColliderRigidbodyPairs.size(), 2u);
    const ColliderRigidbodyPair& arm = ragdoll->ColliderRigidbodyPairs[1];
    // The recorded position is local to Rig. The Arm sits at height 1.2 there but at 2 + 1.2 = 3.2
    // in the world, because Rig itself stands at height 2.
    EXPECT_EQ(arm.StartPosition, (engine::Vector3{0.35f, 1.2f, 0.f}));
    const ColliderRigidbodyPair& torso = ragdoll->ColliderRigidbodyPairs[0];
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.9999 allows about 1.6 degrees;
    // the identity rotation in the file would give cos 15 = 0.966 and fail.
    EXPECT_GT(std::abs(glm::dot(torso.StartRotation, engine::euler(0.f, 30.f, 0.f))), 0.9999f);
}

TEST_F(RagdollTest, RagdollFallsUnderGravityAndRestoreStandsItBackAsAnimatedTriggers) {
    const engine::Vector3 armStart = object("Figure/Rig/Arm").transform().localPosition();
    ragdoll->DoRagdoll();
    for (const char* part : {"Body", "Arm"}) {
        EXPECT_FALSE(body(part).isKinematic()) << part;
        EXPECT_TRUE(body(part).useGravity()) << part;
        EXPECT_FALSE(collider(part).isTrigger()) << part;
    }
    // Ninety frames are one and a half seconds. The Body starts at height 2 + 1 = 3 and the
    // ground's top is at 0, so it has ample time to drop below 1.
    frames(90);
    EXPECT_LT(object("Figure/Rig/Body").transform().position().y, 1.f) << "the body fell to the ground";
    // Local position is measured against Rig, which has no body of its own, so this shows the Arm
    // moving by itself rather than being carried by its parent.
    EXPECT_GT(glm::length(object("Figure/Rig/Arm").transform().localPosition() - armStart), 0.5f);

    ragdoll->Restore();
    for (const char* part : {"Body", "Arm"}) expectAnimated(part);
    // The comparison is exact because the recorded position should be written back as it was, not
    // approached.
    EXPECT_EQ(object("Figure/Rig/Arm").transform().localPosition(), armStart);
    EXPECT_GT(std::abs(glm::dot(object("Figure/Rig/Body").transform().localRotation(), engine::euler(0.f, 30.f, 0.f))), 0.9999f);
    // A part still simulated would start to fall again during these frames, which the checks
    // straight after Restore could not show.
    frames(30);
    EXPECT_EQ(object("Figure/Rig/Arm").transform().localPosition(), armStart) << "restored parts stay put";
}

TEST_F(RagdollTest, MakeTriggerTouchesOnlyTheColliders) {
    // Passing false makes the colliders solid while the bodies stay kinematic and weightless, a
    // mix that neither DoRagdoll nor Restore leaves behind.
    ragdoll->MakeTrigger(false);
    for (const char* part : {"Body", "Arm"}) {
        EXPECT_FALSE(collider(part).isTrigger()) << part;
        EXPECT_TRUE(body(part).isKinematic()) << part;
        EXPECT_FALSE(body(part).useGravity()) << part;
    }
    ragdoll->MakeTrigger(true);
    for (const char* part : {"Body", "Arm"}) expectAnimated(part);
}

TEST_F(RagdollTest, FillListsEveryBodyInHierarchyOrderAndAnimatesIt) {
    // A third part, switched off, and the others made plain simulated bodies again.
    object("Figure/Rig/Arm").setActive(false);
    // Creation has already animated both parts, so the flags are turned the other way first;
    // otherwise the last check would pass even if Fill set nothing.
    for (const char* part : {"Body", "Arm"}) {
        body(part).setIsKinematic(false);
        body(part).setUseGravity(true);
        collider(part).setIsTrigger(false);
    }
    // With the list emptied, the entries checked below can come from Fill alone.
    ragdoll->ColliderRigidbodyPairs.clear();
    // Fill returns the names of parts that have a body but no collider, so an empty result means
    // both parts could be paired.
    EXPECT_TRUE(ragdoll->Fill().empty());
    ASSERT_EQ(ragdoll->ColliderRigidbodyPairs.size(), 2u) << "inactive parts count";
    // Addresses are compared, so the pair must refer to the very component on the part. Body comes
    // before Arm, as in the scene's list of children.
    EXPECT_EQ(ragdoll->ColliderRigidbodyPairs[0].Rigidbody.get(), &body("Body"));
    EXPECT_EQ(ragdoll->ColliderRigidbodyPairs[1].Collider.get(), &collider("Arm"));
    EXPECT_EQ(ragdoll->ColliderRigidbodyPairs[1].StartPosition, (engine::Vector3{0.35f, 1.2f, 0.f}));
    for (const char* part : {"Body", "Arm"}) expectAnimated(part);
}

TEST_F(RagdollTest, FillNamesAPartWithoutACollider) {
    object("Figure/Rig/Arm").getComponent<engine::Collider>()->setEnabled(false);
    // Only the collider goes; the Arm keeps its Rigidbody, so Fill still comes across it and has
    // something to report.
    engine::scenes().destroy(*object("Figure/Rig/Arm").getComponent<engine::Collider>());
    frames(1);
    // The bare object name is reported, not its path, and the Body is absent because it still has
    // its box.
    EXPECT_EQ(ragdoll->Fill(), (std::vector<std::string>{"Arm"}));
}

TEST_F(RagdollTest, AnEmptyFigureDoesNothing) {
    // The controller works through its pairs, not through the hierarchy under Root: with none
    // listed, the three calls must run without error and leave the Body as creation set it.
    ragdoll->ColliderRigidbodyPairs.clear();
    ragdoll->DoRagdoll();
    ragdoll->MakeTrigger(false);
    ragdoll->Restore();
    expectAnimated("Body");
}

// --- joint bend angles ---------------------------------------------------------------------------------

struct AnglesCase {
    const char* name;
    bool connected;
    // Both are unit vectors at right angles in each case below; parallel ones would make the cross
    // product in the test zero and leave the joint frame undefined.
    engine::Vector3 axis, secondary;
    float turnAboutFrameX;  // the body's turn against its connected body (or the world), about F's x
    engine::Vector3 expected;
};
// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const AnglesCase& c) { return out << c.name; }

class JointAngles : public ::testing::Test, public test::GameFixture, public ::testing::WithParamInterface<AnglesCase> {};

TEST_P(JointAngles, ReportTheBendInTheJointsFrame) {
    const AnglesCase& c = GetParam();
    // The parent is turned about three axes, so an angle measured against the world instead of the
    // parent would not match. Both bodies are kinematic, so physics does not disturb the rotation
    // set below.
    write("scenes/Joint.json", R"({"objects": [
      {"name": "Parent", "rotation": [10, 40, -20], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
      {"name": "Limb", "position": [3, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
        {"type": "ConfigurableJoint"}]}]})");
    load("Joint");
    auto& joint = *object("Limb").getComponent<engine::ConfigurableJoint>();
    joint.setAxes(c.axis, c.secondary);
    // Without a connected body the joint is measured against the world, which the identity
    // rotation stands for.
    const engine::Quaternion parent = c.connected ? object("Parent").transform().rotation() : engine::identityRotation();
    if (c.connected) joint.setConnectedBody(object("Parent").getComponent<engine::Rigidbody>());
    const engine::Quaternion frame = engine::lookRotation(c.secondary, glm::cross(c.axis, c.secondary));
    const engine::Quaternion turn = glm::angleAxis(c.turnAboutFrameX * engine::kDegToRad, engine::Vector3{1.f, 0.f, 0.f});
    // Seen from the parent, the limb's rotation is frame * turn * inverse(frame). Undoing the
    // frame on both sides leaves just the turn, so the expected answer is the turn's angle on x
    // and zero on y and z. A turn of 0 reduces the product to the parent's own rotation.
    object("Limb").transform().setRotation(parent * frame * turn * glm::inverse(frame));
    const engine::Vector3 a = JointExtensions::Angles(joint);
    EXPECT_NEAR(a.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(a.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(a.z, c.expected.z, 1e-3f);
}

// The -30 cases expect -30 and not the equal angle 330, which pins the signed range. The last
// argument builds test names from the case names, so these must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, JointAngles,
    ::testing::Values(AnglesCase{"SameRotationAsTheConnectedBody", true, {1, 0, 0}, {0, 1, 0}, 0.f, {0, 0, 0}},
                      AnglesCase{"IdentityWithoutAConnectedBody", false, {1, 0, 0}, {0, 1, 0}, 0.f, {0, 0, 0}},
                      AnglesCase{"MinusThirtyAboutTheFramesXIsWrapped", true, {1, 0, 0}, {0, 1, 0}, -30.f, {-30, 0, 0}},
                      AnglesCase{"MinusThirtyOnATiltedJointFrame", true, {0, 0, 1}, {1, 0, 0}, -30.f, {-30, 0, 0}},
                      AnglesCase{"PlusFortyWithoutAConnectedBody", false, {0, 1, 0}, {0, 0, 1}, 40.f, {40, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
