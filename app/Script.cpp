/*
 * Reads a script file whole and leaves the parsing, and the messages about its content, to
 * parseScript.
 */
#include "app/Script.hpp"

#include <fstream>
#include <sstream>

namespace Quorvik::app {

std::optional<Script> loadScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the script";
        return std::nullopt;
    }
    std::stringstream text;
    // Binary mode keeps the bytes as stored.
    text << in.rdbuf();
    return parseScript(text.str(), file.string(), error);
}

}  // namespace Quorvik::app
