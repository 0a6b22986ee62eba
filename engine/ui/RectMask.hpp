// Clips the drawing and the pointer hits of the object's descendants to the object's rect.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
