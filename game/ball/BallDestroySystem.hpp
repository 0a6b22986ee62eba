// Removes a marked ball: freezes it, tints it white, plays its way out, raises the removal effect and
// a fail, hides its object and destroys its entity. The object stays in the scene, inactive.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class BallDestroySystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent, DestroyEvent>> _filter{this};
};

}  // namespace Quorvik
