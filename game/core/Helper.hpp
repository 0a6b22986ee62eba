// Level loading: levels are the scenes of the level list, played in order and wrapped.
#pragma once

#include "game/core/Levels.hpp"

#include <string>

namespace Quorvik {

class Helper {
public:
    Helper() = delete;

    // The list position that saved level `level` plays: level mod n, and 0 for a negative level
    // (a level button whose scene is missing from the list stores -1). Requires a non-empty list.
    static int LevelIndex(const Levels& levels, int level);

    // Loads the scene that "CurrentLevel" designates (at the end of this frame, or behind the scene's
    // fader once it has faded to white).
    static void LoadCurrentLevel(const Levels& levels);
    // Stores `level` as "CurrentLevel", then loads it.
    static void LoadLevel(const Levels& levels, int level);
    // Loads the active scene again by its name, leaving "CurrentLevel" as it is.
    static void RestartLevel();

private:
    static void LoadScene(const std::string& name);
};

}  // namespace Quorvik
