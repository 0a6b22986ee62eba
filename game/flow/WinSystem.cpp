#include "game/flow/WinSystem.hpp"

#include "engine/platform/Log.hpp"

#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void WinSystem::run() {
    if (_eventFilter.empty()) return;
    if (Runtime->GameState != GameState::Play) return;
    Progress::AddWin();
    // The saved level moves on at the moment of the win; the next-level button only loads it.
    Progress::AdvanceLevel(Static->Levels ? static_cast<int>(Static->Levels->Scenes.size()) : 0);
    // Said at every win it concerns: the store's own lines name the file and why.
    if (Progress::KeptForThisSessionOnly())
        engine::log("WinEvent: this win could not be saved; it counts for this session only");
    if (Scene->Confetti) Scene->Confetti->setActive(true);
    GameSounds::Play(GameSounds::Cue::Win);
    World->newEntity().get<ChangeGameStateEvent>().State = GameState::Win;
}

}  // namespace Quorvik
