// A ball that falls out of the level, below the kill height, is marked for removal.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

inline constexpr float kKillHeight = -20.f;

class BallFallSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BallComponent>, engine::ecs::Exc<DestroyEvent>> _filter{this};
};

}  // namespace Quorvik
