// `quorvik stats`: the level funnel of the analytics recorded on this machine, as a table.
#pragma once

#include <filesystem>
#include <ostream>

namespace Quorvik::app {

// Prints one row per level (starts, wins, win rate, median play time of the wins) in the order the levels
// were first played, or a note that nothing was recorded yet. Reads the store without changing it.
// Returns 0, or 2 when the analytics store cannot be read.
int runStatsCommand(const std::filesystem::path& dataDir, std::ostream& out);

}  // namespace Quorvik::app
