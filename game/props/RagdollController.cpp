/*
 * Switches a jointed figure between animated and simulated by flipping flags on a stored list of
 * collider and body pairs. Fill builds that list, awake refreshes the rest pose in it, and
 * DoRagdoll and Restore then walk it in opposite directions. Either half of a pair may be empty,
 * so each is tested before use.
 */
#include "game/props/RagdollController.hpp"

namespace Quorvik {

// Without a Root the list is left as it was and nothing is reported; otherwise the old pairs are
// discarded.
std::vector<std::string> RagdollController::Fill() {
    std::vector<std::string> missing;
    if (!Root) return missing;
    const std::vector<engine::Rigidbody*> bodies = Root->object().getComponentsInChildren<engine::Rigidbody>(true);
    ColliderRigidbodyPairs.assign(bodies.size(), ColliderRigidbodyPair{});
    for (size_t i = 0; i < bodies.size(); ++i) {
        engine::Rigidbody& body = *bodies[i];
        engine::Collider* collider = body.object().getComponent<engine::Collider>();
        ColliderRigidbodyPair& pair = ColliderRigidbodyPairs[i];
        pair.Collider = collider;
        pair.Rigidbody = &body;
        pair.StartPosition = body.transform().localPosition();
        pair.StartRotation = body.transform().localRotation();
        body.setIsKinematic(true);
        body.setUseGravity(false);
        if (collider) collider->setIsTrigger(true);
        else missing.push_back(body.object().name);
    }
    return missing;
}

void RagdollController::awake() {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        // A pair without a collider keeps the pose Fill stored, and Restore does not move it
        // either.
        if (!pair.Collider) continue;
        pair.StartPosition = pair.Collider->transform().localPosition();
        pair.StartRotation = pair.Collider->transform().localRotation();
    }
}

void RagdollController::DoRagdoll() {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        if (pair.Collider) pair.Collider->setIsTrigger(false);
        if (pair.Rigidbody) {
            pair.Rigidbody->setUseGravity(true);
            pair.Rigidbody->setIsKinematic(false);
        }
    }
}

void RagdollController::Restore() {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        if (pair.Collider) pair.Collider->setIsTrigger(true);
        if (pair.Rigidbody) {
            pair.Rigidbody->setUseGravity(false);
            pair.Rigidbody->setIsKinematic(true);
        }
        // The pose goes back after the body has turned kinematic, so the simulation no longer
        // drives the part.
        if (pair.Collider) {
            engine::Transform& t = pair.Collider->transform();
            t.setLocalPosition(pair.StartPosition);
            t.setLocalRotation(pair.StartRotation);
        }
    }
}

// Changes only the colliders; gravity and the kinematic flag stay as they are.
void RagdollController::MakeTrigger(bool state) {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs)
        if (pair.Collider) pair.Collider->setIsTrigger(state);
}

}  // namespace Quorvik
