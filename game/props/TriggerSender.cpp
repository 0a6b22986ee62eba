/*
 * Forwards trigger entries directly, so the receiver's code runs inside the trigger callback,
 * before it returns.
 */
#include "game/props/TriggerSender.hpp"

namespace Quorvik {

void TriggerSender::onTriggerEnter(engine::Collider& other) {
    if (ITriggerSender3D* target = TargetToSent3D.get()) target->Trigger(other);
}

void TriggerSender::onTriggerEnter2D(engine::Collider2D& collision) {
    if (ITriggerSender2D* target = TargetToSent2D.get()) target->Trigger(collision);
}

}  // namespace Quorvik
