// Makes the Bullet constraint a joint component describes, with frames taken from where the two bodies
// are now (inside the physics folder only).
#pragma once

#include "engine/math/Math.hpp"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine::detail {

class JointBuilder {
public:
    // b == nullptr ties the joint to the world. The joint frame sits at anchorWorld, turned like the
    // joint's object.
    JointBuilder(btRigidBody& a, btRigidBody* b, Vector3 anchorWorld, Quaternion objectRotation);

    void fixed();
    // Axis in the joint object's space; limits in degrees.
    void hinge(Vector3 axis, bool useLimits, float minDegrees, float maxDegrees);
    // Frame x = axis, y = secondary (made perpendicular). Lower > upper leaves an axis free; angles in
    // radians.
    void sixDof(Vector3 axis, Vector3 secondary, Vector3 linearLower, Vector3 linearUpper, Vector3 angularLower,
                Vector3 angularUpper);

    std::unique_ptr<btTypedConstraint> take() { return std::move(constraint_); }

private:
    btTransform frameWorld(const btMatrix3x3& basisInObject) const;
    btTransform frameIn(const btRigidBody& body, const btTransform& world) const;
    btRigidBody& bodyB() const;

    btRigidBody& a_;
    btRigidBody* b_;
    Vector3 anchorWorld_;
    Quaternion objectRotation_;
    std::unique_ptr<btTypedConstraint> constraint_;
};

}  // namespace engine::detail
