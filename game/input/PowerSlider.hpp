// Marks the power slider of the game screen; the slider itself is the engine's, and PowerSliderSystem
// sets it up and applies its changes.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class PowerSlider : public engine::Component {};

}  // namespace Quorvik
