// Scripts given on the command line: read from a file on disk (not an asset). The format and its
// reading live with the game (game/script), where the levels' stored plans are read as well.
#pragma once

#include "game/script/Script.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace Quorvik::app {

using Quorvik::formatScript;
using Quorvik::isScriptCall;
using Quorvik::kMaxScriptFrame;
using Quorvik::parseScript;
using Quorvik::Script;
using Quorvik::ScriptEvent;

// Reads a script; on error returns nothing and `error` names the file, the event and what was expected.
std::optional<Script> loadScript(const std::filesystem::path& file, std::string& error);

}  // namespace Quorvik::app
