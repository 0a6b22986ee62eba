// The throw power: when play starts the game screen's slider gets its range and the level's power;
// every change of the slider becomes the power and is remembered for the current level.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

struct StaticData;

// A power any source asks for (the slider, a script, the store), held to the slider's range. A value
// that is not a number at all gives the level's default power.
float ClampPower(const StaticData& data, float value);

class PowerSliderSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _startFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<ChangePowerEvent>> _changeFilter{this};
};

}  // namespace Quorvik
