// The skin choice: each step of the menu's skin buttons moves the stored skin, landing on the first
// skin past the end and on the last below zero (no wrapping by modulo), and the held ball shows it.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

// The stored skin after a step of `step` from `current` among `count` skins (count > 0).
int NextSkin(int current, int step, int count);

class BallSkinsSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<ChangeSkinEvent>> _filter{this};
};

}  // namespace Quorvik
