// Marks a slope of a level; it has no behaviour. Balls recognise slopes by the tag "Slope", not by
// this component.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class Slope : public engine::Component {};

}  // namespace Quorvik
