// The small scene behaviours, each with the cases its rule names: turning, camera-facing, following, label
// sizes, slider values, random animator parameters, one-shot clean-up, debug-only content, the screenshot
// key, trigger forwarding, hidden meshes and the pointer ray logger.
#include "../GameFixture.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/ui/Ui.hpp"
#include "game/props/CameraFollow.hpp"
#include "game/props/DebugOnly.hpp"
#include "game/props/ExampleUseof_MeshColliderPeMaterial.hpp"
#include "game/props/RandomFloats.hpp"
#include "game/props/RandomInts.hpp"
#include "game/props/RotateScript.hpp"
#include "game/props/Screenshot.hpp"
#include "game/props/SliderValueToText.hpp"
#include "game/props/TriggerSender.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <set>

using namespace Quorvik;

namespace {

// Expects unit quaternions. The absolute value treats a quaternion and its negative as equal, and
// 0.99999, the cosine of half the angle between them, allows about half a degree.
bool sameRotation(engine::Quaternion a, engine::Quaternion b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

class BehaviourTest : public ::testing::Test, public test::GameFixture {
protected:
    // Takes the scene's objects as JSON text separated by commas, without the surrounding list. No
    // frame is played, so a test can still change things between loading and the first frame, and
    // an error thrown by the load reaches the caller.
    void scene(const std::string& objects) {
        write("scenes/Props.json", R"({"objects": [)" + objects + "]}");
        load("Props");
    }
};

// --- RotateScript ------------------------------------------------------------------------------------

struct TurnCase {
    // The first three switch an axis on; the reverse flags choose its direction and have no effect
    // on an axis that is off, as the last case shows.
    bool x, y, z, reverseX, reverseY, reverseZ;
    float speed, seconds;
    engine::Vector3 angles;
};

// FrameAngles works from the fields and the time passed in, so a component standing alone will do
// and no scene is loaded.
class RotateScriptAngles : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RotateScriptAngles, UnreversedAxesTurnTheNegativeWay) {
    const TurnCase& c = GetParam();
    RotateScript r;
    r.X = c.x, r.Y = c.y, r.Z = c.z, r.ReverseX = c.reverseX, r.ReverseY = c.reverseY, r.ReverseZ = c.reverseZ;
    r.Speed = c.speed;
    const engine::Vector3 a = r.FrameAngles(c.seconds);
    EXPECT_NEAR(a.x, c.angles.x, 1e-4f);
    EXPECT_NEAR(a.y, c.angles.y, 1e-4f);
    EXPECT_NEAR(a.z, c.angles.z, 1e-4f);
}

// The angle is speed times seconds, negative unless reversed. In the third case 60 * 0.5 = 30
// degrees: x is on and gives -30, y is off and gives 0, z is on and reversed and gives 30.
INSTANTIATE_TEST_SUITE_P(Cases, RotateScriptAngles,
                         ::testing::Values(TurnCase{false, true, false, false, false, false, 90.f, 1.f, {0, -90, 0}},
                                           TurnCase{false, true, false, false, true, false, 90.f, 1.f, {0, 90, 0}},
                                           TurnCase{true, false, true, false, false, true, 60.f, 0.5f, {-30, 0, 30}},
                                           TurnCase{false, false, false, true, true, true, 90.f, 1.f, {0, 0, 0}}));

TEST_F(BehaviourTest, RotateScriptTurnsAboutItsOwnAxesOrTheWorlds) {
    // The tilt of 90 degrees is what separates the two objects: without it, a turn about the
    // object's own y axis and one about the world's would give the same rotation.
    scene(R"({"name": "Own", "rotation": [90, 0, 0], "components": [{"type": "RotateScript", "Y": true, "Speed": 90}]},
             {"name": "World", "rotation": [90, 0, 0], "components": [{"type": "RotateScript", "Y": true, "Speed": 90, "RotateSpace": "World"}]})");
    frames(60);  // one second of game time (no level sets the time scale here)
    const engine::Quaternion tilt = engine::euler(90.f, 0.f, 0.f);
    const engine::Quaternion turn = engine::euler(0.f, -90.f, 0.f);
    // The right-hand factor applies first, so tilt * turn is a turn about the object's own,
    // already tilted axis, and turn * tilt is a turn about the world's y. The turn is -90 because
    // 90 degrees a second, unreversed, run for one second.
    EXPECT_TRUE(sameRotation(object("Own").transform().rotation(), tilt * turn));
    EXPECT_TRUE(sameRotation(object("World").transform().rotation(), turn * tilt));
}

// --- LookAtCamera, CameraFollow, TMPSizeProtector -------------------------------------------------------

TEST_F(BehaviourTest, LookAtCameraCopiesTheMainCamerasRotation) {
    // The label stands off the camera's line of sight, so copying the camera's rotation and
    // turning to face the camera's position would give different results.
    scene(R"({"name": "Cam", "tag": "MainCamera", "rotation": [20, 35, 0], "components": [{"type": "Camera"}]},
             {"name": "Label", "position": [2, 1, 5], "components": [{"type": "TextLabel", "text": "Hi"}, {"type": "LookAtCamera"}]})");
    frames(1);
    EXPECT_TRUE(sameRotation(object("Label").transform().rotation(), engine::euler(20.f, 35.f, 0.f)));
    // A second rotation shows that the label keeps following the camera and does not take its
    // rotation just once.
    object("Cam").transform().setEulerAngles({0.f, -60.f, 0.f});
    frames(1);
    EXPECT_TRUE(sameRotation(object("Label").transform().rotation(), engine::euler(0.f, -60.f, 0.f)));
}

// Each case gives a smoothing rate and a time step; the expected point follows from their product.
struct FollowCase {
    float smooth, seconds;
    engine::Vector3 expected;
};

class CameraFollowStep : public BehaviourTest, public ::testing::WithParamInterface<FollowCase> {};

// From (0, 0, 0) toward the player at (10, 0, 0) plus the offset (0, 2, -4).
TEST_P(CameraFollowStep, MovesItsShareOfTheWayClampedToTheGoal) {
    // The follower sits at the origin, but Step is given its starting point as an argument, so the
    // result does not depend on where the object is or on how many frames have run.
    scene(R"({"name": "Player", "position": [10, 0, 0]},
             {"name": "Follower", "components": [{"type": "CameraFollow", "Player": "Player", "YOffset": 2, "ZOffset": -4}]})");
    auto& follow = *object("Follower").getComponent<CameraFollow>();
    follow.Smooth = GetParam().smooth;
    const engine::Vector3 next = follow.Step({0.f, 0.f, 0.f}, GetParam().seconds);
    EXPECT_EQ(next, GetParam().expected);
}

// The share of the way is Smooth times seconds, held to at most 1. So 60 / 60 = 1 arrives at the
// goal (10, 2, -4), 500 * 0.5 = 250 is cut to 1 and arrives without overshooting, 0 stays put, and
// 15 / 30 = 0.5 gives the midpoint (5, 1, -2).
INSTANTIATE_TEST_SUITE_P(Cases, CameraFollowStep,
                         ::testing::Values(FollowCase{60.f, 1.f / 60.f, {10, 2, -4}}, FollowCase{500.f, 0.5f, {10, 2, -4}},
                                           FollowCase{0.f, 1.f, {0, 0, 0}}, FollowCase{15.f, 1.f / 30.f, {5, 1, -2}}));

TEST_F(BehaviourTest, CameraFollowWithoutSmoothingNeverMoves) {
    scene(R"({"name": "Player", "position": [10, 0, 0]},
             {"name": "Follower", "position": [1, 1, 1], "components": [{"type": "CameraFollow", "Player": "Player", "Smooth": 0}]})");
    // Here the component moves itself through its own frame update, where the cases above call
    // Step directly. A share of 0 must leave the start position exactly unchanged.
    frames(30);
    EXPECT_EQ(object("Follower").transform().position(), (engine::Vector3{1.f, 1.f, 1.f}));
}

TEST_F(BehaviourTest, TMPSizeProtectorSetsTheLabelsFontSizeAndLeavesOtherObjectsAlone) {
    // The label's height of 0.9 differs from the protector's 0.3, so the check tells the two
    // apart. The second object has no label, and the frame must still run without trouble.
    scene(R"({"name": "Label", "components": [{"type": "TextLabel", "text": "3", "height": 0.9}, {"type": "TMPSizeProtector", "size": 0.3}]},
             {"name": "Plain", "components": [{"type": "TMPSizeProtector", "size": 0.3}]})");
    frames(1);
    EXPECT_FLOAT_EQ(object("Label").getComponent<engine::TextLabel>()->fontSize(), 0.3f);
}

// --- SliderValueToText -------------------------------------------------------------------------------------

struct TextCase {
    // Held as a double so that a case can say exactly which side of a tie it lies on.
    double value;
    const char* text;
};

class SliderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SliderText, TwoDecimalsTiesToEven) { EXPECT_EQ(SliderValueToText::Format(GetParam().value), GetParam().text); }

