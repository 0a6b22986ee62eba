/*
 * Passes a scene component's physics settings and motion requests to the Bullet world, and reads
 * the simulated state back. Setters check their input, store it in a field and then notify the
 * world, so the field holds the value even while no Bullet body exists. Velocity and pose queries
 * ask the world for the body first, which flushes pending changes, and fall back to the stored
 * fields or the transform when there is none. Forces given before that are summed in pending
 * fields, while move targets are left for the next step to use.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {
detail::PhysicsWorld& world() { return physics().world(); }
}  // namespace

Rigidbody::~Rigidbody() {
    // index_ is negative while the body is not in the world's list, so a body already taken out is
    // not removed again.
    if (detail::physicsAlive() && index_ >= 0) world().removeBody(*this);
}

// True means the caller must drop the value and return. kept is only printed, but callers work it
// out on every call, even for a finite value.
bool Rigidbody::refuse(const char* what, Vector3 value, Vector3 kept) const {
    if (isFinite(value)) return false;
    log("Rigidbody on \"" + object().name + "\": " + what + " " + toString(value) + " refused (not finite); it stays " +
        toString(kept));
    return true;
}

void Rigidbody::onEnable() { world().addBody(*this); }
void Rigidbody::onDisable() { world().removeBody(*this); }
void Rigidbody::onDestroy() { world().removeBody(*this); }

// --- settings ---------------------------------------------------------------------------------------

void Rigidbody::setMass(float mass) {
    // mass_ is a divisor in addForce and addTorque, so zero must not get in here.
    if (!std::isfinite(mass) || mass <= 0.f) {
        log("Rigidbody on \"" + object().name + "\": mass " + std::to_string(mass) + " refused (needs a finite number above 0)");
        return;
    }
    mass_ = mass;
    world().bodyChanged(*this);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    world().kinematicChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    world().bodySettingsChanged(*this);
    // A sleeping body is skipped by the step, so without this it would hang still after gravity is
    // switched on.
    wakeUp();
}

void Rigidbody::setDrag(float drag) {
    // Dropped without a log line, unlike a bad mass.
    if (!std::isfinite(drag)) return;
    drag_ = drag;
    world().bodySettingsChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    if (!std::isfinite(drag)) return;
    angularDrag_ = drag;
    world().bodySettingsChanged(*this);
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionDetectionMode_ = mode;
    world().bodySettingsChanged(*this);
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    world().bodySettingsChanged(*this);
}

// --- motion -----------------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
    const btRigidBody* body = world().bodyOf(const_cast<Rigidbody&>(*this));
    return body ? detail::toEngine(body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
    if (refuse("velocity", v, velocity())) return;
    velocity_ = v;
    if (btRigidBody* body = world().bodyOf(*this); body && !isKinematic_) {
        // With a linear factor of (1, 0, 1), a velocity of (3, 4, 5) reaches Bullet as (3, 0, 5),
        // while velocity_ keeps the 4.
        body->setLinearVelocity(detail::toBt(v) * body->getLinearFactor());  // frozen axes stay still
        body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    const btRigidBody* body = world().bodyOf(const_cast<Rigidbody&>(*this));
    return body ? detail::toEngine(body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (refuse("angular velocity", w, angularVelocity())) return;
    angularVelocity_ = w;
    if (btRigidBody* body = world().bodyOf(*this); body && !isKinematic_) {
        body->setAngularVelocity(detail::toBt(w) * body->getAngularFactor());
        body->activate(true);
    }
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (refuse("force", force, Vector3{0.f})) return;
    if (isKinematic_) return;  // nothing pushes a kinematic body
    // An impulse of 6 on a mass of 2 changes the velocity by 3. Only the two immediate modes below
    // use this value.
    const Vector3 change = mode == ForceMode::Impulse ? force / mass_ : force;
    btRigidBody* body = world().bodyOf(*this);
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) {
        const Vector3 v = velocity() + change;
        // Two finite values can still overflow when added, or when divided by a tiny mass, so the
        // sum is checked again.
        if (refuse("velocity after the force", v, velocity())) return;
        setVelocity(v);
        return;
    }
    // Bullet divides by the mass, so multiplying first cancels it: 5 on a mass of 2 becomes a
    // force of 10 and again an acceleration of 5.
    const Vector3 f = mode == ForceMode::Acceleration ? force * mass_ : force;
    if (!body) {
        pendingForce_ += f;
        return;
    }
    body->applyCentralForce(detail::toBt(f));
    body->activate(true);
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    if (refuse("torque", torque, Vector3{0.f})) return;
    if (isKinematic_) return;
    btRigidBody* body = world().bodyOf(*this);
    if (mode == ForceMode::VelocityChange || (mode == ForceMode::Impulse && !body)) {
        const Vector3 w = angularVelocity() + (mode == ForceMode::Impulse ? torque / mass_ : torque);
        // No second check is needed here, because setAngularVelocity refuses a sum that
        // overflowed.
        setAngularVelocity(w);
        return;
    }
    if (!body) {
        pendingTorque_ += mode == ForceMode::Acceleration ? torque * mass_ : torque;
        return;
    }
    const btVector3 t = detail::toBt(torque);
    if (mode == ForceMode::Impulse) {
        // Changes the spin at once, whereas applyTorque adds to a total that the step integrates.
        body->applyTorqueImpulse(t);
    } else if (mode == ForceMode::Acceleration) {
        // The torque that turns this body at the asked rate, through its inertia.
        body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t);
    } else {
        body->applyTorque(t);
    }
    body->activate(true);
}

// --- pose -------------------------------------------------------------------------------------------

Vector3 Rigidbody::position() const {
    const btRigidBody* body = world().bodyOf(const_cast<Rigidbody&>(*this));
    if (!body) return transform().position();
    // The body's frame is the object's pose times the offset, so the inverse undoes it. Unrotated,
    // a body at (1, 2, 0) with offset (0, 2, 0) gives the object at (1, 0, 0). record_ is read
    // only once bodyOf has returned a body.
    return detail::toEngine((body->getWorldTransform() * record_->offset.inverse()).getOrigin());
}

Quaternion Rigidbody::rotation() const {
    const btRigidBody* body = world().bodyOf(const_cast<Rigidbody&>(*this));
    if (!body) return transform().rotation();
    return detail::toEngine((body->getWorldTransform() * record_->offset.inverse()).getRotation());
}

void Rigidbody::setPosition(Vector3 p) {
    if (refuse("position", p, position())) return;
    // The transform leads; the body jumps there before the next step (or ray cast).
    transform().setPosition(p);
    // A teleport cancels a waiting move, both its position and its rotation; otherwise the next
    // step would carry the body off again.
    hasMove_ = false;
    world().syncTransforms();
}

void Rigidbody::setRotation(Quaternion q) {
    if (!isFinite(q)) {
        log("Rigidbody on \"" + object().name + "\": rotation refused (not finite)");
        return;
    }
    transform().setRotation(q);
    hasMove_ = false;
    world().syncTransforms();
}

void Rigidbody::movePosition(Vector3 p) {
    if (refuse("movePosition", p, position())) return;
    // One flag covers both targets, so the first call fills the other half with the current pose.
    // A later moveRotation then leaves this position alone, and the step gets both.
    if (!hasMove_) moveRotation_ = rotation();
    movePosition_ = p;
    hasMove_ = true;
}

void Rigidbody::moveRotation(Quaternion q) {
    if (!isFinite(q)) {
        log("Rigidbody on \"" + object().name + "\": moveRotation refused (not finite)");
        return;
    }
    if (!hasMove_) movePosition_ = position();
    // Scales to unit length, so (2, 0, 0, 0) is stored as (1, 0, 0, 0).
    moveRotation_ = glm::normalize(q);
    hasMove_ = true;
}

bool Rigidbody::isSleeping() const {
    const btRigidBody* body = world().bodyOf(const_cast<Rigidbody&>(*this));
    // False without a body, and also while Bullet only wants to deactivate it.
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (btRigidBody* body = world().bodyOf(*this); body && !isKinematic_) body->activate(true);
}

void Rigidbody::sleep() {
    if (btRigidBody* body = world().bodyOf(*this); body && !isKinematic_) {
        // Cleared first, or the body would resume its old motion on waking.
        body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
        body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        // Forced because setActivationState is ignored on a body whose deactivation is disabled.
        body->forceActivationState(ISLAND_SLEEPING);
    }
}

}  // namespace engine
