// Where the game keeps what it stores (settings, analytics). The one place that decides it: a phone build
// answers with SDL_GetPrefPath here, the desktop follows the XDG base directories.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// The command line's --data-dir if given, else $XDG_DATA_HOME/quorvik (when it is an absolute path), else
// ~/.local/share/quorvik. The folder is created with its parents; if that fails, the stores opened in it
// say so and keep their contents in memory.
std::filesystem::path resolveDataDir(std::optional<std::filesystem::path> fromCommandLine);

// The same folder, only named: nothing is created (for readers such as the stats report).
std::filesystem::path dataDirPath(std::optional<std::filesystem::path> fromCommandLine);

}  // namespace engine
