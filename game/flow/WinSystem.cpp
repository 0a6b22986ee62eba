#include "game/flow/WinSystem.hpp"

#include "engine/platform/Log.hpp"

#include "game/core/Progress.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/actors/Ball.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/flow/LevelStars.hpp"
#include "game/ui/UI.hpp"

#include <optional>

namespace Quorvik {

void WinSystem::run() {
    if (_eventFilter.empty()) return;
    if (Runtime->GameState != GameState::Play) return;
    Progress::AddWin();
    // The stars first: they belong to the level being won, before the saved level moves on.
    int thrown = 0;
    for (const Ball* ball : engine::scenes().findObjectsOfType<Ball>(true))
        if (ball->_playable) ++thrown;
    const engine::Scene* scene = engine::scenes().activeScene();
    const std::string name = scene ? scene->name() : std::string();
    Runtime->Stars = LevelStars(thrown, LevelPar(name, Scene->BallsCountToWin, Static));
    // Kept under the won scene's place in the list, where the level list shows it; a scene outside the
    // list (a test scene) keeps none.
    if (const std::optional<int> place = Static->Levels ? Static->Levels->PlaceOf(name) : std::nullopt)
        Progress::RecordStars(*place, Runtime->Stars);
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
