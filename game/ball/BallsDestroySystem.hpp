// Once the level is out of play, the balls left are cleared one after another at a fixed pace.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class BallsDestroySystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent>> _filter{this};
    float _time = 0.f;  // game time of the next clearing step
};

}  // namespace Quorvik
