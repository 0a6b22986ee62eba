// The mini-games' operations by name, for their buttons and for scripts: "startGame", "spawnBall",
// "restartGame" and "quitGame" go to the scene's match controller (basketball or soccer), "ResetPins" and
// "ResetBall" to the bowling lane, "backToLevel" back to the player's level.
#pragma once

#include <string>
#include <string_view>

namespace Quorvik {

bool IsMiniGameCall(std::string_view operation);
// Calls it on the loaded scene; false (with a log line) when the scene has nothing that takes it.
bool CallMiniGame(std::string_view operation);

}  // namespace Quorvik
