// The level bot's search over one level: how often a random single throw scores, and the fewest throws
// it can find that win. It plays through an evaluator (forked workers in the command, a stand-in in tests).
#pragma once

#include "app/AimModel.hpp"
#include "app/BotPlay.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quorvik::app {

struct SearchSettings {
    int samples = 720;            // single throws played for the share (of those drawn, the ones that reach the level)
    int candidates = 12;          // the best scoring single throws, tried as first and as further throws
    int aimed = 16;               // throws aimed at each chair, slope and chain target
    float aimSpread = 0.12f;      // their speeds within this share of the aimed one (and headings aside)
    int refine = 24;              // throws tried near each of the best few scoring ones
    int refineAround = 6;         // ...that many of them
    float refineSpread = 0.03f;   // how near, as a share of the pull and power ranges
    int maxThrows = 6;            // the longest sequence tried
    int beam = 3;                 // sequences kept from one length to the next (1: greedy)
    // Game seconds after the hand's cooldown before the next press.
    std::vector<double> margins = {0.1, 0.7, 1.5, 2.5};
    double settleSeconds = 4.0;   // game seconds watched after a sequence's last release
    std::uint64_t seed = 20240611;
    // The aim model: the winning plans found (best first, up to aimPlans of them) are each tried
    // aimTries times with a player's noisy hand; the plan kept is tried aimMeasure times afresh, and that
    // is the level's model win rate (a fresh count, free of the luck of the choice). aimTries 0 leaves
    // the model out.
    AimModel aim;
    int aimPlans = 8;
    // 400 fresh tries: at the 10-30 % of the later levels a rate from 96 tries moves by 3-5 points, enough
    // to make a cliff or a rise out of noise alone.
    int aimTries = 100;
    int aimMeasure = 400;
    // The search for the most forgiving plan (aimRounds 0: the plan that won most of its tries is kept
    // as found). Every plan is first stretched: the same launch from a longer pull at a lower power, which
    // a hand's miss of the release point moves less. Then the best aimRefine plans are moved for
    // aimRounds rounds toward the centre of their winning tries, a candidate kept when it wins more
    // of the same tries and still wins without noise. The wins of the stage one throw longer and the
    // level's known plan (LevelSearchInput::knownPlan) are compared too; the plans are ranked by wins
    // per throw, so a longer plan is kept only when it is more forgiving per throw.
    int aimRounds = 3;
    int aimRefine = 2;

    // Small enough for CI: a few dozen plays per stage.
    static SearchSettings coarse();
};

// Runs attempts, results in the same order.
using Evaluator = std::function<std::vector<Outcome>(const std::vector<Attempt>&)>;
// Whether a winning sequence also wins when replayed as a fresh player would (nullopt: yes); the reason when not.
using Verifier = std::function<std::optional<std::string>(const std::vector<TimedThrow>&)>;
// A replay started by a VerifierStart: its verdict (as Verifier's), waiting for the replay when it is
// still running.
using Verdict = std::function<std::optional<std::string>()>;
// Starts the replay of a winning sequence and returns at once, so that the search plays on meanwhile.
using VerifierStart = std::function<Verdict(const std::vector<TimedThrow>&)>;
// What the search is doing: a stage name and how far through it.
using SearchProgress = std::function<void(const std::string& stage, size_t done, size_t total)>;

struct LevelReport {
    std::string level;
    LevelKind kind = LevelKind::Loop;
    int goal = 0;
    std::string error;        // the level could not be played (it cannot be won either)
    long scanned = 0;         // single throws drawn over the screen and the slider
    int samples = 0;          // ...of which reached the level and were played
    int scoring = 0;          // ...of which scored
    bool winnable = false;
    int fewestThrows = 0;     // of the shortest winning sequence found (0 when none)
    std::vector<TimedThrow> solution;  // that sequence, replayed to a win when a verifier was given
    std::string note;         // why a found win was not taken, when it was not
    // Under the aim model (see SearchSettings): the most forgiving plan found and its fresh tries.
    std::vector<TimedThrow> plan;
    int plansTried = 0;       // winning plans compared (0: the model was not run)
    int planRounds = 0;       // rounds of the search that moved the plan kept
    float aimSigma = 0.f;     // the hand's spread they were tried with
    int aimWins = 0;
    int aimTries = 0;
    bool stored = false;      // a stored plan measured as it is (measurePlan): no search, no share
    std::string knownPlanProblem;  // why the known plan was left out (it could not be read, or no longer wins)
    long plays = 0;           // attempts played
    double seconds = 0.0;     // wall time of the search

