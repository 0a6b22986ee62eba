// Camera switching: the switch requests rewrite the virtual cameras' priorities and aims, and the brain
// on the rendering camera makes the highest-priority active one live, blends to it and traces each change.
#include "../LevelKit.hpp"

#include "engine/render/CameraBrain.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "game/core/Components.hpp"
#include "game/effects/SwitchCameraSystem.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace Quorvik;
using engine::Vector3;

namespace {

// The rendering camera with its brain, two aim points, two active virtual cameras and one on an
// inactive object. Cam A aims at Target 1 from the start.
const char* kViews = R"({"objects": [
 {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -3], "rotation": [24, 0, 0],
  "components": [{"type": "Camera", "fieldOfView": 64}, {"type": "CameraBrain"}]},
 {"name": "Target 1", "position": [0, 0, 5]},
 {"name": "Target 2", "position": [3, 1, 6]},
 {"name": "Cam A", "position": [-4, 3, 0],
  "components": [{"type": "VirtualCamera", "priority": 5, "lookAt": "Target 1", "fieldOfView": 40,
                  "blendTime": 0.5, "blendCurve": "Linear"}]},
 {"name": "Cam B", "position": [4, 3, 0], "rotation": [10, -30, 0],
  "components": [{"type": "VirtualCamera", "priority": 7, "blendTime": 0.5, "blendCurve": "Linear"}]},
 {"name": "Holder", "active": false,
  "children": [{"name": "Cam Off", "components": [{"type": "VirtualCamera", "priority": 9}]}]}
]})";

// The aiming view of a level: the camera and its brain, no virtual camera switched on yet.
const char* kAimingView = R"({"objects": [
 {"name": "Main Camera", "tag": "MainCamera", "position": [0.25, 3.9, -3.2], "rotation": [24, 0.5, 0],
  "components": [{"type": "Camera", "fieldOfView": 64}, {"type": "CameraBrain"}]},
 {"name": "Focus", "position": [0, 1, 6]},
 {"name": "Win", "active": false,
  "children": [{"name": "Win View", "position": [3, 5, 0],
                "components": [{"type": "VirtualCamera", "priority": 20, "lookAt": "Focus", "fieldOfView": 50,
                                "blendTime": 1.0, "blendCurve": "Linear"}]}]},
 {"name": "Close", "active": false,
  "children": [{"name": "Close View", "position": [0, 2, 2],
                "components": [{"type": "VirtualCamera", "priority": 20, "blendTime": 0.25}]}]}
]})";

// Loads small scenes and steps them frame by frame, while trace_ collects the camera changes that
// the brain reports.
class CameraSwitching : public ::testing::Test, public test::GameFixture {
protected:
    // Runs one frame after the load so that the brain has made its first choice. In kViews that is
    // Cam B, with priority 7 against 5, and it is already the first line of the trace.
    void open(const char* scene) {
        write("scenes/Views.json", scene);
        load("Views");
        frames(1);
    }
    // Dereferences without a check, so the path must name an object that has a VirtualCamera. A
    // path such as Holder/Cam Off also reaches an object that is inactive.
    engine::VirtualCamera& camera(const std::string& path) const {
        return *object(path).getComponent<engine::VirtualCamera>();
    }
    engine::CameraBrain& brain() const { return *object("Main Camera").getComponent<engine::CameraBrain>(); }
    engine::Camera& mainCamera() const { return *object("Main Camera").getComponent<engine::Camera>(); }
    // Reduces the trace to the names in its camera lines, so a test can compare the whole sequence
    // of changes at once.
    std::vector<std::string> cameraTrace() const {
        std::vector<std::string> names;
        for (const test::Json& line : trace_.ofType("camera")) names.push_back(line["name"].get<std::string>());
        return names;
    }

    // Members are constructed before a test body runs, so the trace is listening before any scene
    // is loaded and the first change is not missed.
    test::TraceLog trace_;
};

// --- the switch requests --------------------------------------------------------------------------

