/*
 * Passes the game time to Progress and requests Play for each start event.
 */
#include "game/flow/StartGameSystem.hpp"

#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <cmath>

namespace Quorvik {

void StartGameSystem::run() {
    for ([[maybe_unused]] engine::ecs::Entity start : _eventFilter.iterate()) {
        // The fraction is dropped, not rounded: 12.9 seconds is passed on as 12.
        Progress::GameStartTimes(static_cast<int>(std::trunc(engine::time().time())));
        World->newEntity().get<ChangeGameStateEvent>().State = GameState::Play;
    }
}

}  // namespace Quorvik
