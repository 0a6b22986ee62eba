// `quorvik levelcheck`: the level bot. For every level of the list it samples single throws over the
// screen and the power slider (the share that scores measures how hard the level is), then searches
// sequences of throws for the fewest that win, playing headless with real physics in forked workers of
// this process, and tries the winning plans with a player's noisy hand (see AimModel.hpp) for the win
// rate the difficulty curve is judged on. A table on stdout; progress on stderr; a non-zero exit when a
// level cannot be won (a curve that breaks is only told).
//
//   --level NAME      check only this scene (repeatable; any scene, listed or not)
//   --samples N       single throws sampled per level (default 720, coarse 96)
//   --jobs N          worker processes at once (default: the processors available)
//   --coarse          a small search, for CI
//   --solutions DIR   write DIR/<level>.json: a script that replays the level to a win (the most
//                     forgiving plan under the aim model when it ran, else the fewest throws)
//   --chart FILE      a PNG chart of the share of scoring throws per level
//   --seed N          seed of the bot's sampling (the game's own random stream keeps its default)
//   --aim-tries N     noisy tries that measure each level's most forgiving plan under the aim model
//                     (default 96, coarse 8; 0 leaves the model out)
//   --aim-plans K     winning plans compared under the model (default 8, coarse 2)
//   --aim-sigma PX    the hand's spread at the release point, pixels at 1080 x 1920 (default 20)
//   --plans DIR       no search: measure the stored plans DIR/<level>.json under the aim model (each
//                     played as planned, then --aim-tries noisy tries); non-zero when one does not win
//   --aim-rounds N    rounds of the search that moves plans toward the centre of their winning tries
//                     (default 3, coarse 0; 0 keeps the plan that won most often as found)
#pragma once

#include "app/CommandLine.hpp"
#include "app/LevelSearch.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Quorvik::app {

struct LevelCheckOptions {
    std::vector<std::string> levels;  // empty: the level list
    std::optional<int> samples;
    int jobs = 0;                     // 0: the processors available
    bool coarse = false;
    std::optional<std::filesystem::path> solutions;
    std::optional<std::filesystem::path> chart;
    std::optional<int> aimTries;
    std::optional<int> aimPlans;
    std::optional<float> aimSigma;
    std::optional<int> aimRounds;
    std::optional<std::filesystem::path> plans;  // measure DIR/<level>.json under the aim model, no search
    bool fresh = false;                          // search without the level's shipped plan as a known plan
};

// The search's settings for these options: the coarse or the full search, then what the options change.
SearchSettings levelCheckSettings(const LevelCheckOptions& options);

// Reads levelcheck's own arguments (Options::rest). On a bad one returns nothing and sets `error`.
std::optional<LevelCheckOptions> parseLevelCheckOptions(const std::vector<std::string>& rest, std::string& error);

// Runs the bot. Returns 0 when every level was won, 1 when one was not, 2 for bad arguments or data.
int runLevelCheck(const Options& options);

// The final table, one row per level.
void printLevelTable(const std::vector<LevelReport>& reports, std::ostream& out);

// Replays `script` as `quorvik --headless --scene <level> --script <file>` in a fresh process of the
// executable at `exe` (with a throw-away data directory) and says whether its trace shows the state Win.
// Nothing when it wins; else why not.
std::optional<std::string> replayWins(const std::filesystem::path& exe, const std::string& level, const Script& script);

// The same replay started and left running, so that the bot plays on meanwhile: its verdict (as
// replayWins') when asked, waiting for the process then.
class Replay {
public:
    Replay(const std::filesystem::path& exe, const std::string& level, const Script& script);
    ~Replay();  // waits for the process when the verdict was never asked for
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    bool running();                         // the process has not ended yet (without waiting)
    std::optional<std::string> verdict();   // waits for the process

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Quorvik::app
