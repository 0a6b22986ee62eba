/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and a
 * changed property is stored first and then reported through shapeChanged().
 */
#include "engine/physics/Collider.hpp"

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

Collider::~Collider() {
    // index_ stays at -1 outside the simulation, so only a collider still in the world's list has
    // to be forgotten.
    if (detail::physicsAlive() && index_ >= 0) physics().world().forgetCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setMaterial(const PhysicMaterial& material) {
    material_ = material;
    shapeChanged();
}

void Collider::setCenter(Vector3 center) {
    // A NaN or infinite centre is logged and dropped; the old centre stays and the world is not
    // told.
    if (refused("center", isFinite(center))) return;
    center_ = center;
    shapeChanged();
}

bool Collider::refused(const char* field, bool finite) const {
    if (finite) return false;
    log(typeName() + " on \"" + object().name + "\": " + field + " refused (not finite)");
    return true;
}

void Collider::shapeChanged() {
    if (detail::physicsAlive()) physics().world().colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Gives nullptr too once physics is gone, not just for a static collider.
    return detail::physicsAlive() ? physics().world().findOwner(*this) : nullptr;
}

void Collider::onEnable() { physics().world().addCollider(*this); }
void Collider::onDisable() { physics().world().removeCollider(*this); }
void Collider::onDestroy() { physics().world().colliderDestroyed(*this); }

}  // namespace engine
