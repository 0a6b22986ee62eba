// The quorvik command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Quorvik::app {

struct Options {
    enum class Command { Play, LevelCheck, Stats, Help, Version };
    Command command = Command::Play;
    std::optional<std::string> scene;  // --scene NAME (else the boot scene)
    bool headless = false;
    std::optional<long> frames;
    std::optional<std::filesystem::path> script;
    std::optional<std::string> trace;  // a file, or "-" for stdout
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    int width = 1080;
    int height = 1920;
    std::optional<std::filesystem::path> screenshot;
    bool verbose = false;  // the game's tracing lines on stderr too
    std::vector<std::string> rest;  // arguments of a subcommand (levelcheck)
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* usage();

}  // namespace Quorvik::app
