// One finger of the hand rig: its joints, from the base out, posed between a recorded open pose
// (bend 0) and a closed pose (bend 1).
#pragma once

#include "engine/math/Math.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace Quorvik {

class CustomFinger : public engine::Component {
public:
    engine::Ref<engine::Transform> tip;
    float tipRadius = 0.01f;
    float bendOffset = 0.f;
    float fingerSmoothSpeed = 1.f;

    // Poses every joint for `bend` (clamped to 0..1): positions blend linearly, rotations by
    // normalised linear interpolation. Entry i of each pose belongs to joint i.
    void SetFingerBend(float bend);

    static void describe(engine::Describe<CustomFinger>& d);

private:
    std::vector<engine::Quaternion> minGripRotPose;
    std::vector<engine::Vector3> minGripPosPose;
    std::vector<engine::Quaternion> maxGripRotPose;
    std::vector<engine::Vector3> maxGripPosPose;
    std::vector<engine::Ref<engine::Transform>> fingerJoints;
};

}  // namespace Quorvik
