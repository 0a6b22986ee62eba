/*
 * Forwards the public physics calls to the one PhysicsWorld the service owns, so callers need only
 * the forward declaration of that class. physics() creates the service on first use.
 * registerPhysicsTypes() gives the type registry the names under which these components and
 * records are known.
 */
#include "engine/physics/Physics.hpp"

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Reflection.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

Physics::Physics() : world_(std::make_unique<detail::PhysicsWorld>()) {}
// Defined here, where PhysicsWorld is a complete type, as unique_ptr needs that to delete it.
Physics::~Physics() = default;

Vector3 Physics::gravity() const { return world_->gravity(); }
void Physics::setGravity(Vector3 gravity) { world_->setGravity(gravity); }
void Physics::setLayerCollision(int a, int b, bool collide) { world_->setLayerCollision(a, b, collide); }
bool Physics::layerCollision(int a, int b) const { return world_->layerCollision(a, b); }

std::optional<RaycastHit> Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                                           bool hitTriggers) {
    return world_->raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

void Physics::step() { world_->step(); }
void Physics::dispatchContacts() { world_->dispatchContacts(); }
void Physics::reset() { world_->reset(); }
std::uint64_t Physics::stepCount() const { return world_->stepCount(); }

Physics& physics() {
    // Destroyed at exit. The world's destructor then clears the flag behind physicsAlive(), which
    // code running later in shutdown must check before it calls physics().
    static Physics service;
    return service;
}

void registerPhysicsTypes() {
    TypeRegistry& t = types();
    // One name stands for the whole set, so a type added below is registered only if this check
    // has not already returned.
    if (t.find("Rigidbody")) return;
    t.record<PhysicMaterial>("PhysicMaterial");
    t.record<JointLimits>("JointLimits");
    t.component<Rigidbody>("Rigidbody");
    t.component<BoxCollider>("BoxCollider");
    t.component<SphereCollider>("SphereCollider");
    t.component<CapsuleCollider>("CapsuleCollider");
    t.component<MeshCollider>("MeshCollider");
    t.component<FixedJoint>("FixedJoint");
    t.component<HingeJoint>("HingeJoint");
    t.component<ConfigurableJoint>("ConfigurableJoint");
    t.component<Collider2D>("Collider2D");
}

// --- what callbacks are told ------------------------------------------------------------------------

SceneObject& Collision::object() const { return collider->object(); }
Transform& Collision::transform() const { return collider->transform(); }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace engine
