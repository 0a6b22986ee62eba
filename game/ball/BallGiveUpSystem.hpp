// The launch: a ball spawned in this run leaves with the aimed launch velocity
// (RuntimeData.DirectionMultiply) and a light haptic tap, and forgets any target it was given.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class BallGiveUpSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent, GiveUpEvent>> _filter{this};
};

}  // namespace Quorvik
