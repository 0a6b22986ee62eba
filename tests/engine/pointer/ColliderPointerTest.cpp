// Pointer press, enter, exit and release on 3D colliders: which collider the camera's ray meets, the order
// of the callbacks over a drag, the held flag, UI graphics on top, and the camera's rays themselves.
#include "engine/physics/Physics.hpp"
#include "engine/platform/GameLoop.hpp"
#include "engine/platform/Log.hpp"
#include "engine/pointer/Pointer.hpp"
#include "engine/render/SceneRender.hpp"
#include "engine/ui/Ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes down every callback with the object's name and the held flag.
class Recorder : public ColliderPointerReceiver {
public:
    // Has to be set before the first event, since note() writes through it without a null test.
    // The fixture's log outlives the scene objects, because TearDown resets the scenes before the
    // fixture's members are destroyed.
    std::vector<std::string>* log = nullptr;
    void note(const char* what, const ColliderPointerEventData& e) {
        log->push_back(object().name + " " + what + (e.held ? " held" : ""));
    }
    void onColliderPointerDown(const ColliderPointerEventData& e) override { note("down", e); }
    void onColliderPointerEnter(const ColliderPointerEventData& e) override { note("enter", e); }
    void onColliderPointerExit(const ColliderPointerEventData& e) override { note("exit", e); }
    void onColliderPointerUp(const ColliderPointerEventData& e) override { note("up", e); }
};

// Scenes, physics, input and the pointer state are shared by the whole process, so they are reset
// on both sides of a test and nothing hovered or held carries over to the next.
class ColliderPointerTest : public ::testing::Test {
protected:
    static constexpr float kWidth = 1080.f;
    static constexpr float kHeight = 1920.f;

    void SetUp() override {
        setLogToStderr(false);
        scenes().reset();
        physics().reset();
        input().reset();
        time().reset();
        ColliderPointer::reset();
        registerPhysicsTypes();
        registerRenderTypes();
        registerUiTypes();
        input().setScreenSize(int(kWidth), int(kHeight));
        // A camera at the origin looking along +z, as the mini-games' cameras do.
        SceneObject& camera = scenes().createObject("Camera");
        camera.tag = "MainCamera";
        // Measured from bottom to top: the upper edge of the screen is tan 30 = 0.577 units off
        // the axis for each unit of depth.
        camera.addComponent<Camera>().fieldOfView = 60.f;
    }
    void TearDown() override {
        scenes().reset();
        physics().reset();
        input().reset();
        ColliderPointer::reset();
        setLogToStderr(true);
    }

    SceneObject& box(const std::string& name, Vector3 position, bool receiver = true) {
        SceneObject& o = scenes().createObject(name);
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>();
        if (receiver) o.addComponent<Recorder>().log = &log;
        return o;
    }

    // One turn of the game loop. beginFrame comes first, so the events pushed after it belong to
    // the frame that loop.frame then runs. A Down and an Up in one call are both delivered, in
    // that order.
    void frame(std::initializer_list<PointerEvent> events) {
        input().beginFrame();
        for (const PointerEvent& e : events) input().pushPointer(e);
        loop.frame(1.0 / 60.0);
    }

    Vector2 centre() const { return {kWidth / 2.f, kHeight / 2.f}; }

    GameLoop loop;
    std::vector<std::string> log;
};

// At depth 5 a pixel is about 0.003 units, so 30 pixels move the ray 0.09 units and 600 pixels
// 1.8. The box that took the press keeps it: leaving gives a held exit, and the up still goes to
// it from 700 pixels away, with the flag already cleared.
TEST_F(ColliderPointerTest, ADragOffABoxGivesDownThenExitWhileHeldThenUpWhereverTheReleaseIs) {
    box("Ball", {0.f, 0.f, 5.f});
    frame({{PointerEvent::Type::Down, centre()}});
    frame({{PointerEvent::Type::Move, centre() + Vector2{0.f, 30.f}}});  // still over the box
    frame({{PointerEvent::Type::Move, centre() + Vector2{0.f, 600.f}}});  // off it
    frame({{PointerEvent::Type::Up, centre() + Vector2{0.f, 700.f}}});
    const std::vector<std::string> expected{"Ball enter", "Ball down held", "Ball exit held", "Ball up"};
    EXPECT_EQ(log, expected);
}

