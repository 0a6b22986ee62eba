// Passes what enters its trigger to a receiver set in the scene file: a 2D collider entering a 2D trigger
// to TargetToSent2D, a 3D collider entering a 3D trigger to TargetToSent3D. With no receiver, nothing.
#pragma once

#include "engine/physics/Physics.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/props/ITriggerSender2D.hpp"
#include "game/props/ITriggerSender3D.hpp"

namespace Quorvik {

class TriggerSender : public engine::Component {
public:
    // "TargetToSent3D": "Stickman" — the first component on that object that can receive it.
    engine::InterfaceRef<ITriggerSender2D> TargetToSent2D;
    engine::InterfaceRef<ITriggerSender3D> TargetToSent3D;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerEnter2D(engine::Collider2D& collision) override;

    static void describe(engine::Describe<TriggerSender>& d) {
        d.field("TargetToSent2D", &TriggerSender::TargetToSent2D).field("TargetToSent3D", &TriggerSender::TargetToSent3D);
    }
};

}  // namespace Quorvik
