// Counts failed throws: every removed ball is a fail, at most one per cooldown; each counted fail
// turns one fail image of the game screen red, and the last allowed one loses the level.
// The game's pipeline does not run it: a level is never lost.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class FailSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<FailEvent>> _filter{this};
    float _cooldown = 0.2f;  // game seconds between two counted fails
    float _time = 0.f;       // earliest game time at which the next fail may be counted
    float _max = 3.0f;       // fails that lose the level
};

}  // namespace Quorvik
