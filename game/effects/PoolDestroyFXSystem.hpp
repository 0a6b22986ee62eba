// Removal effects: each removed ball moves the next removal effect of the level's pool to where the
// ball was and plays it, leaving its rotation as authored. Its cursor is its own.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class PoolDestroyFXSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

    int index() const { return _index; }

private:
    engine::ecs::Filter<engine::ecs::Inc<DestroyFXEvent>> _filter{this};
    int _index = 0;  // the next slot of Pool.DestroyFX
};

}  // namespace Quorvik
