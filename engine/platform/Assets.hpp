// One reader for every asset the game loads (through SDL's RWops, so that a phone build reads the same
// files from its app package).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The folder assets are read from: QUORVIK_ASSETS if set, else share/quorvik/assets beside the
// executable's bin folder (installed, and mirrored in the build tree), else the source tree's.
const std::filesystem::path& assetRoot();
void setAssetRoot(std::filesystem::path root);

// Reads a whole asset by its path relative to the asset root ("scenes/Boot.json").
// Empty when the asset does not exist or cannot be read; `error` then says why.
std::optional<std::string> readAsset(const std::string& relativePath, std::string* error = nullptr);

bool assetExists(const std::string& relativePath);

}  // namespace engine