// 0.125 and 0.375 are exact in binary and so true ties: they go to the even digit, 0.12 and 0.38.
// 2.675 is stored slightly below its written value, so it is no tie and gives 2.67. Trailing zeros
// are dropped (0.5, 1), and -0.001 rounds to plain 0 without a minus sign. The last case widens a
// float, whose small error must not show.
INSTANTIATE_TEST_SUITE_P(Cases, SliderText,
                         ::testing::Values(TextCase{0.125, "0.12"}, TextCase{0.375, "0.38"}, TextCase{0.5, "0.5"},
                                           TextCase{0.256, "0.26"}, TextCase{1.0, "1"}, TextCase{48.25, "48.25"},
                                           TextCase{2.675, "2.67"}, TextCase{-0.125, "-0.12"}, TextCase{-0.001, "0"},
                                           TextCase{static_cast<double>(0.1f), "0.1"}));

TEST_F(BehaviourTest, SliderValueToTextWritesTheSlidersValueIntoItsText) {
    scene(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
               {"name": "Value", "components": [{"type": "UiRect"}, {"type": "Text", "text": "-"}, {"type": "SliderValueToText"}]},
               {"name": "Slider", "components": [{"type": "UiRect"}, {"type": "Slider", "minValue": 0, "maxValue": 1}]}]})");
    frames(1);
    auto& slider = *object("Canvas/Slider").getComponent<engine::Slider>();
    auto& shown = *object("Canvas/Value").getComponent<SliderValueToText>();
    // The listener ignores the value handed to it, since SetText reads the slider itself. It holds
    // references to both components, which stay valid because no other scene is loaded during the
    // test.
    slider.onValueChanged.addListener([&](float) { shown.SetText(slider); });
    // 0.125 is exact as a float too, so it reaches the formatter as a tie and shows as 0.12. No
    // frame is played before the check, so the text must change within this call.
    slider.setValue(0.125f);
    EXPECT_EQ(object("Canvas/Value").getComponent<engine::Text>()->text(), "0.12");
}

