/*
 * Turns an operation name into a call on whatever mini-game the loaded scene holds. CallMiniGame
 * offers the name to basketball, then soccer, then the bowling lane, and stops at the first that
 * takes it. Controllers are looked up on every call, so nothing is kept across scene loads.
 */
#include "game/minigames/MiniGameCalls.hpp"

#include "engine/platform/Log.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/minigames/Basketball.hpp"
#include "game/minigames/BowlingManager.hpp"
#include "game/minigames/MiniGameNavigation.hpp"
#include "game/minigames/Soccer.hpp"

#include <array>

namespace Quorvik {
namespace {
// Keep in step with the names compared in CallMatch and CallMiniGame: a name missing here is
// refused by MiniGameButton, and one found only here passes that check but fails on the click.
constexpr std::array<std::string_view, 7> kCalls = {"startGame", "spawnBall", "restartGame", "quitGame",
                                                    "ResetPins", "ResetBall", "backToLevel"};

// False means the name is not a match operation, which lets the caller try the next game.
template <class Controller>
bool CallMatch(Controller& c, std::string_view op) {
    if (op == "startGame") c.startGame();
    else if (op == "spawnBall") c.spawnBall();
    else if (op == "restartGame") c.restartGame();
    else if (op == "quitGame") c.quitGame();
    else return false;
    return true;
}

// The controller on the main camera's object, as the balls find it; else any in the scene.
template <class Controller>
Controller* FindController() {
    if (engine::Camera* camera = engine::Camera::main())
        if (auto* c = camera->object().getComponent<Controller>()) return c;
    return engine::scenes().findObjectOfType<Controller>();
}
}  // namespace

bool IsMiniGameCall(std::string_view operation) {
    for (std::string_view c : kCalls)
        if (c == operation) return true;
    return false;
}

bool CallMiniGame(std::string_view op) {
    // Handled first because it needs no controller.
    if (op == "backToLevel") {
        BackToLevel();
        return true;
    }
    if (auto* basketball = FindController<Basketball>(); basketball && CallMatch(*basketball, op)) return true;
    if (auto* soccer = FindController<Soccer>(); soccer && CallMatch(*soccer, op)) return true;
    if (auto* lane = engine::scenes().findObjectOfType<BowlingManager>()) {
        if (op == "ResetPins") {
            lane->ResetPins();
            return true;
        }
        if (op == "ResetBall") {
            lane->ResetBall();
            return true;
        }
        // The lane restarts by reloading its whole scene, where the match controllers have a
        // restartGame of their own.
        if (op == "restartGame") {
            engine::scenes().requestReload();
            return true;
        }
        if (op == "quitGame") {
            engine::requestQuit();
            return true;
        }
    }
    const engine::Scene* scene = engine::scenes().activeScene();
    engine::log(std::string(op) + ": the scene \"" + (scene ? scene->name() : std::string()) + "\" has no mini-game that takes it");
    return false;
}

}  // namespace Quorvik