struct Request {
    std::string camera;  // object path of the target camera; empty: none set
    std::string lookAt;  // empty: none set
};
// One table row: the requests and the state expected after a single run. A camera left out of
// priorities or aims is not checked.
struct SwitchCase {
    std::string name;
    std::vector<Request> requests;  // raised together, handled in one run
    std::map<std::string, int> priorities;
    std::map<std::string, std::string> aims;  // camera -> look-at object ("" for none)
    std::string live;  // the brain's live camera one frame later
    // Each refused request must write exactly one log line.
    int refusals = 0;
};

// GoogleTest finds this function through the namespace of SwitchCase, so it must stay in the same
// one. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// CameraSwitching already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class SwitchCameraRequests : public CameraSwitching, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchCameraRequests, PrioritiesAndAimsAfterOneRun) {
    const SwitchCase& c = GetParam();
    open(kViews);
    // A world of its own, holding nothing but the requests, with the switch as the only system.
    // The cameras still come from the loaded scene.
    engine::ecs::World world;
    engine::ecs::SystemGroup group(world);
    group.add<SwitchCameraSystem>();
    group.init();

    std::vector<engine::ecs::Entity> events;
    for (const Request& r : c.requests) {
        // One entity per request, created in table order, so that several requests wait side by
        // side for the same run.
        engine::ecs::Entity e = world.newEntity();
        SwitchCameraEvent& event = e.get<SwitchCameraEvent>();
        // An empty name leaves the pointer as the event starts out, which is how the refusal rows
        // raise a request without a camera.
        if (!r.camera.empty()) event.TargetCamera = &camera(r.camera);
        if (!r.lookAt.empty()) event.LookAt = &object(r.lookAt).transform();
        events.push_back(e);
    }
    // Loading the scene may have logged lines already, so only those added after this point count
    // as refusals.
    const size_t logBefore = logLines().size();
    group.run();

    // Checked before the next frame, so these values are the work of the switch system alone.
    for (const auto& [path, priority] : c.priorities) EXPECT_EQ(camera(path).priority, priority) << path;
    for (const auto& [path, aim] : c.aims) {
        // An empty aim means that the camera must have no look-at target, which is different from
        // leaving the camera out of the map.
        engine::Transform* expected = aim.empty() ? nullptr : &object(aim).transform();
        EXPECT_EQ(camera(path).getLookAt(), expected) << path;
    }
    const std::vector<std::string> logged(logLines().begin() + std::ptrdiff_t(logBefore), logLines().end());
    EXPECT_EQ(logged.size(), size_t(c.refusals));
    for (const std::string& line : logged) EXPECT_EQ(line, "SwitchCameraSystem: a SwitchCameraEvent without a TargetCamera is ignored");
    for (const engine::ecs::Entity& e : events) EXPECT_FALSE(e.isAlive()) << "every handled event entity is gone";
    // The world held only the request entities, so zero shows that refused requests are cleared as
    // well as handled ones.
    EXPECT_EQ(world.aliveCount(), 0u);
    // The system only changes priorities and aims; the brain needs a frame to act on them.
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &camera(c.live));
}