// --- RandomFloats, RandomInts ----------------------------------------------------------------------------

const char* kIdles = R"({
  "parameters": [{"name": "Variant", "type": "int", "default": 7}, {"name": "Pace", "type": "float", "default": 9},
                 {"name": "Kept", "type": "int", "default": 5}, {"name": "Same", "type": "int"}],
  "states": [{"name": "Idle", "behaviours": [
      {"type": "RandomInts", "RandomUnits": [{"FloatName": "Variant", "MinInt": 0, "MaxInt": 3},
                                             {"FloatName": "Kept", "MinInt": 0, "MaxInt": 3, "Disable": true},
                                             {"FloatName": "Same", "MinInt": 4, "MaxInt": 4}]},
      {"type": "RandomFloats", "RandomUnits": [{"FloatName": "Pace", "MinFloat": 0.5, "MaxFloat": 0.5000001},
                                               {"FloatName": "Kept", "Disable": true}]}],
    "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}],
    "clip": {"duration": 0.05}}]})";

TEST_F(BehaviourTest, RandomIntsPickFromMinUpToButNotIncludingMax) {
    write("animations/Idles.json", kIdles);
    scene(R"({"name": "Figure", "components": [{"type": "Animator", "controller": "@animations/Idles"}]})");
    auto& animator = *object("Figure").getComponent<engine::Animator>();
    std::set<int> seen;
    // Idle leads back to itself at the end of a clip of 0.05 seconds, about three frames, so 200
    // frames re-enter it dozens of times. Missing one of three equally likely values over that
    // many picks is next to impossible.
    for (int i = 0; i < 200; ++i) {
        frames(1);
        // The parameter's default of 7 lies outside the range, so a frame in which nothing had
        // been picked yet would put a 7 into the set and fail the last check.
        seen.insert(animator.getInteger("Variant"));
        EXPECT_EQ(animator.getInteger("Kept"), 5) << "a disabled unit leaves its parameter alone";
        EXPECT_EQ(animator.getInteger("Same"), 4) << "equal ends give MinInt";
        // The range is so narrow that any pick is 0.5 within the tolerance, while the default of 9
        // would be far off.
        EXPECT_NEAR(animator.getFloat("Pace"), 0.5f, 1e-6f);
    }
    // Comparing whole sets checks both sides at once: 3 must not turn up, and 0, 1 and 2 must.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(RandomFloatsRange, ReachesBothEnds) {
    // The engine's uniform float includes both ends; a unit spans them exactly.
    engine::random().seed(3);
    // Each starts at the opposite end of the range, so the first draw already replaces them.
    float low = 1.f, high = 0.f;
    // With 200000 even draws, about 20 fall within 0.0001 of either end, so both ends are
    // approached closely. The fixed seed makes every run draw the same numbers.
    for (int i = 0; i < 200000; ++i) {
        const float v = engine::random().range(0.f, 1.f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GE(low, 0.f);
    EXPECT_LE(high, 1.f);
    EXPECT_LT(low, 1e-4f);
    EXPECT_GT(high, 1.f - 1e-4f);
}

// --- DestroyParticles, DebugOnly, MeshHider ----------------------------------------------------------------

TEST_F(BehaviourTest, DestroyParticlesRemovesItsObjectAfterItsLifetime) {
    scene(R"({"name": "Puff", "components": [{"type": "ParticleEffect", "playOnAwake": true}, {"type": "DestroyParticles", "lifetime": 0.5}]})");
    // At 60 frames a second, 28 frames are 0.47 seconds, just short of the lifetime of 0.5; the
    // four frames further down bring it to 0.53, just past it.
    frames(28);
    EXPECT_NE(engine::scenes().activeScene()->find("Puff"), nullptr) << "still there just before half a second";
    frames(4);
    // The scene's find is used because here a missing object is the expected answer, a null
    // pointer.
    EXPECT_EQ(engine::scenes().activeScene()->find("Puff"), nullptr);
}

class DebugOnlyBuild : public BehaviourTest, public ::testing::WithParamInterface<bool> {
protected:
    // The build flag belongs to the whole process, so it must be put back or later tests would run
    // under this test's setting.
    void TearDown() override { engine::setDevelopmentBuild(saved_); }
    // Read when the fixture is constructed, which is before the test body changes the flag.
    bool saved_ = engine::isDevelopmentBuild();
};

TEST_P(DebugOnlyBuild, StaysOnlyInADevelopmentBuild) {
    // Set before the scene loads, so that the component finds the intended build from its first
    // moment.
    engine::setDevelopmentBuild(GetParam());
    scene(R"({"name": "Overlay", "components": [{"type": "DebugOnly"}]})");
    frames(1);
    // In a release build the object is switched off, not destroyed, so it can still be found by
    // name.
    EXPECT_EQ(object("Overlay").activeSelf(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Builds, DebugOnlyBuild, ::testing::Values(true, false));

TEST_F(BehaviourTest, MeshHiderHidesTheMeshAndKeepsTheCollider) {
    scene(R"({"name": "Wall", "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}, {"type": "MeshHider"}]})");
    frames(1);
    // Hiding turns off the renderer component alone; the object stays active and its collider goes
    // on taking part in physics.
    EXPECT_FALSE(object("Wall").getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(object("Wall").getComponent<engine::BoxCollider>()->enabled());
}

// --- Screenshot ------------------------------------------------------------------------------------------

struct NameCase {
    // The times used are exact in binary, so the text in the file name is not blurred by rounding.
    float time;
    const char* file;
};

class ScreenshotName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScreenshotName, HoldsTheGameTimeWithItsFraction) { EXPECT_EQ(Screenshot::FileName(GetParam().time), GetParam().file); }

// The fraction appears just as far as it is needed: 12.5 and 12.75 keep theirs, while 3 and 0 have
// no decimal point at all.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenshotName,
                         ::testing::Values(NameCase{12.5f, "./Screenshot-12.5.png"}, NameCase{12.75f, "./Screenshot-12.75.png"},
                                           NameCase{3.f, "./Screenshot-3.png"}, NameCase{0.f, "./Screenshot-0.png"}));

