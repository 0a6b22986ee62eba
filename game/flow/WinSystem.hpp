// A reached goal ends the level: the win is counted, the saved level advanced, the confetti lit and
// the Win state requested, once per run however many wins were raised.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class WinSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<WinEvent>> _eventFilter{this};
};

}  // namespace Quorvik
