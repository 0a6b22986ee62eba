// Marks the aim knob widget of the game screen; it has no behaviour of its own.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class Knob : public engine::Component {};

}  // namespace Quorvik
