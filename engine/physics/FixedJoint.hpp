// Holds two bodies (or a body and the world) in the pose they had when the joint was made.
#pragma once

#include "engine/physics/Joint.hpp"

namespace engine {

class FixedJoint final : public Joint {
public:
    static void describe(Describe<FixedJoint>& d) { describeJoint(d); }

protected:
    void buildConstraint(detail::JointBuilder& builder) const override;
};

}  // namespace engine