// An accepted request leaves the active virtual cameras at 0 and its own target at 1. Asking for
// Cam A and then Cam B first gives A 1 and B 0, then A 0 and B 1, so the later one wins. Cam Off
// sits on an inactive object and keeps its 9 unless it is the target itself. A refused request
// leaves the authored 5, 7 and 9 as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchCameraRequests,
    ::testing::Values(
        SwitchCase{"OneRequestRaisesItsCameraAboveTheRest",
                   {{"Cam A", ""}},
                   {{"Cam A", 1}, {"Cam B", 0}, {"Holder/Cam Off", 9}},
                   {{"Cam A", "Target 1"}, {"Cam B", ""}},
                   "Cam A"},
        SwitchCase{"TwoRequestsInOneRunTheLaterEndsLive",
                   {{"Cam A", ""}, {"Cam B", ""}},
                   {{"Cam A", 0}, {"Cam B", 1}, {"Holder/Cam Off", 9}},
                   {},
                   "Cam B"},
        SwitchCase{"ALookAtReaimsOnlyItsCamera",
                   {{"Cam B", "Target 2"}},
                   {{"Cam A", 0}, {"Cam B", 1}},
                   {{"Cam A", "Target 1"}, {"Cam B", "Target 2"}},
                   "Cam B"},
        SwitchCase{"WithoutLookAtTheCameraKeepsItsAim",
                   {{"Cam A", "Target 2"}, {"Cam A", ""}},
                   {{"Cam A", 1}, {"Cam B", 0}},
                   {{"Cam A", "Target 2"}},
                   "Cam A"},
        // Cam A and Cam B tie at 0; Cam B was switched on last.
        SwitchCase{"ACameraOnAnInactiveObjectIsRaisedButTheSearchSkipsIt",
                   {{"Holder/Cam Off", ""}},
                   {{"Cam A", 0}, {"Cam B", 0}, {"Holder/Cam Off", 1}},
                   {},
                   "Cam B"},
        SwitchCase{"WithoutATargetCameraTheRequestIsRefusedAndNothingChanges",
                   {{"", "Target 2"}},
                   {{"Cam A", 5}, {"Cam B", 7}, {"Holder/Cam Off", 9}},
                   {{"Cam A", "Target 1"}, {"Cam B", ""}},
                   "Cam B",
                   1},
        SwitchCase{"ARefusedRequestDoesNotStopTheNext",
                   {{"", ""}, {"Cam A", "Target 2"}, {"", ""}},
                   {{"Cam A", 1}, {"Cam B", 0}},
                   {{"Cam A", "Target 2"}},
                   "Cam A",
                   2}),
    [](const ::testing::TestParamInfo<SwitchCase>& row) { return row.param.name; });

TEST_F(CameraSwitching, ARaisedCameraOnAnInactiveObjectGoesLiveWhenItsObjectIsActivated) {
    open(kViews);
    engine::ecs::World world;
    engine::ecs::SystemGroup group(world);
    group.add<SwitchCameraSystem>();
    group.init();
    // Sets Cam Off to 1 and the two active cameras to 0. Its priority is now the highest, but it
    // cannot be chosen while Holder is inactive.
    world.newEntity().get<SwitchCameraEvent>().TargetCamera = &camera("Holder/Cam Off");
    group.run();
    frames(1);
    EXPECT_NE(brain().liveCamera(), &camera("Holder/Cam Off")) << "not live while its object is inactive";
    // No new request is needed: the priority set earlier is still 1, so the next frame finds Cam
    // Off above the two cameras at 0.
    object("Holder").setActive(true);
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &camera("Holder/Cam Off"));
    // Cam B stayed live through the tie at 0, so that step added no line to the trace.
    EXPECT_EQ(cameraTrace(), (std::vector<std::string>{"Cam B", "Cam Off"}));
}

TEST_F(CameraSwitching, TheLevelPipelineDoesNotRunTheSwitch) {
    test::writeLevelKit(*this);
    test::writeLevel(*this, "Plain", 1, {});
    load("Plain");
    frames(1);
    // The game's own update group does not contain the switch system, which is why the request
    // tests above build a group for it.
    EXPECT_EQ(test::gameOf(*this)._systems->find<SwitchCameraSystem>(), nullptr);
}

// --- the brain ------------------------------------------------------------------------------------

TEST_F(CameraSwitching, WithoutAVirtualCameraTheAuthoredViewStaysExactlyAndNothingIsTraced) {
    // Both virtual cameras of this scene sit under inactive parents, so the brain has no
    // candidate.
    open(kAimingView);
    const engine::Transform& t = object("Main Camera").transform();
    // Copied by value, since t refers to the live transform. The comparison after 30 frames is
    // exact, so even a small drift from writing the view back each frame would fail it.
    const Vector3 position = t.localPosition();
    const engine::Quaternion rotation = t.localRotation();
    frames(30);
    EXPECT_EQ(brain().liveCamera(), nullptr);
    EXPECT_EQ(t.localPosition(), position);
    EXPECT_EQ(t.localRotation(), rotation);
    EXPECT_EQ(mainCamera().fieldOfView, 64.f);
    EXPECT_TRUE(cameraTrace().empty());
}

