/*
 * Turns per-axis motion settings into the lower and upper limits of a six-axis constraint. The
 * setters store their values and call jointChanged(); buildConstraint() later reads all the
 * fields, converts degrees to radians and passes the limits to the builder.
 */
#include "engine/physics/ConfigurableJoint.hpp"

#include "engine/physics/JointBuilder.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void ConfigurableJoint::setAxes(Vector3 axis, Vector3 secondaryAxis) {
    // One bad vector rejects both, so the two axes always change together.
    if (!isFinite(axis) || !isFinite(secondaryAxis)) return;
    axis_ = axis;
    secondaryAxis_ = secondaryAxis;
    jointChanged();
}

void ConfigurableJoint::setLinearMotion(Motion x, Motion y, Motion z) {
    xMotion_ = x;
    yMotion_ = y;
    zMotion_ = z;
    jointChanged();
}

void ConfigurableJoint::setAngularMotion(Motion x, Motion y, Motion z) {
    angularXMotion_ = x;
    angularYMotion_ = y;
    angularZMotion_ = z;
    jointChanged();
}

void ConfigurableJoint::setLinearLimit(float limit) {
    linearLimit_ = limit;
    jointChanged();
}

void ConfigurableJoint::setAngularLimits(float lowX, float highX, float y, float z) {
    lowAngularXLimit_ = lowX;
    highAngularXLimit_ = highX;
    angularYLimit_ = y;
    angularZLimit_ = z;
    jointChanged();
}

void ConfigurableJoint::buildConstraint(detail::JointBuilder& builder) const {
    // Lower above upper leaves an axis free; equal locks it.
    auto range = [](Motion m, float lo, float hi, float& outLo, float& outHi) {
        switch (m) {
            case Motion::Locked: outLo = outHi = 0.f; break;
            // Sorting matters because swapped limits would read as a free axis: low 30 and high
            // -10 become -10 to 30.
            case Motion::Limited: outLo = std::min(lo, hi), outHi = std::max(lo, hi); break;
            case Motion::Free: outLo = 1.f, outHi = -1.f; break;
        }
    };
    Vector3 linLo, linHi, angLo, angHi;
    // The sign of the limit is ignored: -2 allows -2 to 2 on each Limited axis.
    const float d = std::abs(linearLimit_);
    range(xMotion_, -d, d, linLo.x, linHi.x);
    range(yMotion_, -d, d, linLo.y, linHi.y);
    range(zMotion_, -d, d, linLo.z, linHi.z);
    range(angularXMotion_, lowAngularXLimit_ * kDegToRad, highAngularXLimit_ * kDegToRad, angLo.x, angHi.x);
    // The middle axis of Bullet's x-y-z angles must stay inside ±90 degrees.
    const float swingY = std::min(std::abs(angularYLimit_), 89.f) * kDegToRad;
    range(angularYMotion_, -swingY, swingY, angLo.y, angHi.y);
    // Replaces the 1 and -1 that range() wrote for Free, so y still stops at 89 degrees either
    // way, while x and z can turn without limit.
    if (angularYMotion_ == Motion::Free) angLo.y = -89.f * kDegToRad, angHi.y = 89.f * kDegToRad;
    const float swingZ = std::abs(angularZLimit_) * kDegToRad;
    range(angularZMotion_, -swingZ, swingZ, angLo.z, angHi.z);
    builder.sixDof(axis_, secondaryAxis_, linLo, linHi, angLo, angHi);
}

}  // namespace engine
