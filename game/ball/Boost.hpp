// A trigger volume that pushes every rigid body inside it, along a direction or toward a point.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class Boost : public engine::Component {
public:
    engine::Vector3 DirectionForce{0.f};             // world axes, not normalised: its length scales the push
    engine::Ref<engine::Transform> TargetDirection;  // the point pushed toward in target mode; read in both modes
    bool Target = false;                             // push toward TargetDirection instead of along DirectionForce
    float ValueForce = 0.f;
    float ValueLerp = 0.f;  // blend toward DirectionForce * ValueForce, clamped to 0..1

    // A ball entering the boost is heard; while inside it is pushed.
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

    static void describe(engine::Describe<Boost>& d);
};

}  // namespace Quorvik
