// How far a configurable joint is bent: three angles in degrees, each in (-180, 180].
#pragma once

#include "engine/physics/Physics.hpp"

namespace Quorvik {

class JointExtensions {
public:
    JointExtensions() = delete;

    // The body's turn against its connected body (or the world), in the joint's own frame: the twist
    // about the joint axis, then the Euler z angle, then the Euler y angle.
    static engine::Vector3 Angles(const engine::ConfigurableJoint& joint);
};

}  // namespace Quorvik
