// The shipped levels in play order, as assets/data/Levels.json lists them: the rows of the tables that
// check every level.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string> shippedLevels() {
    std::ifstream in(std::filesystem::path(QUORVIK_ASSETS_DIR) / "data/Levels.json");
    const nlohmann::json levels = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (levels.is_object() && levels["Scenes"].is_array())
        for (const auto& n : levels["Scenes"]) names.push_back(n.get<std::string>());
    return names;
}

}  // namespace test
