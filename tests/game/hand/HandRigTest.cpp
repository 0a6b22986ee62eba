// The hand rig: a finger posed between its open and closed grip, the hand bending every finger by its
// grip, registering itself as the level's hand, and the XR device listings.
#include "../input/ThrowKit.hpp"

#include "engine/platform/Platform.hpp"
#include "game/core/SceneData.hpp"
#include "game/hand/CustomFinger.hpp"
#include "game/hand/CustomHand.hpp"
#include "game/hand/DemoSceneHelper.hpp"
#include "game/hand/HandDeviceOffset.hpp"

#include <gtest/gtest.h>

using namespace Quorvik;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A hand with two fingers: "Finger" with two joints and "Stub" with none.
const char* kHandScene = R"({"objects": [
  {"name": "Hand", "components": [{"type": "CustomHand", "fingers": ["Hand/Finger", "Hand/Stub"]}],
   "children": [
     {"name": "Finger", "components": [{"type": "CustomFinger",
        "minGripRotPose": [[0, 0, 0], [0, 0, 10]], "maxGripRotPose": [[90, 0, 0], [0, 0, 70]],
        "minGripPosPose": [[0, 0, 0], [0, 0.2, 0]], "maxGripPosPose": [[0, 0.1, 0], [0, 0.4, 0.2]],
        "fingerJoints": ["Hand/Finger/J1", "Hand/Finger/J1/J2"]}],
      "children": [{"name": "J1", "children": [{"name": "J2", "position": [0, 0.2, 0]}]}]},
     {"name": "Stub", "position": [1, 2, 3], "components": [{"type": "CustomFinger"}]}
   ]}
]})";

// These repeat the joint rotations written in the scene text above, in degrees; change both
// together or the blend checks compare against the wrong poses.
const Quaternion kJ1Open = engine::euler(0, 0, 0), kJ1Closed = engine::euler(90, 0, 0);
const Quaternion kJ2Open = engine::euler(0, 0, 10), kJ2Closed = engine::euler(0, 0, 70);

// The angle is twice the arc cosine of the dot product: 0.7071 gives 45, doubled to 90 degrees.
// The absolute value is needed because a quaternion and its negative are the same rotation, and
// the limit of 1 keeps rounding from pushing the arc cosine out of its range into NaN.
float angleBetween(Quaternion a, Quaternion b) {
    return 2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))) * engine::kRadToDeg;
}

// Loads the small two-finger scene and finds its parts by path, so the paths here must match the
// names in the scene text.
class HandRig : public ::testing::Test, public test::GameFixture {
protected:
    // No frame runs after loading, so the hand has not yet bent its fingers and a test can pose
    // them itself first.
    void SetUp() override {
        write("scenes/Hand.json", kHandScene);
        load("Hand");
    }
    engine::Transform& joint(const std::string& path) const { return object(path).transform(); }
    CustomFinger& finger() const { return *object("Hand/Finger").getComponent<CustomFinger>(); }
    CustomHand& hand() const { return *object("Hand").getComponent<CustomHand>(); }
};

// Pairs the bend asked for with the blend expected, which differ when the request lies outside 0
// to 1.
struct BendCase {
    const char* name;
    float bend;
    float b;  // the blend the pose should show
};

class FingerBend : public HandRig, public ::testing::WithParamInterface<BendCase> {};

TEST_P(FingerBend, JointsBlendFromTheOpenToTheClosedPose) {
    // The pose is written by the call itself: the joints are read right after it, with no frame in
    // between.
    finger().SetFingerBend(GetParam().bend);
    const float b = GetParam().b;
    EXPECT_TRUE(throwkit::near(joint("Hand/Finger/J1").localPosition(), Vector3{0.f, 0.1f * b, 0.f}, 1e-6f));
    // The second joint starts at height 0.2 and gains another 0.2, so a bend of 0.55 puts it at
    // 0.2 + 0.11 = 0.31 up and 0.11 forward.
    EXPECT_TRUE(throwkit::near(joint("Hand/Finger/J1/J2").localPosition(), Vector3{0.f, 0.2f + 0.2f * b, 0.2f * b}, 1e-6f));
    // Rotations are compared by the angle between them, with a hundredth of a degree allowed,
    // because equal rotations can have different components.
    EXPECT_LT(angleBetween(joint("Hand/Finger/J1").localRotation(), engine::nlerp(kJ1Open, kJ1Closed, b)), 1e-2f);
    EXPECT_LT(angleBetween(joint("Hand/Finger/J1/J2").localRotation(), engine::nlerp(kJ2Open, kJ2Closed, b)), 1e-2f);
}

// The last two rows check the limits: -0.5 must give the open pose and 1.7 the closed one, not a
// joint bent past either.
INSTANTIATE_TEST_SUITE_P(Bends, FingerBend,
                         ::testing::Values(BendCase{"Open", 0.f, 0.f}, BendCase{"Holding", 0.55f, 0.55f},
                                           BendCase{"Closed", 1.f, 1.f}, BendCase{"BelowZeroIsOpen", -0.5f, 0.f},
                                           BendCase{"AboveOneIsClosed", 1.7f, 1.f}),
                         [](const ::testing::TestParamInfo<BendCase>& row) { return std::string(row.param.name); });

