#include "game/input/PowerSliderSystem.hpp"

#include "engine/ui/Ui.hpp"
#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <algorithm>
#include <cmath>

namespace Quorvik {

float ClampPower(const StaticData& data, float value) {
    const float lo = std::min(data.GiveUpPowerMin, data.GiveUpPowerMax);
    const float hi = std::max(data.GiveUpPowerMin, data.GiveUpPowerMax);
    if (std::isnan(value)) value = data.GiveUpPower;
    return std::clamp(value, lo, hi);
}

void PowerSliderSystem::run() {
    // In every state: the start event arrives while the level is still before play.
    for (engine::ecs::Entity entity : _startFilter.iterate()) {
        (void)entity;
        // Held to the range first, so that a level without a slider throws within it too.
        Runtime->Power = ClampPower(*Static, Runtime->Power);
        engine::Slider* slider = UI && UI->GameScreen ? UI->GameScreen->PowerSlider.get() : nullptr;
        if (!slider) continue;
        // The slider reports each change at once (through UI.ChangePower), so a value it clamps or
        // moves here comes back below in this same run.
        slider->setMinValue(Static->GiveUpPowerMin);
        slider->setMaxValue(Static->GiveUpPowerMax);
        slider->setValue(Runtime->Power);
    }
    // The last change of the run decides the power and what is stored.
    for (engine::ecs::Entity entity : _changeFilter.iterate()) {
        const float value = ClampPower(*Static, entity.get<ChangePowerEvent>().Value);
        Runtime->Power = value;
        Progress::GiveUpPower(value);
    }
}

}  // namespace Quorvik
