// An impact-effect system with nothing to do; the pipeline does not run it (the pool does the work).
#pragma once

#include "game/core/Injects.hpp"

namespace Quorvik {

class CollisionFXSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override {}
};

}  // namespace Quorvik
