// One run of the game: set-up, the frame loop (window or headless), the script, the trace.
#pragma once

#include "app/CommandLine.hpp"

namespace Quorvik::app {

// Plays as the options say. Returns the process exit code: 0, or 2 for bad input (unknown scene,
// malformed scene, prefab or script file), with a one-line error on stderr.
int runSession(const Options& options);

}  // namespace Quorvik::app
