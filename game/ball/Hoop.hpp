// A hoop: a trigger ring that counts balls passing through after at least one counted hop.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace engine {
class ParticleEffect;
}

namespace Quorvik {

class Hoop : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> ViewObjects;  // hidden when a single-use hoop is used up
    engine::Ref<engine::ParticleEffect> FX;                     // played at every accepted entry
    float TimeToRestart = 0.6f;                                 // cooldown after an accepted entry
    bool Disabled = false;  // single-use: switches itself off after its first accepted entry
    float _time = 0.f;      // game time of the next accepted entry

    // Any collider the cooldown lets in plays the effect, starts the cooldown and uses up a single-use
    // hoop; a ball is hidden, and counts when it made at least one counted hop.
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Describe<Hoop>& d);
};

}  // namespace Quorvik
