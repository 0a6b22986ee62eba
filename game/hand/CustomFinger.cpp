/*
 * Poses a finger by blending each joint between two recorded poses, and registers the fields that
 * hold them. The joint list and the four pose lists are matched by index, so their order must
 * agree.
 */
#include "game/hand/CustomFinger.hpp"

namespace Quorvik {

void CustomFinger::describe(engine::Describe<CustomFinger>& d) {
    d.field("tip", &CustomFinger::tip)
        .field("tipRadius", &CustomFinger::tipRadius)
        .field("bendOffset", &CustomFinger::bendOffset)
        .field("fingerSmoothSpeed", &CustomFinger::fingerSmoothSpeed)
        .field("minGripRotPose", &CustomFinger::minGripRotPose)
        .field("minGripPosPose", &CustomFinger::minGripPosPose)
        .field("maxGripRotPose", &CustomFinger::maxGripRotPose)
        .field("maxGripPosPose", &CustomFinger::maxGripPosPose)
        .field("fingerJoints", &CustomFinger::fingerJoints);
}

void CustomFinger::SetFingerBend(float bend) {
    const float b = engine::clamp01(bend);
    for (size_t i = 0; i < fingerJoints.size(); ++i) {
        engine::Transform* joint = fingerJoints[i].get();
        // A pose shorter than the joint list is bad level data; the joints past it are left alone.
        if (!joint || i >= minGripPosPose.size() || i >= maxGripPosPose.size() || i >= minGripRotPose.size() ||
            i >= maxGripRotPose.size())
            continue;
        // Set relative to the joint's parent, so the pose does not depend on where the hand is. At
        // b = 0.25 an x running from 0 to 0.04 becomes 0.01.
        joint->setLocalPosition(minGripPosPose[i] + (maxGripPosPose[i] - minGripPosPose[i]) * b);
        joint->setLocalRotation(engine::nlerp(minGripRotPose[i], maxGripRotPose[i], bend));
    }
}

}  // namespace Quorvik
