// The throw power: when play starts the game screen's slider gets its range and the level's power;
// every change of the slider becomes the power and is remembered for the current level.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class PowerSliderSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _startFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<ChangePowerEvent>> _changeFilter{this};
};

}  // namespace Quorvik
