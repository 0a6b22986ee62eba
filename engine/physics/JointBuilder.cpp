/*
 * Turns a joint's description into a Bullet constraint. Each kind makes a basis in the joint
 * object's space, places it in the world at the anchor, then expresses that one world frame in
 * each body's centre-of-mass space. The two frames therefore coincide at the moment of building,
 * and the joint starts satisfied. The result waits in constraint_ until take() moves it out.
 */
#include "engine/physics/JointBuilder.hpp"

#include "engine/physics/BulletMath.hpp"

namespace engine::detail {
namespace {

Vector3 normalisedOr(Vector3 v, Vector3 fallback) {
    const float length = glm::length(v);
    return length > 1e-6f && std::isfinite(length) ? v / length : fallback;
}

// A rotation whose columns are x, y and x × y.
btMatrix3x3 basisFrom(Vector3 x, Vector3 yHint) {
    x = normalisedOr(x, kRight);
    Vector3 y = yHint - x * glm::dot(x, yHint);
    // A hint almost parallel to x leaves nothing after the projection, so kUp is projected
    // instead, or kForward when x itself is close to vertical.
    if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? kUp - x * x.y : kForward - x * x.z;
    y = glm::normalize(y);
    const Vector3 z = glm::cross(x, y);
    // btMatrix3x3 takes its values row by row, which puts x, y and z in the columns.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

JointBuilder::JointBuilder(btRigidBody& a, btRigidBody* b, Vector3 anchorWorld, Quaternion objectRotation)
    : a_(a), b_(b), anchorWorld_(anchorWorld), objectRotation_(objectRotation) {}

btRigidBody& JointBuilder::bodyB() const { return b_ ? *b_ : btTypedConstraint::getFixedBody(); }

btTransform JointBuilder::frameWorld(const btMatrix3x3& basisInObject) const {
    return btTransform(btMatrix3x3(toBt(objectRotation_)) * basisInObject, toBt(anchorWorld_));
}

btTransform JointBuilder::frameIn(const btRigidBody& body, const btTransform& world) const {
    return body.getCenterOfMassTransform().inverse() * world;
}

void JointBuilder::fixed() {
    const btTransform world = frameWorld(btMatrix3x3::getIdentity());
    constraint_ = std::make_unique<btFixedConstraint>(a_, bodyB(), frameIn(a_, world), frameIn(bodyB(), world));
}

void JointBuilder::hinge(Vector3 axis, bool useLimits, float minDegrees, float maxDegrees) {
    // Bullet turns a hinge about its frames' z.
    const Vector3 z = normalisedOr(axis, kRight);
    // With an axis close to vertical, kUp would make the cross product below vanish.
    const Vector3 hint = std::abs(z.y) < 0.9f ? kUp : kForward;
    const Vector3 x = glm::normalize(glm::cross(hint, z));
    // Passing z × x as y makes basisFrom's third column, x × y, come out as the hinge axis z.
    const btMatrix3x3 basis = basisFrom(x, glm::cross(z, x));
    const btTransform world = frameWorld(basis);
    auto hinge = std::make_unique<btHingeConstraint>(a_, bodyB(), frameIn(a_, world), frameIn(bodyB(), world));
    if (useLimits) hinge->setLimit(minDegrees * kDegToRad, maxDegrees * kDegToRad);
    constraint_ = std::move(hinge);
}

void JointBuilder::sixDof(Vector3 axis, Vector3 secondary, Vector3 linearLower, Vector3 linearUpper,
                          Vector3 angularLower, Vector3 angularUpper) {
    const btTransform world = frameWorld(basisFrom(axis, normalisedOr(secondary, kUp)));
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a_, bodyB(), frameIn(a_, world), frameIn(bodyB(), world));
    joint->setLinearLowerLimit(toBt(linearLower));
    joint->setLinearUpperLimit(toBt(linearUpper));
    joint->setAngularLowerLimit(toBt(angularLower));
    joint->setAngularUpperLimit(toBt(angularUpper));
    constraint_ = std::move(joint);
}

}  // namespace engine::detail