TEST_F(BehaviourTest, TheHotKeyAsksForOneCaptureInTheFrameItGoesDown) {
    scene(R"({"name": "Shots", "components": [{"type": "Screenshot"}]})");
    // Taking the requests also empties the queue, so captures asked for earlier in the process are
    // not counted here.
    engine::takeScreenCaptureRequests();
    frames(3);
    frameWithInput([] { engine::input().pushKey("t"); });
    // The name must be worked out now, while the clock still shows the frame the key went down in;
    // after the next frames the time would be different.
    const std::string expected = Screenshot::FileName(engine::time().time());
    // The key is not released, so these frames show that holding it down asks for nothing more.
    frames(2);
    const std::vector<std::string> asked = engine::takeScreenCaptureRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], expected);
    frameWithInput([] { engine::input().pushKey("Space"); });
    EXPECT_TRUE(engine::takeScreenCaptureRequests().empty()) << "another key";
}

// --- TriggerSender ---------------------------------------------------------------------------------------

struct Receiver : engine::Component, ITriggerSender3D, ITriggerSender2D {
    // Entries keep their order of arrival, and the prefix tells which of the two overloads was
    // called.
    std::vector<std::string> heard;
    void Trigger(engine::Collider& other) override { heard.push_back("3D " + other.object().name); }
    void Trigger(engine::Collider2D& other) override { heard.push_back("2D " + other.object().name); }
};

