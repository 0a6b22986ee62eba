// Eases its object toward a followed transform plus an offset.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class CameraFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> Player;
    float XOffset = 0.f;
    float YOffset = 0.f;
    float ZOffset = 0.f;
    float Smooth = 0.f;  // share of the remaining way per second

    // Where the object is after one frame of `deltaSeconds` from `current`.
    engine::Vector3 Step(engine::Vector3 current, float deltaSeconds) const;
    void update() override;

    static void describe(engine::Describe<CameraFollow>& d) {
        d.field("Player", &CameraFollow::Player)
            .field("XOffset", &CameraFollow::XOffset)
            .field("YOffset", &CameraFollow::YOffset)
            .field("ZOffset", &CameraFollow::ZOffset)
            .field("Smooth", &CameraFollow::Smooth);
    }
};

}  // namespace Quorvik
