// Our receiver for a stickman's hit zone: a thrown ball that enters it knocks the figure down (its
// animation stops, its parts go ragdoll and take some of the ball's speed), once, with a puff of dust.
// The figure stands again when the level restarts (the scene is made anew), or through Restore().
//
// Trace: a "ragdoll" line with the figure's `object`, `event` ("pose" at creation, "down" when hit,
// "settled" RagdollTraceDelay seconds later, "restored") and the world `parts` positions by part name.
#pragma once

#include "engine/anim/Anim.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/props/ITriggerSender3D.hpp"
#include "game/props/RagdollController.hpp"

namespace Quorvik {

class StickmanKnockdown : public engine::Component, public ITriggerSender3D {
public:
    engine::Ref<RagdollController> Ragdoll;
    engine::Ref<engine::Animator> Animator;
    engine::Ref<engine::SceneObject> HitZone;  // switched off once the figure is down
    engine::Ref<engine::SceneObject> Effect;   // a one-shot effect made where the ball hit (a prefab)
    float Push = 0.35f;                        // share of the ball's velocity each part takes
    float MaxPush = 2.f;                       // metres per second at most, so a fast ball topples, not flings
    float RagdollTraceDelay = 2.f;             // game seconds from "down" to "settled"

    void start() override;
    void Trigger(engine::Collider& other) override;
    // Back on its feet in its creation pose, animated again.
    void Restore();
    bool IsDown() const { return _down; }

    static void describe(engine::Describe<StickmanKnockdown>& d) {
        d.field("Ragdoll", &StickmanKnockdown::Ragdoll)
            .field("Animator", &StickmanKnockdown::Animator)
            .field("HitZone", &StickmanKnockdown::HitZone)
            .field("Effect", &StickmanKnockdown::Effect)
            .field("Push", &StickmanKnockdown::Push)
            .field("MaxPush", &StickmanKnockdown::MaxPush)
            .field("RagdollTraceDelay", &StickmanKnockdown::RagdollTraceDelay);
    }

private:
    void tracePose(const char* event) const;
    bool _down = false;
};

}  // namespace Quorvik