TEST_F(BehaviourTest, TriggerSenderPassesWhatEntersToTheReceiverTheSceneNames) {
    // The type must be registered before the scene is loaded, because the scene refers to it by
    // this name.
    engine::types().component<Receiver>("TestTriggerReceiver");
    scene(R"({"name": "Receiver", "components": [{"type": "TestTriggerReceiver"}]},
             {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true},
                                            {"type": "Collider2D", "isTrigger": true},
                                            {"type": "TriggerSender", "TargetToSent3D": "Receiver", "TargetToSent2D": "Receiver"}]},
             {"name": "Silent", "position": [50, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TriggerSender"}]},
             {"name": "Ball", "position": [0, 5, 0], "components": [{"type": "SphereCollider", "radius": 0.2},
                                                                   {"type": "Rigidbody", "useGravity": false}, {"type": "Collider2D"}]})");
    // The ball waits five units above the gate during these frames, outside both triggers.
    frames(2);
    // Moving to the origin puts the ball inside the gate, whose 3D and 2D colliders share one
    // object.
    object("Ball").transform().setPosition({0.f, 0.f, 0.f});
    frames(3);
    // The second trigger has a sender without targets, so entering it must add nothing. Leaving
    // the gate must add nothing either.
    object("Ball").transform().setPosition({50.f, 0.f, 0.f});
    frames(3);
    // The exact list shows one message of each kind although the ball stayed inside for several
    // frames, with the 3D one first.
    EXPECT_EQ(object("Receiver").getComponent<Receiver>()->heard, (std::vector<std::string>{"3D Ball", "2D Ball"}));
}

TEST_F(BehaviourTest, ATargetWithoutTheInterfaceIsRefusedByName) {
    try {
        scene(R"({"name": "Plain", "components": [{"type": "BoxCollider"}]},
                 {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TriggerSender", "TargetToSent3D": "Plain"}]})");
        // Reached only if the load succeeds, which fails the test. FAIL also returns, so nothing
        // after it runs.
        FAIL() << "loaded";
    } catch (const engine::LoadError& e) {
        // Matching a part of the text pins the field and the object the message must name, and
        // leaves the wording around them free.
        EXPECT_NE(std::string(e.what()).find("TargetToSent3D: object \"Plain\" has no component that can receive it"), std::string::npos)
            << e.what();
    }
}

// --- ExampleUseof_MeshColliderPeMaterial -------------------------------------------------------------------

TEST_F(BehaviourTest, APressLogsTheNameOfWhatTheCameraRayHits) {
    scene(R"({"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
             {"name": "Crate", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
             {"name": "Left Crate", "position": [-6, 0, 10], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
             {"name": "Logger", "components": [{"type": "ExampleUseof_MeshColliderPeMaterial"}]})");
    frames(2);
    // The middle of the screen gives a ray straight along the camera's view, into the crate ten
    // units ahead.
    const engine::Vector2 centre = engine::input().screenSize() * 0.5f;
    frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Down, centre); });
    EXPECT_TRUE(logged("Crate"));
    // The pointer is released so that the next Down counts as a new press.
    frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Up, centre); });
    // Left of centre by the screen's share of the field of view: (-6, 0, 10) at tan = 0.6.
    const float tanHalf = std::tan(30.f * engine::kDegToRad);
    const engine::Vector2 size = engine::input().screenSize();
    // The half width of the view has the tangent tanHalf times the aspect ratio, and dividing 0.6
    // by it gives the share of the half screen to move left. On a screen of 1920 by 1080, for
    // example, that is 0.6 / (0.577 * 1.778) = 0.585, so x = 0.415 * 960, about 399.
    const float x = (1.f - 0.6f / (tanHalf * size.x / size.y)) * size.x * 0.5f;
    frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Down, {x, centre.y}); });
    EXPECT_TRUE(logged("Left Crate"));
    // Counted after both hits, so that the comparison at the end covers just the release and the
    // press in the corner.
    const size_t lines = logLines().size();
    frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Up, {0.f, 0.f}); });
    // The corner ray passes both crates by, so the press happens but has nothing to name.
    frameWithInput([&] { engine::input().pushPointer(engine::PointerEvent::Type::Down, {0.f, 0.f}); });
    EXPECT_EQ(logLines().size(), lines) << "a press on nothing logs nothing";
}

}  // namespace
