// Kept for a swipe control: it has no members and no step, and the pipeline does not run it.
#pragma once

#include "game/core/Injects.hpp"

namespace Quorvik {

class SwipeDetectSystem : public Injects {};

}  // namespace Quorvik
