// Impact effects: each new solid contact of a ball moves the next effect of the level's pool to the
// contact point, turns it along the contact normal and plays it. The pool is used in turn.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class PoolCollisionFXSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

    int index() const { return _index; }

private:
    engine::ecs::Filter<engine::ecs::Inc<CollisionFXEvent>> _filter{this};
    int _index = 0;  // the next slot of Pool.CollisionFX
};

}  // namespace Quorvik
