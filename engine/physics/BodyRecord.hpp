// One body in the Bullet world and what it stands for (inside the physics folder only).
//
// A rigid body's record holds its solid colliders (one shape, or a compound with one child per
// collider); a static collider and a trigger each have a record of their own. A trigger under a rigid
// body follows its object and counts as part of that body.
#pragma once

#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/ShapeBuilder.hpp"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

struct BodyRecord {
    // What the body stands for.
    Rigidbody* rigidbody = nullptr;   // a rigid record's body, or the body a trigger is attached to
    std::vector<Collider*> colliders;  // by compound child index; one entry for a single shape
    bool isRigid = false;
    bool isTrigger = false;
    Motion motion = Motion::Static;
    int layer = 0;
    float bounciness = 0.f;
    float friction = 0.6f;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;

    // Bullet's side.
    std::unique_ptr<btRigidBody> body;
    std::vector<ShapePart> parts;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;  // a rigid body without solid colliders
    bool hasTriangleMesh = false;
    float innerRadius = 0.f;  // of a single convex shape; 0 for a compound (no continuous detection)

    // Keeping in step with the scene. The body's pose is driver's pose times offset.
    Transform* driver = nullptr;
    std::uint64_t stamp = 0;  // driver's change stamp when last read or written
    btTransform offset = btTransform::getIdentity();
    bool hasOffset = false;  // offset is not the identity
    Transform* parent = nullptr;  // the driver's parent when built: a new parent may mean a new body
    std::vector<std::uint64_t> partStamps;  // each collider's transform stamp when last read or written
    std::vector<Transform*> partParents;
    std::vector<Vector3> scales;  // each collider's lossy scale when built
    std::vector<btTransform> childPoses;  // each collider's pose relative to the driver when built
    bool writeBack = false;  // a kinematic body moved by movePosition: its transform follows
    // Steps since code or an animation last moved a kinematic body or a trigger riding on a body: Bullet
    // never puts those to sleep itself (it counts them as static), the world does once they stay still.
    std::uint32_t stillSteps = 0;

    // The step's starting state: what a body that goes non-finite returns to, and the velocity of impact.
    btTransform goodPose = btTransform::getIdentity();
    btVector3 stepVelocity{0.f, 0.f, 0.f};

    // Bodies tied together by joints share a figure (0: none); a figure's parts never meet each other
    // unless a joint between them asks for it.
    int figure = 0;

    std::uint32_t generation = 0;  // joints notice their body was made again
    int index = -1;                // slot in the world's record list

    Collider* colliderAt(int childIndex) const {
        if (colliders.size() == 1) return colliders[0];
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < colliders.size()) return colliders[static_cast<size_t>(childIndex)];
        return colliders.empty() ? nullptr : colliders[0];
    }
};

inline BodyRecord* recordOf(const btCollisionObject* object) {
    return object ? static_cast<BodyRecord*>(object->getUserPointer()) : nullptr;
}

}  // namespace engine::detail
