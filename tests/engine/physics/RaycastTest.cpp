// Ray casts: the closest hit's point, normal, collider and distance; misses; triggers; layer masks.
#include "PhysicsFixture.hpp"

namespace quorvik_test {
namespace {

// Compares each component on its own, so a failure shows which axis is off.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 2e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One ray and the hit it should give on the box that the test builds, which covers x -1 to 1, y 0
// to 2 and z 4 to 6.
struct BoxRay {
    const char* name;
    Vector3 origin, direction;
    Vector3 point, normal;
};

class RayOnBox : public PhysicsTest, public ::testing::WithParamInterface<BoxRay> {};

TEST_P(RayOnBox, HitsTheNearFaceWithItsOutwardNormal) {
    const BoxRay& c = GetParam();
    BoxCollider& target = box("Box", {0.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
    const auto hit = physics().raycast(c.origin, c.direction, 100.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &target);
    expectNear(hit->point, c.point);
    expectNear(hit->normal, c.normal);
    // The expected distance comes from the two points, not from the direction's length: the "back"
    // ray runs from z = 20 to z = 6 and must report 14, though its direction is 3 long.
    EXPECT_NEAR(hit->distance, glm::length(c.point - c.origin), 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, RayOnBox,
    ::testing::Values(BoxRay{"front", {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 1.f, 4.f}, {0.f, 0.f, -1.f}},
                      BoxRay{"top", {0.5f, 10.f, 5.2f}, {0.f, -1.f, 0.f}, {0.5f, 2.f, 5.2f}, {0.f, 1.f, 0.f}},
                      BoxRay{"side", {-7.f, 1.5f, 4.5f}, {1.f, 0.f, 0.f}, {-1.f, 1.5f, 4.5f}, {-1.f, 0.f, 0.f}},
                      // an unnormalised direction still measures distance in world units
                      BoxRay{"back", {0.f, 1.f, 20.f}, {0.f, 0.f, -3.f}, {0.f, 1.f, 6.f}, {0.f, 0.f, 1.f}}),
    [](const auto& row) { return std::string(row.param.name); });

// The normal must turn with the box. The ray comes down over the centre, where the half thickness
// of 0.05, measured along the tilted normal, becomes 0.05 / cos 30 = 0.058 when measured straight
// up.
TEST_F(PhysicsTest, RayOnATiltedSlopeReturnsTheSlopesNormal) {
    const Quaternion tilt = euler(0.f, 0.f, 30.f);
    BoxCollider& slope = box("Slope", {0.f, 0.f, 0.f}, {4.f, 0.1f, 4.f}, tilt);
    const auto hit = physics().raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &slope);
    expectNear(hit->normal, tilt * kUp);
    EXPECT_NEAR(hit->point.y, 0.05f / std::cos(30.f * kDegToRad), 2e-3f);
}

// Four ways to miss: pointing away from the box, stopping at 3.9 when the near face is at 4,
// passing at y = 5 over a top at y = 2, and having no direction at all.
TEST_F(PhysicsTest, RayThatMissesOrFallsShortHitsNothing) {
    box("Box", {0.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
    EXPECT_FALSE(physics().raycast({0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, 100.f).has_value());
    EXPECT_FALSE(physics().raycast({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 3.9f).has_value());
    EXPECT_FALSE(physics().raycast({0.f, 5.f, 0.f}, {0.f, 0.f, 1.f}, 100.f).has_value());
    EXPECT_FALSE(physics().raycast({0.f, 1.f, 0.f}, Vector3{0.f}, 100.f).has_value()) << "no direction, no ray";
}

// The nearest box is created second of three, so returning the first or the last one made would
// fail. Its near face is at 5 - 0.5 = 4.5.
TEST_F(PhysicsTest, RayReturnsTheClosestOfSeveralHits) {
    box("Far", {0.f, 0.f, 10.f}, Vector3{1.f});
    BoxCollider& near = box("Near", {0.f, 0.f, 5.f}, Vector3{1.f});
    box("Farther", {0.f, 0.f, 15.f}, Vector3{1.f});
    const auto hit = physics().raycast(Vector3{0.f}, kForward);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &near);
    EXPECT_NEAR(hit->distance, 4.5f, 2e-3f);
}

TEST_F(PhysicsTest, RayHitsTriggersUnlessAskedNotTo) {
    BoxCollider& wall = box("Wall", {0.f, 0.f, 10.f}, Vector3{1.f});
    BoxCollider& hoop = box("Hoop", {0.f, 0.f, 5.f}, Vector3{1.f});
    hoop.setIsTrigger(true);
    const auto byDefault = physics().raycast(Vector3{0.f}, kForward);
    ASSERT_TRUE(byDefault.has_value());
    EXPECT_EQ(byDefault->collider, &hoop);
    // With the last argument false the ray goes through the hoop and reaches the wall behind it.
    const auto solidOnly = physics().raycast(Vector3{0.f}, kForward, 100.f, kAllLayers, false);
    ASSERT_TRUE(solidOnly.has_value());
    EXPECT_EQ(solidOnly->collider, &wall);
}

// The mask has one bit per layer, and a collider is seen only when its layer's bit is set. A
// masked-out screen does not block the ray to the wall behind it.
TEST_F(PhysicsTest, RayLayerMaskSkipsOtherLayers) {
    BoxCollider& wall = box("Wall", {0.f, 0.f, 10.f}, Vector3{1.f});
    BoxCollider& screen = box("Screen", {0.f, 0.f, 5.f}, Vector3{1.f});
    screen.object().layer = 8;
    physics().setLayerCollision(8, 0, false);  // the collision matrix does not change what rays see
    EXPECT_EQ(physics().raycast(Vector3{0.f}, kForward)->collider, &screen);
    EXPECT_EQ(physics().raycast(Vector3{0.f}, kForward, 100.f, ~(1u << 8))->collider, &wall);
    EXPECT_EQ(physics().raycast(Vector3{0.f}, kForward, 100.f, 1u << 8)->collider, &screen);
    // Neither box is on layer 3, so the ray goes through both.
    EXPECT_FALSE(physics().raycast(Vector3{0.f}, kForward, 100.f, 1u << 3).has_value());
}

// A ray must see the scene as it is now, not as the last step left it. No step runs between the
// moves and the cast.
TEST_F(PhysicsTest, RaySeesBodiesAndObjectsMovedSinceTheLastStep) {
    BoxCollider& wall = box("Wall", {0.f, 0.f, 10.f}, Vector3{1.f});
    Rigidbody& b = ball("Ball", {0.f, 0.f, 30.f}, 0.5f);
    b.setUseGravity(false);
    step();
    // With stale positions the ray would meet the wall at 9.5 instead of the ball at 8 - 0.5 =
    // 7.5.
    wall.transform().setPosition({0.f, 0.f, 20.f});
    b.transform().setPosition({0.f, 0.f, 8.f});  // moved by code, not yet stepped
    const auto hit = physics().raycast(Vector3{0.f}, kForward);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, b.object().getComponent<SphereCollider>());
    EXPECT_EQ(hit->rigidbody(), &b);
    EXPECT_NEAR(hit->distance, 7.5f, 2e-3f);
    // Switching the object off also counts at once: the ray goes on to the wall at its new place.
    b.object().setActive(false);
    EXPECT_EQ(physics().raycast(Vector3{0.f}, kForward)->collider, &wall);
}

// Scale applies to the collider's centre as well as its size. The centre lies at 10 + 1 * 3 = 13
// and the half depth is 1.5, so the near face is at 11.5, for the ray and for bounds() alike.
TEST_F(PhysicsTest, RayMeetsScaledAndOffsetColliders) {
    SceneObject& o = make("Crate", {0.f, 0.f, 10.f});
    o.transform().setLocalScale({2.f, 2.f, 3.f});
    auto& c = o.addComponent<BoxCollider>();
    c.setCenter({0.f, 0.f, 1.f});  // in the object's space: 3 units along z in the world
    const auto hit = physics().raycast(Vector3{0.f}, kForward);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 10.f + 3.f - 1.5f, 2e-3f);
    const Bounds b = c.bounds();
    EXPECT_NEAR(b.min().z, 11.5f, 1e-4f);
    EXPECT_NEAR(b.max().x, 1.f, 1e-4f);
}

// Both colliders belong to one body on their parent, yet a hit must name the child's own collider,
// and the mask must go by the child's own layer.
TEST_F(PhysicsTest, RayHitsTheRightPartOfACompound) {
    SceneObject& body = make("Body", {0.f, 0.f, 10.f});
    body.addComponent<Rigidbody>().setUseGravity(false);
    SceneObject& front = make("Front", {0.f, 0.f, -2.f}, identityRotation(), &body);
    auto& frontCollider = front.addComponent<BoxCollider>();
    SceneObject& top = make("Top", {0.f, 3.f, 0.f}, identityRotation(), &body);
    auto& topCollider = top.addComponent<BoxCollider>();
    top.layer = 5;
    EXPECT_EQ(physics().raycast(Vector3{0.f}, kForward)->collider, &frontCollider);
    EXPECT_EQ(physics().raycast({0.f, 3.f, 0.f}, kForward)->collider, &topCollider);
    // At y = 3 the ray passes above the front box, so once the top one is masked out nothing is
    // left to hit.
    EXPECT_FALSE(physics().raycast({0.f, 3.f, 0.f}, kForward, 100.f, ~(1u << 5)).has_value());
}

}  // namespace
}  // namespace quorvik_test
