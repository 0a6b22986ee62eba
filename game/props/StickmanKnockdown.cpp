/*
 * Turns a ball's entry into the hit zone into a fall, and undoes it on request. Trigger filters
 * the collider, stops the animator, frees the ragdoll and shares out the push; Restore reverses
 * those steps. The _down flag spans the two, so further hits are ignored until Restore clears it.
 */
#include "game/props/StickmanKnockdown.hpp"

#include "engine/physics/Physics.hpp"
#include "engine/platform/Platform.hpp"
#include "game/actors/Ball.hpp"

#include <cmath>

namespace Quorvik {

void StickmanKnockdown::start() { tracePose("pose"); }

void StickmanKnockdown::Trigger(engine::Collider& other) {
    if (_down || !Ragdoll) return;
    // Only a thrown ball knocks it down: not the ball held in the hand, not another prop.
    const engine::Rigidbody* body = other.attachedRigidbody();
    // The ball is looked up on the body's object, as the collider itself may sit elsewhere.
    const Ball* ball = body ? body->object().getComponent<Ball>() : nullptr;
    if (!ball || !ball->_playable) return;
    _down = true;
    // The animation would keep writing the pose over the falling parts.
    if (Animator) Animator->setEnabled(false);
    Ragdoll->DoRagdoll();
    engine::Vector3 push = body->velocity() * Push;
    // With the defaults, a ball at 10 m/s gives 3.5, scaled down to 2; one at 4 m/s gives 1.4,
    // left alone.
    if (const float speed = glm::length(push); speed > MaxPush && speed > 0.f) push *= MaxPush / speed;
    // Set after DoRagdoll, because until then the parts are kinematic.
    for (ColliderRigidbodyPair& pair : Ragdoll->ColliderRigidbodyPairs)
        if (pair.Rigidbody) pair.Rigidbody->setVelocity(push);
    if (HitZone) HitZone->setActive(false);
    if (Effect) engine::scenes().instantiate(*Effect, other.transform().position(), engine::identityRotation());
    tracePose("down");
    startRoutine(engine::Wait::forSeconds(RagdollTraceDelay), [this] { tracePose("settled"); });
}

void StickmanKnockdown::Restore() {
    if (!Ragdoll) return;
    // Cancels a pending "settled" trace, which would otherwise report a figure already standing.
    stopAllRoutines();
    Ragdoll->Restore();
    if (Animator) Animator->setEnabled(true);
    if (HitZone) HitZone->setActive(true);
    _down = false;
    tracePose("restored");
}

void StickmanKnockdown::tracePose(const char* event) const {
    if (!Ragdoll) return;
    nlohmann::json parts = nlohmann::json::object();
    for (const ColliderRigidbodyPair& pair : Ragdoll->ColliderRigidbodyPairs) {
        if (!pair.Rigidbody) continue;
        const engine::Vector3 p = pair.Rigidbody->transform().position();
        auto mm = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };  // to the millimetre
        // Keyed by object name, so parts that share a name leave only the last one's position.
        parts[pair.Rigidbody->object().name] = {mm(p.x), mm(p.y), mm(p.z)};
    }
    engine::trace("ragdoll", {{"object", object().name}, {"event", event}, {"parts", parts}});
}

}  // namespace Quorvik