    // The share of the throws that reach the level (their flight passes near one of its colliders) that score.
    double share() const { return samples > 0 ? static_cast<double>(scoring) / samples : 0.0; }
    // The share of all throws over the screen and slider that score.
    double screenShare() const { return scanned > 0 ? static_cast<double>(scoring) / static_cast<double>(scanned) : 0.0; }
    bool aimMeasured() const { return winnable && aimTries > 0; }
    RateInterval aimRate() const { return wilsonInterval(aimWins, aimTries); }
    // Throws to a win for a player who keeps trying the plan (see expectedThrows).
    double aimExpectedThrows() const { return expectedThrows(static_cast<int>(plan.size()), aimRate().rate); }
};

// The search (see LevelCheck.hpp for the whole bot). `powerMin`/`powerMax` bound the slider,
// `cooldown` is the hand's cooldown in game seconds.
struct LevelSearchInput {
    std::string level;
    float powerMin = 20.f;
    float powerMax = 160.f;
    float cooldown = 0.5f;
    // A plan known to win the level (the one that ships with it). The search for the most forgiving plan
    // weighs it with the plans it finds, so it reports a plan at least about as forgiving; a plan that no
    // longer wins is left out (and said so).
    std::vector<TimedThrow> knownPlan = {};
};
// With `startVerify`, the replays run alongside the plays that follow them (the plays that come next
// if the replay holds, set aside if it does not): the report is the same as with `verify` alone.
LevelReport searchLevel(const LevelSearchInput& input, const SearchSettings& settings, const Evaluator& evaluate,
                        const Verifier& verify = {}, const SearchProgress& progress = {}, const VerifierStart& startVerify = {});

// The aim model over a stored plan, without a search: the plan played as planned and settings.aimMeasure
// noisy tries of it, seeded as the search seeds its own measurement. The level is winnable when the plan
// wins as planned: replayed by `verify` when given (as a fresh player would), else as the evaluator plays it.
LevelReport measurePlan(const std::string& level, const std::vector<TimedThrow>& plan, const SearchSettings& settings,
                        const Evaluator& evaluate, const Verifier& verify = {}, const SearchProgress& progress = {},
                        const VerifierStart& startVerify = {});

// The ordering of attempts the search keeps: a win first (the earlier the better), then more balls
// counted at the end (a hoop level's overshoot counts as nothing), fewer balls lost, a higher peak.
// True when `a` is the better one.
bool betterOutcome(const Outcome& a, const Outcome& b);

// Up to `count` of the throws, best first, skipping ones whose launch is much like one already taken
// (so that different targets get their turn), then the best of the rest.
std::vector<Throw> pickCandidates(const std::vector<Throw>& ranked, size_t count);

// The throw with the same launch as `t` from the longest pull the bounds leave (with `margin` pixels to
// spare for a hand's miss) at the lowest power the slider reaches: a miss of the release point moves
// such a launch least. `share` (0..1) goes that part of the way, on a log scale of the power. The pull
// keeps whole pixels and the power quarter steps, so the launch may differ by a rounding.
Throw stretchedThrow(const Throw& t, float powerMin, float share, float margin, const DragBounds& bounds = {});

// The frame of the next press after a throw pressed on `previous`: past the release, the cooldown and
// the margin, in frames of the level's time scale.
long nextPressFrame(long previous, double cooldownSeconds, double marginSeconds, float timeScale);

}  // namespace Quorvik::app
