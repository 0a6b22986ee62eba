#include "app/Script.hpp"

#include "engine/platform/CheckedFile.hpp"

namespace Quorvik::app {

std::optional<Script> loadScript(const std::filesystem::path& file, std::string& error) {
    // The text is held once while its events are read from it, and dropped once they are.
    std::optional<std::string> text = engine::readCheckedFile(file, engine::fileLimits::kScript, &error);
    if (!text) return std::nullopt;
    return parseScript(*text, file.string(), error);
}

}  // namespace Quorvik::app
