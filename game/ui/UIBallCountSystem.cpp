#include "game/ui/UIBallCountSystem.hpp"

#include "engine/ui/Ui.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/ui/UI.hpp"

#include <string>

namespace Quorvik {

namespace {
std::string line(int sceneHoops, int chairCount, int ballsCountToWin, int runtimeHoops) {
    // Counters are shown as they are: a level may count past its goal before the win lands.
    if (sceneHoops < 1) return "Loop: " + std::to_string(chairCount) + "/" + std::to_string(ballsCountToWin);
    if (sceneHoops == 1) return "Hit the target";
    return "Hit targets: " + std::to_string(runtimeHoops) + "/" + std::to_string(sceneHoops);
}
}  // namespace

void UIBallCountSystem::init() {
    if (UI && UI->GameScreen) textBalls = UI->GameScreen->TextBalls;
}

void UIBallCountSystem::run() {
    // Whatever the game state: the line is right before the first throw and after the last.
    if (!textBalls || !Scene || !Runtime) return;
    textBalls->setText(line(Scene->Hoop, Runtime->ChairCount, Scene->BallsCountToWin, Runtime->Hoop));
}

}  // namespace Quorvik
