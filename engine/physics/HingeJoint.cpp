/*
 * Stores a hinge's axis and limits, reports each change through jointChanged(), and asks the
 * physics world for the current angle.
 */
#include "engine/physics/HingeJoint.hpp"

#include "engine/physics/JointBuilder.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void HingeJoint::setAxis(Vector3 axis) {
    if (!isFinite(axis)) return;
    axis_ = axis;
    jointChanged();
}

void HingeJoint::setUseLimits(bool use) {
    useLimits_ = use;
    jointChanged();
}

void HingeJoint::setLimits(JointLimits limits) {
    limits_ = limits;
    jointChanged();
}

float HingeJoint::angle() const { return physics().world().hingeAngle(*this); }

void HingeJoint::buildConstraint(detail::JointBuilder& builder) const {
    // The limits are passed even when useLimits_ is false; the flag travels with them.
    builder.hinge(axis_, useLimits_, limits_.min, limits_.max);
}

}  // namespace engine
