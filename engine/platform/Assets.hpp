// One reader for every asset the game loads. On the desktop an asset is a file under the asset root,
// read through the checked file reader (CheckedFile.hpp); a phone build reads the same paths from its
// app package here instead.
#pragma once

#include "engine/platform/CheckedFile.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The folder assets are read from: QUORVIK_ASSETS if set, else share/quorvik/assets beside the
// executable's bin folder (installed, and mirrored in the build tree), else the source tree's.
const std::filesystem::path& assetRoot();
void setAssetRoot(std::filesystem::path root);

// Reads a whole asset by its path relative to the asset root ("scenes/Boot.json").
// Empty when the asset does not exist, is not a regular file, is larger than `limit` or cannot be read;
// `error` then says why, naming the file.
std::optional<std::string> readAsset(const std::string& relativePath, std::string* error = nullptr,
                                     const FileLimit& limit = fileLimits::kJson);

bool assetExists(const std::string& relativePath);

}  // namespace engine
