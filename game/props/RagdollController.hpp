// A figure of jointed bodies that is either animated (every part a kinematic trigger following its
// transform) or a ragdoll (every part a simulated solid body under gravity), and can be put back.
#pragma once

#include "game/props/ColliderRigidbodyPair.hpp"

#include <string>
#include <vector>

namespace Quorvik {

class RagdollController : public engine::Component {
public:
    engine::Ref<engine::Transform> Root;
    std::vector<ColliderRigidbodyPair> ColliderRigidbodyPairs;

    // Authoring: one pair per body under Root (Root included, inactive parts too, in hierarchy order),
    // each put in the animated state. Returns the parts whose object has no collider (left empty).
    std::vector<std::string> Fill();
    // The pose seen at creation is the one Restore returns to, not the one Fill stored.
    void awake() override;
    void DoRagdoll();
    void Restore();
    void MakeTrigger(bool state);

    static void describe(engine::Describe<RagdollController>& d) {
        d.field("Root", &RagdollController::Root).field("ColliderRigidbodyPairs", &RagdollController::ColliderRigidbodyPairs);
    }
};

}  // namespace Quorvik
