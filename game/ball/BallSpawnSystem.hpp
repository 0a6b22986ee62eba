// A throw becomes a ball: at each SpawnEvent during play the ball template is cloned at the event's
// point, bound as an actor, given a random spin and marked with GiveUpEvent for its launch later in
// the same run.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class BallSpawnSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<SpawnEvent>> _filter{this};
};

}  // namespace Quorvik
