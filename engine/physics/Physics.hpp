// The physics service's face: rigid bodies, colliders, triggers, joints, layers, ray and sphere casts and the
// contact callbacks, on Bullet.
//
// Once per fixed step the frame calls, in this order:
//     scenes().fixedUpdate();  physics().step();  physics().dispatchContacts();
// step() first takes what code changed (objects moved, bodies added, kinematic switched), steps 0.02 s,
// then writes the dynamic bodies' poses back to their transforms. dispatchContacts() compares the step's
// touching pairs with the previous step's and calls, on EVERY component of BOTH objects (and, for a
// collider that is part of a compound, of its rigid body's object too):
//     onTriggerEnter/Stay/Exit(Collider& other)      when either collider is a trigger,
//     onCollisionEnter/Stay/Exit(const Collision&)   otherwise.
// Enter on the first step two colliders touch, Stay on each later step they still touch, Exit on the
// first step they no longer do. Pairs are dispatched in a fixed order, so a scene replays the same.
//
// Who gets called: a component whose object is active in the hierarchy and which has not been
// destroyed, checked again before every single call (callbacks may deactivate or destroy any object,
// the one being called included). A disabled component is still called, as its object is in the world.
// Only pairs with a simulated (dynamic) body touch: static colliders, kinematic bodies and the triggers
// on them never touch one another, two triggers never touch, and the bodies of one figure (tied by
// joints, directly or through others) never touch each other unless a joint between them sets
// enableCollision.
//
// Contacts of a collider that leaves the simulation (its object deactivated or destroyed, the
// collider disabled) end at once. Each side whose object is still active and not destroyed receives
// the Exit (so a collider that was only disabled tells its own object too; a deactivated or destroyed
// side hears nothing), in the next dispatchContacts(), at the end of the current one when it left inside
// a callback, or at once if the collider is destroyed before then. An object whose destruction was
// asked for is treated as gone from the next dispatch on: its contacts end the same way and it is not
// called again.
//
// A trigger counts as touched by a fast body that crossed it within one step (a ball through a hoop at
// any launch speed): Enter, then Exit the next step.
#pragma once

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/FixedJoint.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace engine {

namespace detail {
class PhysicsWorld;
}

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr int kLayerCount = 32;

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Vector3 gravity() const;
    void setGravity(Vector3 gravity);  // refused (with a log line) when not finite

    // Whether colliders on layers a and b (0..31) touch; every pair does by default. Ray casts ignore
    // the matrix: a ray's own layerMask says what it hits.
    void setLayerCollision(int a, int b, bool collide);
    bool layerCollision(int a, int b) const;

    // The closest collider the ray meets within maxDistance, among colliders whose object's layer is in
    // layerMask; triggers count unless hitTriggers is false. Sees objects moved by code since the step.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);

    // The same for a sphere of `radius` whose centre moves from `origin` along `direction`: the first
    // collider its surface meets (what a ball of that size would touch), the hit point on that collider's
    // surface and `distance` the centre's travel to it. A collider the sphere already overlaps at
    // `origin` is met at distance 0. Colliders of `ignoring` and of the objects below it are not met
    // (the thrower's own hand and held ball). A negative radius meets nothing.
    std::optional<RaycastHit> sphereCast(Vector3 origin, float radius, Vector3 direction,
                                         float maxDistance = std::numeric_limits<float>::infinity(),
                                         std::uint32_t layerMask = kAllLayers, bool hitTriggers = true,
                                         const Transform* ignoring = nullptr);

    // One fixed step of kFixedStep seconds.
    void step();
    // The contact callbacks of the last step (see above).
    void dispatchContacts();
    // Forgets every body, contact and setting (gravity, layer matrix); components stay where they are
    // and join again when they are next enabled. For tests and shutdown.
    void reset();

    // Steps taken since the start (or the last reset).
    std::uint64_t stepCount() const;

    detail::PhysicsWorld& world() { return *world_; }

private:
    std::unique_ptr<detail::PhysicsWorld> world_;
};

Physics& physics();

// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, FixedJoint,
// HingeJoint, ConfigurableJoint and the PhysicMaterial and JointLimits records with the type registry
// (once; later calls do nothing).
void registerPhysicsTypes();

}  // namespace engine
