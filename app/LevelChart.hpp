// The level bot's chart, per level in play order: when the aim model was measured, a bar of each level's
// model win rate with its interval (coloured by kind, red when the level was not won) and a line of the
// share of random throws that score; without the model, a bar of that share and a line of the share of
// the throws that reach the level. Each on its own axis, with the levels' names and a title. Drawn on the CPU into a PixelImage with the game's own font, written as a PNG.
#pragma once

#include "app/LevelSearch.hpp"
#include "engine/render/PixelImage.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace Quorvik::app {

// The chart as an image (its size grows with the number of levels).
engine::PixelImage drawShareChart(const std::vector<LevelReport>& reports);

// Draws the chart and writes it as a PNG; false with `error` set when it cannot be written.
bool writeShareChart(const std::vector<LevelReport>& reports, const std::filesystem::path& file, std::string& error);

// The chart's colours, for whoever reads it back.
inline constexpr std::array<std::uint8_t, 4> kChartLoopColour{70, 120, 215, 255};
inline constexpr std::array<std::uint8_t, 4> kChartHoopColour{240, 140, 60, 255};
inline constexpr std::array<std::uint8_t, 4> kChartNotWonColour{215, 55, 55, 255};
inline constexpr std::array<std::uint8_t, 4> kChartBackground{255, 255, 255, 255};

}  // namespace Quorvik::app
