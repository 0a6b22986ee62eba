// A link of a target chain, on a chair or hoop object: a ball that bounces off it is thrown on toward
// NextTarget (see BallTriggerSystem and BallForceToTargetSystem).
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class TargetRigidbody : public engine::Component {
public:
    engine::Ref<engine::Transform> Target;   // reference point of the target, for drawing the chain
    engine::Ref<TargetRigidbody> NextTarget;  // none ends the chain
    float Angle = 0.f;                        // degrees: throw angle when a ball leaves this target
    bool Debug = false;                       // keep the target's mesh visible during play
    bool IgnoreIncount = false;               // a hop toward this target is not counted

    // Target markers are invisible during play unless Debug is set.
    void awake() override;

    static void describe(engine::Describe<TargetRigidbody>& d);
};

}  // namespace Quorvik
