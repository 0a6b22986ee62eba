/*
 * Answers lose events during Play with requests for the Lose state.
 */
#include "game/flow/LoseSystem.hpp"

#include "engine/platform/Log.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void LoseSystem::run() {
    if (Runtime->GameState != GameState::Play) return;
    for ([[maybe_unused]] engine::ecs::Entity lose : _eventFilter.iterate()) {
        engine::debug("LoseSystem");
        // The state itself is not written here, so two events in one run make two requests.
        World->newEntity().get<ChangeGameStateEvent>().State = GameState::Lose;
    }
}

}  // namespace Quorvik
