// A lost level: one Lose request per lose event, in play only.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class LoseSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<LoseEvent>> _eventFilter{this};
};

}  // namespace Quorvik
