// Removes a one-shot effect's object a set time after it first comes on.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class DestroyParticles : public engine::Component {
public:
    void onEnable() override;

    static void describe(engine::Describe<DestroyParticles>& d) { d.field("lifetime", &DestroyParticles::lifetime); }

private:
    float lifetime = 1.f;  // seconds of game time
    bool _scheduled = false;
};

}  // namespace Quorvik