TEST_F(CameraSwitching, TheHighestPriorityIsLiveATieGoesToTheLatestSwitchedOn) {
    open(kViews);
    EXPECT_EQ(brain().liveCamera(), &camera("Cam B"));
    // 8 against the 7 of Cam B. Changing the field is enough, because the brain compares
    // priorities again in the next frame.
    camera("Cam A").priority = 8;
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &camera("Cam A"));
    camera("Cam B").priority = 8;  // a tie: A was switched on before B
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &camera("Cam B"));
    // No frame runs between the two calls, so the brain never sees Cam A missing. Only the
    // switch-on order changes, which decides the tie at 8.
    object("Cam A").setActive(false);
    object("Cam A").setActive(true);  // switched on again: now the latest
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &camera("Cam A"));
    // Disables the component and leaves the object active, a different way out of the choice than
    // setActive.
    camera("Cam A").setEnabled(false);
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &camera("Cam B")) << "a disabled camera is not a candidate";
    frames(5);
    // One line per change, none for the frames in between.
    EXPECT_EQ(cameraTrace(), (std::vector<std::string>{"Cam B", "Cam A", "Cam B", "Cam A", "Cam B"}));
}

TEST_F(CameraSwitching, TheCameraBlendsToTheLiveViewOverItsBlendTime) {
    open(kAimingView);
    const engine::Transform& t = object("Main Camera").transform();
    // Stored by value before the switch, as the start point from which the halfway position is
    // worked out.
    const Vector3 start = t.position();
    object("Win").setActive(true);
    // The pose comes from the virtual camera itself, so it is the end of the blend and does not
    // depend on how far the rendering camera has moved.
    const engine::CameraPose target = camera("Win/Win View").pose();
    // Half of the 1 s linear blend: 30 frames of 1/60 real seconds.
    frames(30);
    EXPECT_TRUE(brain().blending());
    EXPECT_LT(glm::distance(t.position(), glm::mix(start, target.position, 0.5f)), 1e-3f);
    // Halfway between the authored 64 and the view's 50: (64 + 50) / 2 = 57.
    EXPECT_NEAR(mainCamera().fieldOfView, 57.f, 1e-3f);
    // 30 + 31 = 61 frames, one more than the 60 that fill the 1 s blend, so rounding in the summed
    // frame times cannot leave it just short of the end.
    frames(31);
    EXPECT_FALSE(brain().blending());
    EXPECT_LT(glm::distance(t.position(), target.position), 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_LT(1.f - std::abs(glm::dot(t.rotation(), target.rotation)), 1e-6f);
    EXPECT_FLOAT_EQ(mainCamera().fieldOfView, 50.f);
    // It faces its look-at target.
    EXPECT_GT(glm::dot(t.forward(), glm::normalize(object("Focus").transform().position() - t.position())), 0.9999f);
    EXPECT_EQ(cameraTrace(), (std::vector<std::string>{"Win View"}));
}

TEST_F(CameraSwitching, WhenTheLastVirtualCameraGoesTheCameraReturnsExactlyToItsOwnView) {
    open(kAimingView);
    const engine::Transform& t = object("Main Camera").transform();
    const Vector3 position = t.localPosition();
    const engine::Quaternion rotation = t.localRotation();
    // Starts the 1 s blend to Win View; the 20 frames that follow cover about a third of it.
    object("Win").setActive(true);
    frames(20);
    // A second view interrupts the blend; the camera carries on from where it is, without a jump.
    object("Close").setActive(true);
    // Close View has the same priority of 20 and was switched on later, so it wins the tie. The
    // position is taken before the brain reacts, to measure the first step of the new blend.
    const Vector3 before = t.position();
    frames(1);
    EXPECT_LT(glm::distance(t.position(), before), 0.5f);
    // Half a second, which is longer than the 0.25 s blend of Close View, so the camera has
    // arrived there.
    frames(30);
    // Both views go off before the next frame. With a frame in between, Win View would be the only
    // candidate left and would add a line of its own to the trace.
    object("Close").setActive(false);
    object("Win").setActive(false);
    // 5 frames are about 0.08 s of the 0.25 s way back, so the camera must still be moving.
    frames(5);
    EXPECT_TRUE(brain().blending());
    EXPECT_NE(t.localPosition(), position);
    frames(20);  // past the blend of the camera that left (0.25 s)
    EXPECT_FALSE(brain().blending());
    EXPECT_EQ(t.localPosition(), position);
    // Written back through the transform, which keeps rotations normalised: equal to the last bit or so.
    EXPECT_LT(1.f - std::abs(glm::dot(t.localRotation(), rotation)), 1e-7f);
    EXPECT_EQ(mainCamera().fieldOfView, 64.f);
    // When no virtual camera is left, the trace names the rendering camera's own object.
    EXPECT_EQ(cameraTrace(), (std::vector<std::string>{"Win View", "Close View", "Main Camera"}));
    frames(10);
    // Ten more frames at rest add no line, as only a change is traced.
    EXPECT_EQ(cameraTrace().size(), 3u);
}

TEST_F(CameraSwitching, ADestroyedLiveCameraHandsOverToTheNextOne) {
    open(kViews);
    EXPECT_EQ(brain().liveCamera(), &camera("Cam B"));
    // Destroys the object while its camera is live. The brain must let go of it and choose again
    // in the next frame: Cam A with 5, since Cam Off has 9 but is inactive.
    engine::scenes().destroy(object("Cam B"));
    frames(1);
    EXPECT_EQ(brain().liveCamera(), &camera("Cam A"));
    EXPECT_EQ(cameraTrace(), (std::vector<std::string>{"Cam B", "Cam A"}));
}

TEST_F(CameraSwitching, AFollowingCameraSitsAtItsTargetPlusTheOffset) {
    open(kViews);
    engine::VirtualCamera& a = camera("Cam A");
    a.follow = &object("Target 2").transform();
    a.followOffset = {0.f, 2.f, -3.f};
    const engine::CameraPose pose = a.pose();
    // Target 2 at (3, 1, 6) plus the offset (0, 2, -3) gives (3, 3, 3); Cam A's own position of
    // (-4, 3, 0) plays no part. No frame is run, because pose works the view out when it is
    // called.
    EXPECT_EQ(pose.position, Vector3(3.f, 3.f, 3.f));
    // Following sets only the position. Cam A still looks at Target 1 at (0, 0, 5), and a dot
    // product above 0.9999 allows an error of less than one degree.
    EXPECT_GT(glm::dot(pose.rotation * engine::kForward, glm::normalize(Vector3(0.f, 0.f, 5.f) - pose.position)), 0.9999f);
    a.lookAt = nullptr;
    EXPECT_LT(1.f - std::abs(glm::dot(a.pose().rotation, object("Cam A").transform().rotation())), 1e-7f)
        << "without a look-at target the object's own rotation";
}

TEST_F(CameraSwitching, AnUnknownBlendCurveInASceneFileNamesTheField) {
    write("scenes/Bad.json", R"({"objects": [{"name": "View", "components": [{"type": "VirtualCamera", "blendCurve": "Wobbly"}]}]})");
    try {
        load("Bad");
        // Reached only if load did not throw, so a curve name that is silently accepted fails the
        // test.
        FAIL() << "the scene loaded";
    } catch (const engine::LoadError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("blendCurve"), std::string::npos) << message;
        // The message has to help whoever edits the scene, so it must list valid curve names as
        // well as the field; InOutCubic stands for that list here.
        EXPECT_NE(message.find("InOutCubic"), std::string::npos) << "lists the curves: " << message;
    }
}

}  // namespace