TEST_F(HandRig, RotationsBlendLinearlyThenNormaliseRatherThanTurnAtAConstantRate) {
    // A quarter of the way along a 90-degree joint: 21.6 degrees, where a constant-rate turn is at 22.5.
    finger().SetFingerBend(0.25f);
    // Blending a quarter of the way gives w = 0.75 + 0.25 * 0.7071 = 0.927 and x = 0.25 * 0.7071 =
    // 0.177; the half angle is atan(0.177 / 0.927), about 10.8 degrees, so the full angle is 21.6.
    // The tolerance of 0.05 is tight enough to rule out 22.5.
    EXPECT_NEAR(angleBetween(joint("Hand/Finger/J1").localRotation(), kJ1Open), 21.61f, 0.05f);
}

TEST_F(HandRig, TheHandBendsEveryFingerByItsGripEachFrameAndLeavesAFingerWithoutJoints) {
    // The scene text gives no grip, so this is the component's own default.
    EXPECT_FLOAT_EQ(hand().gripOffset, 0.1f);
    frames(1);
    EXPECT_TRUE(throwkit::near(joint("Hand/Finger/J1").localPosition(), Vector3{0.f, 0.01f, 0.f}, 1e-6f)) << "10 % by default";
    // The hand passes its grip on during a frame, so a change shows in the joints after the next
    // one.
    hand().gripOffset = 0.55f;
    frames(1);
    EXPECT_TRUE(throwkit::near(joint("Hand/Finger/J1/J2").localPosition(), Vector3{0.f, 0.31f, 0.11f}, 1e-6f));
    // The stub has neither joints nor poses; bending it must leave its own position as the scene
    // set it.
    EXPECT_EQ(object("Hand/Stub").transform().localPosition(), Vector3(1, 2, 3));
}

TEST_F(HandRig, XrDevicesAreListedAsManufacturerNameAndASeparator) {
    LogDevices({{"Acme", "Left Hand"}, {"Acme", "Right Hand"}});
    const std::vector<std::string> expected = {"Acme", "Left Hand", "-------------", "Acme", "Right Hand", "-------------"};
    // The whole log is compared, so loading the scene in SetUp must not have written a line, and
    // the separator is expected after the last device as well.
    EXPECT_EQ(logLines(), expected);
}

TEST_F(HandRig, OnTheDesktopTheDeviceListsLogNothing) {
    write("scenes/Devices.json", R"({"objects": [
      {"name": "Offsets", "components": [{"type": "HandDeviceOffset",
         "deviceOffsets": [{"deviceName": "Quest", "posOffset": [0, 0.1, 0], "rotOffset": [10, 0, 0]}]}]},
      {"name": "Demo", "components": [{"type": "DemoSceneHelper"}]}]})");
    load("Devices");
    // Three frames give both components time to start and run before the log is checked.
    frames(3);
    EXPECT_TRUE(engine::xrInputDevices().empty());
    EXPECT_TRUE(logLines().empty());
    const auto* offsets = object("Offsets").getComponent<HandDeviceOffset>();
    // The offsets are still read from the scene although no device is there to use them.
    ASSERT_EQ(offsets->deviceOffsets.size(), 1u);
    EXPECT_EQ(offsets->deviceOffsets[0].deviceName, "Quest");
    EXPECT_EQ(offsets->deviceOffsets[0].rotOffset, Vector3(10, 0, 0));
}

// --- the level's hand ------------------------------------------------------------------------------

TEST(LevelHand, TheHandRegistersAFrameAfterItStartsAndTheLastToDoSoIsTheLevels) {
    // A local fixture instead of HandRig, so this test gets the throwing level without the
    // two-finger scene being loaded first.
    test::GameFixture level;
    // Inactive at load, so the second hand does not start, and the level's own hand is alone in
    // registering.
    throwkit::Json second = {{"name", "Second Hand"}, {"active", false}};
    second["components"] = throwkit::Json::array({{{"type", "CustomHand"}}});
    throwkit::writeThrowLevel(level, "Hands", throwkit::Json::array({second}));
    level.load("Hands");
    SceneData& scene = *level.object("Level").getComponent<SceneData>();
    CustomHand* first = level.object("Spawn Point/Rig/Hold/Hand").getComponent<CustomHand>();
    level.frames(2);
    EXPECT_EQ(scene.Hand.get(), first);

    engine::SceneObject& later = level.object("Second Hand");
    later.setActive(true);
    // Activation alone must not replace the hand; the level keeps pointing at the first one until
    // the frames below have run.
    EXPECT_EQ(scene.Hand.get(), first) << "not before its routine ran";
    level.frames(2);
    EXPECT_EQ(scene.Hand.get(), later.getComponent<CustomHand>());
}

}  // namespace
