/*
 * Reads the stored analytics rows, reduces them to one funnel entry per level, and prints those as
 * an aligned text table. Every cell is turned into text before the first row goes out, because a
 * column's width depends on its longest cell.
 */
#include "app/StatsCommand.hpp"

#include "engine/platform/AnalyticsStore.hpp"
#include "engine/platform/TextSafety.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace Quorvik::app {
namespace {

// One decimal place; snprintf cuts a result longer than 31 characters instead of overrunning the
// buffer.
std::string fixed1(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

int runStatsCommand(const std::filesystem::path& dataDir, std::ostream& out) {
    std::string error;
    const auto rows = engine::readAnalyticsRows(dataDir, &error);
    if (!rows) {
        out << "cannot read the analytics: " << engine::terminalSafe(error) << "\n";
        return 2;
    }
    const std::vector<engine::LevelFunnel> levels = engine::funnel(*rows);
    if (levels.empty()) {
        out << "No level analytics recorded yet in " << engine::terminalSafe((dataDir / "analytics.db").string())
            << ": play a level first.\n";
        return 0;
    }

    const std::array<std::string, 5> header{"level", "starts", "wins", "win rate %", "median play time s"};
    std::vector<std::array<std::string, 5>> table;
    // The win rate is a fraction, so 0.375 prints as 37.5; a missing rate or median prints as a
    // dash.
    for (const engine::LevelFunnel& level : levels) {
        // Level names come from the store as any program may have written them: shown, never obeyed.
        table.push_back({engine::terminalSafe(level.level), std::to_string(level.starts), std::to_string(level.wins),
                         level.winRate ? fixed1(*level.winRate * 100.0) : "-",
                         level.medianWinPlayTime ? fixed1(*level.medianWinPlayTime) : "-"});
    }
    std::array<std::size_t, 5> width{};
    for (std::size_t c = 0; c < width.size(); ++c) {
        // Taking the maximum over header and rows keeps the unsigned subtractions in printRow from
        // wrapping.
        width[c] = header[c].size();
        for (const auto& row : table) width[c] = std::max(width[c], row[c].size());
    }
    // The level name reads left-aligned; the figures line up on the right of their column.
    auto printRow = [&](const std::array<std::string, 5>& row) {
        std::string line = row[0] + std::string(width[0] - row[0].size(), ' ');
        // If "starts" (6 characters) is its column's widest cell, 12 gets two separating spaces
        // and four of padding.
        for (std::size_t c = 1; c < row.size(); ++c) line += "  " + std::string(width[c] - row[c].size(), ' ') + row[c];
        out << line << "\n";
    };
    printRow(header);
    for (const auto& row : table) printRow(row);
    return 0;
}

}  // namespace Quorvik::app
