#include "game/flow/ChangeGameStateSystem.hpp"

#include "engine/platform/Log.hpp"
#include "engine/platform/Trace.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/integration/FennicIntegration.hpp"
#include "game/ui/UI.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Quorvik {
namespace {

// A screen of the level's UI, by its field; a level without a UI, or a missing screen, is skipped.
template <class S>
void show(Quorvik::UI* ui, engine::Ref<S> Quorvik::UI::*screen) {
    if (ui && ui->*screen) (ui->*screen)->Show();
}
template <class S>
void hide(Quorvik::UI* ui, engine::Ref<S> Quorvik::UI::*screen) {
    if (ui && ui->*screen) (ui->*screen)->Hide();
}

std::string levelId() {
    const engine::Scene* scene = engine::scenes().activeScene();
    return scene ? scene->name() : std::string();
}

}  // namespace

int PlayTime(float realNow, float startTime) {
    // nearbyint rounds in the current mode, which is to nearest with ties to even.
    return static_cast<int>(std::nearbyint(realNow - startTime));
}

void ChangeGameStateSystem::run() {
    for (engine::ecs::Entity request : _eventFilter.iterate()) {
        const GameState state = request.get<ChangeGameStateEvent>().State;
        try {
            apply(state);
        } catch (const std::out_of_range& e) {
            // A programming error, not a game event: it is reported and the state stays as it was.
            engine::log(e.what());
        }
    }
}

void ChangeGameStateSystem::apply(GameState state) {
    FennicIntegration* integration = FennicIntegration::instance.get();
    switch (state) {
        case GameState::BeforePlay:
            show(UI, &Quorvik::UI::MenuScreen);
            hide(UI, &Quorvik::UI::GameScreen);
            hide(UI, &Quorvik::UI::DebugScreen);
            hide(UI, &Quorvik::UI::WinScreen);
            hide(UI, &Quorvik::UI::LoseScreen);
            break;
        case GameState::Play:
            hide(UI, &Quorvik::UI::MenuScreen);
            show(UI, &Quorvik::UI::GameScreen);
            hide(UI, &Quorvik::UI::WinScreen);
            hide(UI, &Quorvik::UI::LoseScreen);
            if (integration) integration->RaiseLevelStartEvent(levelId());
            _startTime = engine::time().realTime();
            break;
        case GameState::Win:
            hide(UI, &Quorvik::UI::MenuScreen);
            hide(UI, &Quorvik::UI::GameScreen);
            show(UI, &Quorvik::UI::WinScreen);
            hide(UI, &Quorvik::UI::LoseScreen);
            if (integration)
                integration->RaiseLevelFinishedEvent(levelId(), LevelFinishedResult::win,
                                                     PlayTime(engine::time().realTime(), _startTime));
            break;
        case GameState::Lose:
            hide(UI, &Quorvik::UI::MenuScreen);
            hide(UI, &Quorvik::UI::GameScreen);
            hide(UI, &Quorvik::UI::WinScreen);
            show(UI, &Quorvik::UI::LoseScreen);
            if (integration)
                integration->RaiseLevelFinishedEvent(levelId(), LevelFinishedResult::lose,
                                                     PlayTime(engine::time().realTime(), _startTime));
            break;
        default:
            throw std::out_of_range("ChangeGameStateSystem: requested game state " +
                                    std::to_string(static_cast<int>(state)) + " is not one of BeforePlay (0), Play (1), "
                                    "Win (2), Lose (3); the state stays " + toString(Runtime->GameState));
    }
    // Written after the screens and the report: the systems earlier in this run saw the old state.
    Runtime->GameState = state;
    engine::trace("state", {{"state", toString(state)}});
}

}  // namespace Quorvik
