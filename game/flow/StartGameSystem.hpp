// The start of play from the UI: every start request asks for Play, whatever the state.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class StartGameSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _eventFilter{this};
};

}  // namespace Quorvik
