// The game's difficulty curve as the level bot measures it, level by level in play order: the win rate
// of each level's most forgiving plan under the aim model (assessAimCurve), and the share of random
// single throws over the whole screen and the power slider that score (assessCurve). A good curve falls
// from the first level to the last without cliffs; these read the measured values and say where it does
// not, allowing for the sampling noise of each.
#pragma once

#include "app/LevelSearch.hpp"

#include <string>
#include <vector>

namespace Quorvik::app {

// What a level does to the curve, against the levels before it.
enum class CurveMark {
    None,   // the first level on the curve, or a fall (or a step within the noise)
    Rise,   // scores clearly more often than the level before it
    Cliff,  // scores less than `kCliffRatio` as often as the level before it
    Flat,   // ends a run of `kFlatRun` levels that did not fall by `kFlatFall`
    Off,    // not on the curve: it could not be played or was not won
    Low,    // the model's first level is won too rarely to start on, or its last too rarely to finish
};
const char* toString(CurveMark mark);

// One level's share falling below this fraction of the previous one is a cliff.
inline constexpr double kCliffRatio = 0.6;
// So many levels in a row (first to last) must fall by at least this fraction...
inline constexpr int kFlatRun = 5;
inline constexpr double kFlatFall = 0.1;
// ...and a rise counts when it is larger than this many standard errors of the difference.
inline constexpr double kRiseSigmas = 2.0;

struct CurveReport {
    std::vector<CurveMark> marks;       // one per report, in the same order
    std::vector<std::string> problems;  // one sentence per break, naming the levels
    bool steady() const { return problems.empty(); }
    std::string summary;                // one line for the table's foot
};

// The standard error of a level's share: the scoring count is a binomial count of the throws played.
double shareError(const LevelReport& r);

CurveReport assessCurve(const std::vector<LevelReport>& reports);

// The curve as a player feels it: each level's win rate under the aim model. The first level must be won
// at least this often, the last at least this often, and in between the rate falls without a rise beyond
// kRiseSigmas of the sampling noise and without a cliff (below kCliffRatio of the level before).
inline constexpr double kFirstLevelAimRate = 0.8;
inline constexpr double kLastLevelAimRate = 0.05;

// Judges the model's curve; levels the model did not measure are Off. The first and the last level's
// own problems are marked Low.
CurveReport assessAimCurve(const std::vector<LevelReport>& reports);

}  // namespace Quorvik::app
