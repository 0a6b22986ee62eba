// The level's fixed set of particle effects for impacts and ball removals, used in turn.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace engine {
class ParticleEffect;
}

namespace Quorvik {

class Pool : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleEffect>> CollisionFX;  // impacts
    std::vector<engine::Ref<engine::ParticleEffect>> DestroyFX;    // ball removals

    static void describe(engine::Describe<Pool>& d);
};

}  // namespace Quorvik
