// The ways into and out of the mini-games: a mini-game scene opened from the level list, and the way back
// to the level the player's progress names.
#pragma once

#include <string>

namespace Quorvik {

// Loads the mini-game scene of that name (at the end of this frame). The saved level stays as it is.
void OpenMiniGame(const std::string& scene);
// Loads the level that "CurrentLevel" designates, as the game's own start does.
void BackToLevel();

}  // namespace Quorvik
