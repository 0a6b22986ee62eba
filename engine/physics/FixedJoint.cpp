/*
 * Requests a fixed constraint from the builder, with no settings.
 */
#include "engine/physics/FixedJoint.hpp"

#include "engine/physics/JointBuilder.hpp"

namespace engine {

void FixedJoint::buildConstraint(detail::JointBuilder& builder) const { builder.fixed(); }

}  // namespace engine
