// Physics components written in scene files: every field name, materials inline, references, meshes.
#include "PhysicsFixture.hpp"

namespace quorvik_test {
namespace {

// Works in two stages: first the loaded components are read back, before any step can change them,
// then the scene runs and the bodies, joints and mesh must behave as the file describes.
TEST_F(PhysicsTest, SceneFileBuildsBodiesCollidersAndJoints) {
    loadScene(R"({"objects": [
      {"name": "Ground", "position": [0, 0, 0], "components": [
        {"type": "MeshCollider", "convex": false,
         "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]],
         "indices": [0, 2, 1, 0, 3, 2]}]},
      {"name": "Ball", "position": [0, 3, 0], "layer": 4, "components": [
        {"type": "SphereCollider", "radius": 0.3,
         "material": {"bounciness": 0.9, "bounceCombine": "Maximum", "dynamicFriction": 0.2}},
        {"type": "Rigidbody", "mass": 2, "collisionDetectionMode": "ContinuousDynamic", "velocity": [1, 0, 0],
         "drag": 0.1, "angularDrag": 0.2, "useGravity": true, "isKinematic": false, "constraints": "FreezeRotation"}]},
      {"name": "Hoop", "position": [5, 1, 0], "components": [
        {"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": "Z", "isTrigger": true,
         "center": [0, 0.5, 0]}]},
      {"name": "Frame", "position": [-3, 4, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
        {"type": "Rigidbody", "isKinematic": true}]},
      {"name": "Lamp", "position": [-3, 3, 0], "components": [
        {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
        {"type": "Rigidbody"},
        {"type": "HingeJoint", "connectedBody": "Frame", "anchor": [0, 1, 0], "axis": [0, 0, 1],
         "useLimits": true, "limits": {"min": -10, "max": 10}, "enableCollision": false}]},
      {"name": "Rock", "position": [3, 2, 3], "components": [
        {"type": "MeshCollider", "convex": true,
         "vertices": [[0, 0.5, 0], [0.5, -0.5, 0.5], [-0.5, -0.5, 0.5], [0, -0.5, -0.5]]},
        {"type": "Rigidbody"},
        {"type": "FixedJoint"}]},
      {"name": "Limb", "position": [6, 2, 6], "components": [
        {"type": "BoxCollider"}, {"type": "Rigidbody"},
        {"type": "ConfigurableJoint", "axis": [1, 0, 0], "secondaryAxis": [0, 1, 0],
         "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Limited", "linearLimit": 0.5,
         "angularXMotion": "Limited", "angularYMotion": "Free", "angularZMotion": "Locked",
         "lowAngularXLimit": -30, "highAngularXLimit": 10, "angularYLimit": 20, "angularZLimit": 20}]}
    ]})");
    Scene& scene = *scenes().activeScene();
    auto& ball = *scene.find("Ball")->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(ball.mass(), 2.f);
    EXPECT_EQ(ball.collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
    EXPECT_EQ(ball.constraints(), RigidbodyConstraints::FreezeRotation);
    // Only valid before the first step, since drag and collisions change the velocity afterwards.
    EXPECT_FLOAT_EQ(ball.velocity().x, 1.f);
    const auto& sphere = *scene.find("Ball")->getComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere.radius(), 0.3f);
    EXPECT_FLOAT_EQ(sphere.material().bounciness, 0.9f);
    EXPECT_EQ(sphere.material().bounceCombine, PhysicMaterialCombine::Maximum);
    const auto& capsule = *scene.find("Hoop")->getComponent<CapsuleCollider>();
    EXPECT_TRUE(capsule.isTrigger());
    EXPECT_EQ(capsule.direction(), CapsuleCollider::Axis::Z);
    // The height of 3 includes the round ends and lies along z, as "direction" asks. The centre is
    // the object's y of 1 plus the offset of 0.5.
    EXPECT_NEAR(capsule.bounds().size().z, 3.f, 1e-4f);
    EXPECT_NEAR(capsule.bounds().center.y, 1.5f, 1e-4f);
    auto& hinge = *scene.find("Lamp")->getComponent<HingeJoint>();
    // The file gives the connected body by its object's name; the loader must turn that into the
    // Rigidbody on that object.
    EXPECT_EQ(hinge.connectedBody(), scene.find("Frame")->getComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(hinge.limits().max, 10.f);

    // Long enough for the ball to fall and for a loose joint to show: an unattached lamp or rock
    // would have dropped far from its start.
    steps(120);
    // The ball fell on the triangle mesh and bounced: it is above the ground, never below it.
    EXPECT_GT(ball.position().y, 0.29f);
    // The ball starts at x = 0 with a velocity of 1 along x.
    EXPECT_GT(ball.position().x, 0.3f) << "it kept some of its starting velocity";
    // The lamp hangs from the frame, one unit below.
    const Vector3 lamp = scene.find("Lamp")->transform().position();
    // The anchor, one unit above the lamp, falls exactly on the frame at (-3, 4, 0). The frame is
    // kinematic and does not fall, so the lamp starts at rest below its pivot and should barely
    // move.
    EXPECT_LT(glm::length(lamp - Vector3{-3.f, 3.f, 0.f}), 0.1f);
    // The rock, fixed to the world, stays put.
    EXPECT_LT(glm::length(scene.find("Rock")->transform().position() - Vector3{3.f, 2.f, 3.f}), 0.02f);
    // A ray down the middle of the ground meets the mesh.
    const auto hit = physics().raycast({-5.f, 5.f, -5.f}, -kUp);
    // The ray comes down where x = z, on the diagonal edge that both triangles share, so a gap
    // along that seam would show as a miss.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->object(), scene.find("Ground"));
    EXPECT_NEAR(hit->point.y, 0.f, 1e-4f);
    // Either sign is accepted, so the test does not depend on which side of the triangles counts
    // as the front.
    EXPECT_NEAR(std::abs(hit->normal.y), 1.f, 1e-4f);
}

// A bad value must stop the load with an error that helps to mend the file: the path to the field,
// and the values it could have had.
TEST_F(PhysicsTest, SceneFileWithAWrongPhysicsFieldSaysWhere) {
    try {
        loadScene(R"({"objects": [{"name": "Ball", "components": [{"type": "Rigidbody", "collisionDetectionMode": "Fast"}]}]})");
        // Reached only if the loader accepted the value. FAIL() records the failure and returns,
        // without passing through the catch below.
        FAIL() << "the scene loaded";
    } catch (const LoadError& e) {
        const std::string what = e.what();
        // The indices count from 0, so this is the first component of the first object.
        EXPECT_NE(what.find("objects[0].components[0].collisionDetectionMode"), std::string::npos) << what;
        // The scene text does not contain this name, so finding it shows that the message lists
        // accepted values and does not merely repeat the wrong one.
        EXPECT_NE(what.find("ContinuousDynamic"), std::string::npos) << what;
    }
}

// The floor's top is at y = 0 and the base lies 0.25 below the object's origin, so a rock at rest
// on its base has its origin at y = 0.25.
TEST_F(PhysicsTest, ConvexMeshBodyRestsOnItsLowestPoint) {
    floor();
    SceneObject& rock = make("Rock", {0.f, 2.f, 0.f});
    auto& mesh = rock.addComponent<MeshCollider>();
    // A convex shape is made from the points alone, so the mesh below comes with an empty index
    // list.
    mesh.setConvex(true);
    // A squat pyramid: stable on its base at y = -0.25 in its own space.
    mesh.setMesh({{-0.5f, -0.25f, -0.5f}, {0.5f, -0.25f, -0.5f}, {0.5f, -0.25f, 0.5f}, {-0.5f, -0.25f, 0.5f}, {0.f, 0.25f, 0.f}}, {});
    Rigidbody& body = rock.addComponent<Rigidbody>();
    steps(150);
    EXPECT_NEAR(body.position().y, 0.25f, 0.03f);
}

// The mesh has triangles and is never set convex, but its body is dynamic. It must still collide,
// as the hull of its points, and the log must mention the change.
TEST_F(PhysicsTest, TriangleMeshUnderADynamicBodyBecomesItsHull) {
    floor();
    SceneObject& o = make("Slab", {0.f, 2.f, 0.f});
    o.addComponent<MeshCollider>().setMesh(
        {{-1.f, -0.1f, -1.f}, {1.f, -0.1f, -1.f}, {1.f, -0.1f, 1.f}, {-1.f, -0.1f, 1.f}, {0.f, 0.1f, 0.f}}, {0, 1, 2, 0, 2, 3});
    // The body is added after the mesh, so the collider has to adapt to a body that was not there
    // when its mesh was set.
    Rigidbody& body = o.addComponent<Rigidbody>();
    steps(150);
    // One line in total, although 150 steps have run: the notice must not repeat with each step.
    EXPECT_EQ(logCount("convex hull"), 1u);
    // The base is 0.1 below the origin, so the slab rests with its origin at y = 0.1 and has
    // neither sunk into the floor nor fallen through it.
    EXPECT_NEAR(body.position().y, 0.1f, 0.03f);
}

}  // namespace
}  // namespace quorvik_test
