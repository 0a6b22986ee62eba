/*
 * Works out a joint's bend by taking the body's rotation relative to its connected body, viewing
 * it in a frame built from the joint's two axes, and reading Euler angles off the result.
 */
#include "game/props/JointExtensions.hpp"

#include "engine/scene/SceneGraph.hpp"

#include <glm/gtc/quaternion.hpp>

namespace Quorvik {
namespace {

// Brings the upper half turn below zero: 270 becomes -90, while 180 stays 180.
float wrap(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

}  // namespace

engine::Vector3 JointExtensions::Angles(const engine::ConfigurableJoint& joint) {
    const engine::Vector3 axis = joint.axis();
    const engine::Vector3 secondary = joint.secondaryAxis();
    const engine::Quaternion frame = engine::lookRotation(secondary, glm::cross(axis, secondary));
    engine::Quaternion q = glm::inverse(frame);
    if (const engine::Rigidbody* connected = joint.connectedBody()) q = q * glm::inverse(connected->transform().rotation());
    const engine::Rigidbody* own = joint.object().getComponent<engine::Rigidbody>();
    const engine::Quaternion r = own ? own->transform().rotation() : joint.transform().rotation();
    // With the inverse frame on the left and the frame on the right, a body aligned with its
    // connected body gives no turn.
    q = q * r * frame;
    const engine::Vector3 e = engine::eulerAngles(q);
    return {wrap(e.x), wrap(e.z), wrap(e.y)};
}

}  // namespace Quorvik
