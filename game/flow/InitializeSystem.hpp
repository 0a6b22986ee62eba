// Prepares a level when the update group starts: binds the scene's actors, hands the screens the
// world, finds the landing marker, sets the time scale and the throw power, and asks for BeforePlay.
#pragma once

#include "game/core/Injects.hpp"

namespace Quorvik {

inline constexpr float kGameTimeScale = 1.3f;

class InitializeSystem : public Injects, public engine::ecs::IInitSystem {
public:
    void init() override;
};

}  // namespace Quorvik
