// quorvik: the game, its headless runner, the level bot and the analytics report.
#include "app/CommandLine.hpp"
#include "app/LevelCheck.hpp"
#include "app/PrefabFill.hpp"
#include "app/Session.hpp"
#include "app/StatsCommand.hpp"
#include "engine/platform/DataDir.hpp"

#include <iostream>
#include <string>
#include <vector>

#ifndef QUORVIK_VERSION
// Fallback for builds that do not define the version themselves.
#define QUORVIK_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Authoring tools: commands that edit content files rather than play.
    if (!args.empty() && args[0] == "prefab-fill") return Quorvik::app::runPrefabFill(args, std::cout, std::cerr);
    std::string error;
    // prefab-fill has already returned by now, so its arguments never pass through this parser.
    const auto options = Quorvik::app::parseCommandLine(args, error);
    if (!options) {
        // Errors go to stderr while requested help goes to stdout; exit code 2 matches what
        // runSession and runStatsCommand return for input they cannot use.
        std::cerr << "quorvik: " << error << "\n" << Quorvik::app::usage();
        return 2;
    }
    using Command = Quorvik::app::Options::Command;
    // Every case returns, and there is no default, so compilers that check enum switches can warn
    // when a new command is left unhandled.
    switch (options->command) {
        case Command::Help:
            std::cout << Quorvik::app::usage();
            return 0;
        case Command::Version:
            std::cout << "quorvik " << QUORVIK_VERSION << "\n";
            return 0;
        case Command::Stats:
            return Quorvik::app::runStatsCommand(engine::dataDirPath(options->dataDir), std::cout);
        case Command::LevelCheck:
            return Quorvik::app::runLevelCheck(*options);
        case Command::Play:
            return Quorvik::app::runSession(*options);
    }
    // Reached only if the command holds a value that no case names.
    return 0;
}
