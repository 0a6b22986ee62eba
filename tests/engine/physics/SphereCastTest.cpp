// Sphere casts: what a ball of a given size meets on its way, where a ray along its centre would pass
// by; the touching point on the surface, the centre's travel, triggers, layers and the ignored thrower.
#include "PhysicsFixture.hpp"

namespace quorvik_test {
namespace {

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 5e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A 2 m box centred at (0, 1, 5) (its faces at z 4 and 6, x -1 and 1, y 0 and 2), swept by a sphere of
// 0.25 m from z = 0 toward +z at a sideways offset from the box's right face.
struct Graze {
    const char* name;
    float x;         // the centre's line, beside the face at x = 1
    bool rayHits;    // a thin ray along the centre
    bool sweepHits;  // the sphere
    Vector3 point;   // where the sphere touches the box
    float travel;    // the centre's distance to that touch
    Vector3 normal;  // from the touching point toward the centre
};

// Bullet's sweep closes in on a touch to within a few centimetres at an edge (on a face it is exact).
constexpr float kSweepTolerance = 0.03f;

class SphereGrazingABox : public PhysicsTest, public ::testing::WithParamInterface<Graze> {};

TEST_P(SphereGrazingABox, MeetsWhatItsSideTouches) {
    const Graze& c = GetParam();
    BoxCollider& target = box("Box", {0.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
    const Vector3 origin{c.x, 1.f, 0.f};
    EXPECT_EQ(physics().raycast(origin, kForward, 20.f).has_value(), c.rayHits);
    const auto hit = physics().sphereCast(origin, 0.25f, kForward, 20.f);
    ASSERT_EQ(hit.has_value(), c.sweepHits);
    if (!hit) return;
    EXPECT_EQ(hit->collider, &target);
    expectNear(hit->point, c.point, kSweepTolerance);
    EXPECT_NEAR(hit->distance, c.travel, kSweepTolerance);
    expectNear(hit->normal, c.normal, kSweepTolerance * 2.f);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, SphereGrazingABox,
    ::testing::Values(Graze{"headOn", 0.f, true, true, {0.f, 1.f, 4.f}, 3.75f, {0.f, 0.f, -1.f}},
                      Graze{"insideTheFace", 0.9f, true, true, {0.9f, 1.f, 4.f}, 3.75f, {0.f, 0.f, -1.f}},
                      // the centre passes 0.2 m beside the face: the ray misses, the ball's side hits the edge
                      Graze{"sideOnTheEdge", 1.2f, false, true, {1.f, 1.f, 4.f}, 3.85f, {0.8f, 0.f, -0.6f}},
                      Graze{"clearOfTheEdge", 1.3f, false, false, {}, 0.f, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PhysicsTest, SphereCastStopsAtItsLengthAndNeedsADirection) {
    box("Box", {0.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
    EXPECT_FALSE(physics().sphereCast({0.f, 1.f, 0.f}, 0.25f, kForward, 3.7f).has_value()) << "short of the touch at 3.75";
    EXPECT_TRUE(physics().sphereCast({0.f, 1.f, 0.f}, 0.25f, kForward, 3.8f).has_value());
    EXPECT_FALSE(physics().sphereCast({0.f, 1.f, 0.f}, 0.25f, Vector3{0.f}, 10.f).has_value()) << "no direction, no sweep";
    EXPECT_FALSE(physics().sphereCast({0.f, 1.f, 0.f}, -1.f, kForward, 10.f).has_value());
}

TEST_F(PhysicsTest, SphereCastReturnsTheClosestHitAndHonoursTriggersAndLayers) {
    BoxCollider& wall = box("Wall", {0.f, 0.f, 10.f}, Vector3{1.f});
    BoxCollider& hoop = box("Hoop", {0.f, 0.f, 5.f}, Vector3{1.f});
    hoop.setIsTrigger(true);
    EXPECT_EQ(physics().sphereCast(Vector3{0.f}, 0.25f, kForward)->collider, &hoop) << "triggers count by default";
    EXPECT_EQ(physics().sphereCast(Vector3{0.f}, 0.25f, kForward, 100.f, kAllLayers, false)->collider, &wall);
    hoop.object().layer = 8;
    EXPECT_EQ(physics().sphereCast(Vector3{0.f}, 0.25f, kForward, 100.f, ~(1u << 8))->collider, &wall);
}

TEST_F(PhysicsTest, SphereCastLeavesOutTheIgnoredObjectAndWhatHangsBelowIt) {
    BoxCollider& wall = box("Wall", {0.f, 0.f, 10.f}, Vector3{1.f});
    SceneObject& thrower = make("Thrower");
    SceneObject& held = make("Held Ball", {0.f, 0.f, 3.f}, identityRotation(), &thrower);
    held.addComponent<SphereCollider>().setRadius(0.25f);
    EXPECT_EQ(physics().sphereCast(Vector3{0.f}, 0.25f, kForward)->collider->object().name, "Held Ball");
    const auto hit = physics().sphereCast(Vector3{0.f}, 0.25f, kForward, 100.f, kAllLayers, true, &thrower.transform());
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &wall);
}

TEST_F(PhysicsTest, SphereCastSeesObjectsMovedSinceTheLastStep) {
    BoxCollider& target = box("Box", {0.f, 1.f, 50.f}, {2.f, 2.f, 2.f});
    step();
    target.transform().setPosition({0.f, 1.f, 5.f});
    const auto hit = physics().sphereCast({0.f, 1.f, 0.f}, 0.25f, kForward, 20.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 3.75f, 5e-3f);
}

}  // namespace
}  // namespace quorvik_test
