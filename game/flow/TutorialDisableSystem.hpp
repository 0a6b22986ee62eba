// Hides the tutorial hint of the game screen when the update group starts.
// The game's pipeline does not run it: the hint keeps the visibility the UI template gives it.
#pragma once

#include "game/core/Injects.hpp"

namespace Quorvik {

class TutorialDisableSystem : public Injects, public engine::ecs::IInitSystem {
public:
    void init() override;
};

}  // namespace Quorvik
