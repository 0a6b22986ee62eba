// Kept for switching between control schemes: it walks its events and does nothing with them. Nothing
// raises ChangeControllEvent and the pipeline does not run it.
#pragma once

#include "game/core/Components.hpp"
#include "game/core/Injects.hpp"

namespace Quorvik {

class ChangeControllSystem : public Injects, public engine::ecs::IRunSystem {
public:
    void run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<ChangeControllEvent>> _filter{this};
};

}  // namespace Quorvik
