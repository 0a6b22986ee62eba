#pragma once
// Reading the game's trace in the end-to-end checks: the JSON Lines a run wrote, and the lines of one type.
#include "ProcessSupport.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// Every line of a trace file; a line that is not JSON is kept as a discarded value (json.is_discarded()).
inline std::vector<nlohmann::json> readTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

inline std::vector<nlohmann::json> ofType(const std::vector<nlohmann::json>& lines, const std::string& type) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& l : lines)
        if (l.is_object() && l.value("type", "") == type) out.push_back(l);
    return out;
}

}  // namespace e2e
