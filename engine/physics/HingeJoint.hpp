// A door hinge: the bodies turn about `axis` (this object's local space) through the anchor, within
// `limits` (degrees, measured from the starting pose) when `useLimits` is set.
#pragma once

#include "engine/physics/Joint.hpp"

namespace engine {

class HingeJoint final : public Joint {
public:
    Vector3 axis() const { return axis_; }
    void setAxis(Vector3 axis);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool use);
    JointLimits limits() const { return limits_; }
    void setLimits(JointLimits limits);
    // The current angle about the axis in degrees, 0 at the starting pose.
    float angle() const;

    static void describe(Describe<HingeJoint>& d) {
        describeJoint(d);
        d.field("axis", &HingeJoint::axis_).field("useLimits", &HingeJoint::useLimits_).field("limits", &HingeJoint::limits_);
    }

protected:
    void buildConstraint(detail::JointBuilder& builder) const override;

private:
    Vector3 axis_{1.f, 0.f, 0.f};
    bool useLimits_ = false;
    JointLimits limits_;
};

}  // namespace engine