TEST_F(ColliderPointerTest, TheNearestColliderOnTheRayTakesThePressAndAChildColliderReportsToItsReceivingParent) {
    box("Near", {0.f, 0.f, 4.f});
    box("Far", {0.f, 0.f, 8.f});
    SceneObject& parent = scenes().createObject("Parent");
    parent.transform().setPosition({3.f, 0.f, 6.f});
    parent.addComponent<Recorder>().log = &log;
    SceneObject& child = scenes().createObject("Child", &parent.transform());
    child.addComponent<BoxCollider>();
    frame({{PointerEvent::Type::Down, centre()}, {PointerEvent::Type::Up, centre()}});
    // The parent at x = 3, z = 6 shows to the right of the centre.
    const CameraRay ray{Vector3{0.f}, glm::normalize(Vector3{3.f, 0.f, 6.f})};
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 onScreen = ray.direction / ray.direction.z;
    const float tanHalf = std::tan(glm::radians(30.f));
    // Projects the direction by hand: 3 / 6 = 0.5, divided by 0.577 * 0.5625, is 1.54, which gives
    // x of about 1371. That lies past the right edge at 1080, so the test counts on positions
    // outside the screen still casting a ray.
    const Vector2 point{(onScreen.x / (tanHalf * kWidth / kHeight) + 1.f) * 0.5f * kWidth, kHeight / 2.f};
    frame({{PointerEvent::Type::Down, point}, {PointerEvent::Type::Up, point}});
    // A release does not end the hover: Near gets its exit only when the pointer turns up over the
    // parent's collider, and before the parent's enter. Far has a recorder too, so its absence
    // shows that the ray stopped at Near.
    const std::vector<std::string> expected{"Near enter", "Near down held", "Near up",
                                            "Near exit", "Parent enter", "Parent down held", "Parent up"};
    EXPECT_EQ(log, expected);
}

TEST_F(ColliderPointerTest, APutDownElsewhereLeavesTheOldBoxUnheld) {
    box("Ball", {0.f, 0.f, 5.f});
    frame({{PointerEvent::Type::Down, centre()}});
    frame({{PointerEvent::Type::Up, centre()}});
    log.clear();
    frame({{PointerEvent::Type::Down, {100.f, 100.f}}});
    // The exit is not held although the pointer goes down in the same frame: the flag is about the
    // press this box took, and that one has ended.
    const std::vector<std::string> expected{"Ball exit"};
    EXPECT_EQ(log, expected);
}

TEST_F(ColliderPointerTest, AUiGraphicOverTheColliderTakesThePress) {
    box("Ball", {0.f, 0.f, 5.f});
    SceneObject& canvas = scenes().createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& panel = createUiObject("Panel", &canvas);
    UiRect& r = *panel.getComponent<UiRect>();
    r.setAnchors({0.f, 0.f}, {1.f, 1.f});
    r.setSizeDelta({0.f, 0.f});
    panel.addComponent<Image>();
    frame({{PointerEvent::Type::Down, centre()}, {PointerEvent::Type::Up, centre()}});
    EXPECT_TRUE(log.empty());
    // Hidden, it lets the pointer through.
    panel.setActive(false);
    frame({{PointerEvent::Type::Down, centre()}});
    // The enter and the down; the covered press above gave neither.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ColliderPointerTest, CameraRaysAndWorldPointsAgreeWithTheProjection) {
    SceneObject& o = Camera::main()->object();
    o.transform().setPosition({1.f, 2.f, -3.f});
    // Moved and turned on two axes, so that a mistake in applying the camera's pose shows, as it
    // would not at the origin.
    o.transform().setRotation(euler(20.f, 30.f, 0.f));
    const Camera& camera = *Camera::main();
    const Vector2 size{kWidth, kHeight};
    const CameraRay centreRay = camera.screenPointToRay(centre(), size);
    EXPECT_NEAR(glm::length(centreRay.direction - o.transform().forward()), 0.f, 1e-5f);
    // A corner's world point at depth 4 lies on that corner's ray, 4 units along the view axis.
    const Vector2 corner{kWidth, kHeight};
    // Depth counts along the view axis, not along the ray: at this corner a depth of 4 is about
    // 4.8 units from the camera.
    const Vector3 point = camera.screenToWorldPoint(corner, 4.f, size);
    const CameraRay ray = camera.screenPointToRay(corner, size);
    const Vector3 along = point - o.transform().position();
    EXPECT_NEAR(glm::dot(along, o.transform().forward()), 4.f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::cross(glm::normalize(along), ray.direction)), 0.f, 1e-5f);
    // The top-right corner is up and to the right of the view axis by the field of view.
    const Vector3 local = glm::inverse(o.transform().rotation()) * along;
    // The field of view is vertical, so height over depth is tan 30 = 0.577, and width over depth
    // is that times 1080 / 1920, about 0.325.
    EXPECT_NEAR(local.y / local.z, std::tan(glm::radians(30.f)), 1e-4f);
    EXPECT_NEAR(local.x / local.z, std::tan(glm::radians(30.f)) * kWidth / kHeight, 1e-4f);
}

}  // namespace
