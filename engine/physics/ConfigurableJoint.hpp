// A joint with each of the six axes locked, limited or free: the joint frame's x is `axis`, its y is
// `secondaryAxis` (both in this object's local space), z completes them. Ragdoll limbs lock the three
// linear axes and limit the angular ones: twist about x from lowAngularXLimit to highAngularXLimit, swing
// about y and z within ±angularYLimit and ±angularZLimit (degrees; the y swing stays below 90).
// Every axis is free until told otherwise.
#pragma once

#include "engine/physics/Joint.hpp"

namespace engine {

enum class ConfigurableJointMotion { Locked, Limited, Free };

template <>
struct EnumNames<ConfigurableJointMotion> {
    static std::vector<std::pair<std::string, ConfigurableJointMotion>> list() {
        return {{"Locked", ConfigurableJointMotion::Locked},
                {"Limited", ConfigurableJointMotion::Limited},
                {"Free", ConfigurableJointMotion::Free}};
    }
};

class ConfigurableJoint final : public Joint {
public:
    using Motion = ConfigurableJointMotion;

    Vector3 axis() const { return axis_; }
    Vector3 secondaryAxis() const { return secondaryAxis_; }
    void setAxes(Vector3 axis, Vector3 secondaryAxis);
    void setLinearMotion(Motion x, Motion y, Motion z);
    void setAngularMotion(Motion x, Motion y, Motion z);
    // Distance from the anchor the Limited linear axes allow.
    void setLinearLimit(float limit);
    void setAngularLimits(float lowX, float highX, float y, float z);

    static void describe(Describe<ConfigurableJoint>& d) {
        describeJoint(d);
        d.field("axis", &ConfigurableJoint::axis_)
            .field("secondaryAxis", &ConfigurableJoint::secondaryAxis_)
            .field("xMotion", &ConfigurableJoint::xMotion_)
            .field("yMotion", &ConfigurableJoint::yMotion_)
            .field("zMotion", &ConfigurableJoint::zMotion_)
            .field("angularXMotion", &ConfigurableJoint::angularXMotion_)
            .field("angularYMotion", &ConfigurableJoint::angularYMotion_)
            .field("angularZMotion", &ConfigurableJoint::angularZMotion_)
            .field("linearLimit", &ConfigurableJoint::linearLimit_)
            .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit_)
            .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit_)
            .field("angularYLimit", &ConfigurableJoint::angularYLimit_)
            .field("angularZLimit", &ConfigurableJoint::angularZLimit_);
    }

protected:
    void buildConstraint(detail::JointBuilder& builder) const override;

private:
    Vector3 axis_{1.f, 0.f, 0.f};
    Vector3 secondaryAxis_{0.f, 1.f, 0.f};
    Motion xMotion_ = Motion::Free;
    Motion yMotion_ = Motion::Free;
    Motion zMotion_ = Motion::Free;
    Motion angularXMotion_ = Motion::Free;
    Motion angularYMotion_ = Motion::Free;
    Motion angularZMotion_ = Motion::Free;
    float linearLimit_ = 0.f;
    float lowAngularXLimit_ = 0.f;
    float highAngularXLimit_ = 0.f;
    float angularYLimit_ = 0.f;
    float angularZLimit_ = 0.f;
};

}  // namespace engine
