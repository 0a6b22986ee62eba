// The bot's search over a stand-in level: a few lines that say what each attempt would come to, so the
// share, the aimed throws, the sequences, the replay check and the ordering of outcomes can be checked
// without physics.
#include "app/LevelSearch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>

using namespace Quorvik::app;

namespace {

// A stand-in loop level: a ball thrown within `width` m/s of the launch (0, 3, 6) lands in the loop; it
// needs `goal` balls in it at once, and a ball pressed less than `spacing` frames after the one before
// knocks that one out.
struct FakeLoop {
    // The number of balls that must be in the loop when the attempt ends. Tests that set it to 1
    // make a single landing throw a win.
    int goal = 2;
    float width = 0.6f;
    long spacing = 40;
    bool reachable = true;
    engine::Vector3 target{0.f, 3.f, 6.f};
    // A ball pressed on or after this frame lands within `lateWidth` (a level that opens up later).
    long lateFrom = 1 << 30;
    float lateWidth = 0.f;
    bool surveyAims = true;  // the survey names the point to aim at (else the throws are found at random)
    // Attempts in the order they were played, across all calls to this level. Tests read the
    // survey at the front and the final measurement at the back, and clear the list between runs
    // when they count from it.
    std::vector<Attempt> seen;

    bool lands(const Throw& t, long frame = 0) const {
        // The larger of the two widths applies late, so a late press is not judged more strictly
        // than an early one. The frame defaults to 0, which means that asking about an aim alone
        // tests the ordinary window.
        return glm::length(launchVelocity(t) - target) < (frame >= lateFrom ? std::max(width, lateWidth) : width);
    }

    Outcome play(const Attempt& a) {
        seen.push_back(a);
        Outcome o;
        o.ok = true;
        o.kind = LevelKind::Loop;
        o.goal = goal;
        o.timeScale = 1.3f;
        // Only a survey gets the geometry the search aims with: the spawn point, the aim points
        // and the box a throw must reach.
        if (a.survey) {
            o.spawn = {0.f, 1.6f, 0.f};
            // The point a throw at the target launch comes down on at seat height.
            o.aims = {{0.f, 0.92f, 0.f}};
            const float ground = 6.f, up = 3.f, g = 9.81f;
            // The later root of the fall from 1.6 to 0.92 at an upward speed of 3: (3 + sqrt(9 + 2
            // x 9.81 x 0.68)) / 9.81 is about 0.79 s. At 6 m/s forward the aim point lies about
            // 4.73 m ahead, inside the reach box below.
            const float t = (up + std::sqrt(up * up + 2.f * g * (1.6f - 0.92f))) / g;
            o.aims[0].z = ground * t;
            if (!surveyAims) o.aims.clear();
            o.reach = {{{-3.f, -1.f, 2.f}, {3.f, 1.f, 20.f}}};
        }
        int inLoop = 0;
        // Far enough in the past that the first throw cannot count as pressed too soon.
        long last = -1000;
        for (const TimedThrow& t : a.throws) {
            // A press too soon empties the loop before the new ball is judged, so the new ball can
            // still count. With a spacing of 40, presses on frames 3 and 43 can hold two balls,
            // while 3 and 42 leave at most one.
            if (t.frame - last < spacing) inLoop = 0;
            if (reachable && lands(t.aim, t.frame)) ++inLoop;
            last = t.frame;
            // The peak is kept apart from the final count because a later press can empty the loop
            // again.
            o.maxCount = std::max(o.maxCount, inLoop);
        }
        o.launches = static_cast<int>(a.throws.size());
        o.gone = o.launches - inLoop;
        o.endCount = inLoop;
        // Winning depends on the balls left at the end, not on the peak. A goal of at least 1
        // therefore cannot be met by an attempt without throws.
        o.win = inLoop >= goal;
        // Frames become seconds at 60 a second, counted to the last press.
        o.winTime = static_cast<double>(last) / 60.0;
        return o;
    }

    Evaluator evaluator() {
        // The evaluator holds a pointer to this level, so the level must outlive it, and the
        // attempts are recorded in this very object. The outcomes come back in the order of the
        // attempts.
        return [this](const std::vector<Attempt>& attempts) {
            std::vector<Outcome> out;
            for (const Attempt& a : attempts) out.push_back(play(a));
            return out;
        };
    }
};

SearchSettings quick() {
    // The coarse settings keep the searches short; the sample count is fixed here because tests
    // below count exactly 60 singles.
    SearchSettings s = SearchSettings::coarse();
    s.samples = 60;
    return s;
}

}  // namespace

TEST(LevelSearch, FindsTheTwoThrowsALoopOfTwoNeedsSpacedPastTheCooldown) {
    FakeLoop level;
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, quick(), level.evaluator());
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.kind, LevelKind::Loop);
    EXPECT_EQ(r.goal, 2);
    ASSERT_TRUE(r.winnable) << r.note;
    EXPECT_EQ(r.fewestThrows, 2);
    ASSERT_EQ(r.solution.size(), 2u);
    EXPECT_TRUE(level.lands(r.solution[0].aim) && level.lands(r.solution[1].aim));
    // The cooldown alone would allow a shorter gap than the 40 frames this level needs: 3 frames
    // to the release and 24 more make 27. The search therefore has to find a longer wait by
    // itself.
    EXPECT_GE(r.solution[1].frame - r.solution[0].frame, level.spacing);
    // The cooldown of 0.5 s at a time scale of 1.3 is 23 frames past the release.
    EXPECT_GE(r.solution[1].frame, releaseFrame(r.solution[0].frame) + 24);
    // The survey and the failed attempts count as plays too, so the total must equal all that the
    // level saw.
    EXPECT_EQ(r.plays, static_cast<long>(level.seen.size()));
}

TEST(LevelSearch, TheShareCountsOnlyTheRandomSinglesAndPlaysOnlyThoseThatReachTheLevel) {
    FakeLoop level;
    level.goal = 1;
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, quick(), level.evaluator());
    EXPECT_EQ(r.samples, 60);
    // Scanned counts the throws drawn, including those whose path misses the reach box. Those are
    // not played, so it must exceed the samples.
    EXPECT_GT(r.scanned, r.samples);
    // The share's plays are the singles after the survey, each pressed on the frame after StartGame.
    int scored = 0;
    // One survey and then 60 singles, which is why the loop starts at index 1.
    ASSERT_GE(level.seen.size(), 61u);
    for (size_t i = 1; i <= 60; ++i) {
        ASSERT_EQ(level.seen[i].throws.size(), 1u);
        EXPECT_EQ(level.seen[i].throws[0].frame, kBotStartFrame + 1);
        EXPECT_TRUE(pathReaches({0.f, 1.6f, 0.f}, launchVelocity(level.seen[i].throws[0].aim), {{{-3.f, -1.f, 2.f}, {3.f, 1.f, 20.f}}}, 0.f));
        scored += level.lands(level.seen[i].throws[0].aim);
    }
    EXPECT_EQ(r.scoring, scored);
    EXPECT_DOUBLE_EQ(r.share(), scored / 60.0);
    // The two shares have the same numerator: share() divides by the throws played, screenShare()
    // by all the throws drawn.
    EXPECT_DOUBLE_EQ(r.screenShare(), scored / static_cast<double>(r.scanned));
    EXPECT_TRUE(r.winnable);
    EXPECT_EQ(r.fewestThrows, 1);
}

TEST(LevelSearch, AimsAtTheSurveyedPointsWhenNoRandomThrowScores) {
    FakeLoop level;
    level.goal = 1;
    level.width = 0.15f;  // too small a window for 60 random throws to find
    SearchSettings s = quick();
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, s, level.evaluator());
    // A precondition of the test: had a random throw scored, the win below would not show that
    // aiming at the surveyed point works.
    EXPECT_EQ(r.scoring, 0);
    ASSERT_TRUE(r.winnable) << r.note;
    EXPECT_TRUE(level.lands(r.solution.front().aim));
}

TEST(LevelSearch, ALevelNothingCountsOnIsNotWonAndSaysWhy) {
    FakeLoop level;
    // The survey still names a point to aim at, so the aimed throws are tried as well and miss
    // too.
    level.reachable = false;
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, quick(), level.evaluator());
    EXPECT_FALSE(r.winnable);
    EXPECT_EQ(r.fewestThrows, 0);
    EXPECT_TRUE(r.solution.empty());
    EXPECT_EQ(r.note, "no throw scored");
}

TEST(LevelSearch, AWinThatDoesNotReplayIsNotTakenAndTheNextOneIs) {
    FakeLoop level;
    level.goal = 1;
    std::vector<std::vector<TimedThrow>> asked;
    const Verifier verify = [&](const std::vector<TimedThrow>& throws) -> std::optional<std::string> {
        asked.push_back(throws);
        // The verifier answers with a reason when a replay fails and with nothing when it holds.
        // Only the first request is refused, which forces the search on to another win.
        if (asked.size() == 1) return std::string("the win did not replay in a fresh process");
        return std::nullopt;
    };
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, quick(), level.evaluator(), verify);
    ASSERT_GE(asked.size(), 2u);
    ASSERT_TRUE(r.winnable);
    EXPECT_EQ(r.solution, asked.back());
    EXPECT_NE(r.solution, asked.front());
}

TEST(LevelSearch, ALevelThatCannotBePlayedReportsTheError) {
    const Evaluator broken = [](const std::vector<Attempt>& attempts) {
        std::vector<Outcome> out(attempts.size());
        // The outcomes keep their default of not having run, and only the error is filled in.
        for (Outcome& o : out) o.error = "scenes/Gone.json: cannot open";
        return out;
    };
    const LevelReport r = searchLevel({"Gone", 20.f, 160.f, 0.5f}, quick(), broken);
    EXPECT_EQ(r.error, "scenes/Gone.json: cannot open");
    EXPECT_FALSE(r.winnable);
    // The search gives up after the first play, since a level that fails to load would fail the
    // same way for each sample.
    EXPECT_EQ(r.plays, 1);
}

TEST(LevelSearch, ReportsEachStageItPlays) {
    FakeLoop level;
    std::vector<std::string> stages;
    searchLevel({"Loop", 20.f, 160.f, 0.5f}, quick(), level.evaluator(), {}, [&](const std::string& stage, size_t done, size_t) {
        // Progress is reported repeatedly within a stage; taking only the calls with nothing done
        // yet records each stage once, at its start.
        if (done == 0) stages.push_back(stage);
    });
    ASSERT_GE(stages.size(), 4u);
    EXPECT_EQ(stages[0], "loading");
    EXPECT_EQ(stages[1], "sampling");
    EXPECT_EQ(stages[2], "aiming");
    // The default goal of two balls means that no single throw can win, so the search has to go on
    // to sequences.
    EXPECT_EQ(stages[3], "2 throws");
}

namespace {
Outcome outcome(bool win, double winTime, bool lose, int end, int gone, int peak, bool spoiled = false) {
    Outcome o;
    o.ok = true;
    o.win = win;
    o.winTime = winTime;
    o.lose = lose;
    o.endCount = end;
    o.gone = gone;
    o.maxCount = peak;
    o.spoiled = spoiled;
    return o;
}

// A pair of outcomes whose order is known, with words that serve both as the failure message and
// as the test's name.
struct OrderCase {
    const char* why;
    Outcome better, worse;
};
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.why; }

// A case's words as a test name: "the earlier win" -> "TheEarlierWin".
std::string caseName(const char* words) {
    // GoogleTest accepts only letters, digits and underscores in a case name, and the names within
    // a suite must differ. Other characters are dropped and the next letter is raised: "no loss
    // over a loss" becomes "NoLossOverALoss".
    std::string name;
    bool upper = true;
    for (const char* c = words; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}
}  // namespace

class OutcomeOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OutcomeOrder, PutsTheBetterAttemptFirst) {
    const OrderCase& c = GetParam();
    EXPECT_TRUE(betterOutcome(c.better, c.worse)) << c.why;
    // The reverse must be false as well, so a comparison that answers true both ways does not
    // pass. Sorting needs this strictness.
    EXPECT_FALSE(betterOutcome(c.worse, c.better)) << c.why;
}

// Several pairs set a later criterion against an earlier one to fix their rank. Not losing wins
// with 0 balls counted against 1, and 2 counted with 3 gone beats 1 counted with none gone. A
// spoiled count of 3 loses to a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutcomeOrder,
    ::testing::Values(OrderCase{"a win over more balls counted", outcome(true, 3, false, 1, 0, 1), outcome(false, 0, false, 3, 0, 3)},
                      OrderCase{"the earlier win", outcome(true, 2, false, 1, 0, 1), outcome(true, 5, false, 1, 0, 1)},
                      OrderCase{"no loss over a loss", outcome(false, 0, false, 0, 2, 0), outcome(false, 0, true, 1, 0, 1)},
                      OrderCase{"more counted at the end", outcome(false, 0, false, 2, 3, 2), outcome(false, 0, false, 1, 0, 1)},
                      OrderCase{"an overshot hoop count is worth nothing", outcome(false, 0, false, 0, 1, 0),
                                outcome(false, 0, false, 3, 0, 3, true)},
                      OrderCase{"fewer balls gone", outcome(false, 0, false, 1, 0, 1), outcome(false, 0, false, 1, 2, 1)},
                      OrderCase{"a higher peak", outcome(false, 0, false, 0, 1, 2), outcome(false, 0, false, 0, 1, 1)}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return caseName(param.param.why); });

TEST(OutcomeOrder, AnAttemptThatRanBeatsOneThatFailed) {
    // A default outcome did not run. Even a lost attempt with three balls gone ranks above it.
    Outcome failed;
    EXPECT_TRUE(betterOutcome(outcome(false, 0, true, 0, 3, 0), failed));
}

TEST(NextPressFrame, WaitsPastTheReleaseTheCooldownAndTheMarginInFramesOfTheTimeScale) {
    // Released on frame 13; 0.5 + 0.1 s of game time at 1.3 is 27.7 frames, so 28; then the next frame.
    EXPECT_EQ(nextPressFrame(10, 0.5, 0.1, 1.3f), 13 + 28 + 1);
    // At a time scale of 1 the cooldown is exactly 30 frames, so there is nothing to round up and
    // the next press falls on frame 44.
    EXPECT_EQ(nextPressFrame(10, 0.5, 0.0, 1.0f), 13 + 30 + 1);
    EXPECT_EQ(nextPressFrame(10, 0.5, 0.0, 0.f), 13 + 30 + 1) << "an unknown time scale counts as 1";
}

TEST(PickCandidates, TakesDifferentThrowsBeforeNearCopiesOfTheBest) {
    const Throw best{0.f, -300.f, 80.f}, copy{2.f, -302.f, 80.f}, other{200.f, -300.f, 80.f}, third{0.f, -700.f, 80.f};
    // The copy is only 2 pixels away from the best in each direction. Three distinct throws fill
    // the three places, so it is left out; in the second call only two are distinct, and it fills
    // the last place.
    EXPECT_EQ(pickCandidates({best, copy, other, third}, 3), (std::vector<Throw>{best, other, third}));
    EXPECT_EQ(pickCandidates({best, copy, other}, 3), (std::vector<Throw>{best, other, copy}));
}

TEST(LevelSearch, TheAimModelKeepsTheWinningPlanThatANoisyHandWinsMostOften) {
    FakeLoop level;
    level.goal = 1;
    level.width = 1.2f;
    SearchSettings s = quick();
    s.samples = 200;
    // Eight winning plans are compared on 24 noisy tries each, and the chosen one is then measured
    // on 40 fresh tries. Reusing the comparison's tries would favour whichever plan had been lucky
    // in them.
    s.aimPlans = 8;
    s.aimTries = 24;
    s.aimMeasure = 40;
    s.aim.sigma = 60.f;
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, s, level.evaluator());
    ASSERT_TRUE(r.winnable) << r.note;
    ASSERT_TRUE(r.aimMeasured());
    EXPECT_EQ(r.plansTried, 8);
    EXPECT_FLOAT_EQ(r.aimSigma, 60.f);
    ASSERT_EQ(r.plan.size(), 1u);

    // Measured here over many tries, the plan kept is at least about as forgiving as the first win found.
    auto rate = [&](const std::vector<TimedThrow>& plan) {
        int wins = 0;
        // The seeds are the same for both plans, so the difference between their rates owes less
        // to chance. The noisy throw is judged directly by the window, which is enough for a plan
        // of one throw.
        for (std::uint64_t k = 0; k < 2000; ++k) wins += level.lands(noisyTry(plan, s.aim, 77 + k).front().aim) ? 1 : 0;
        return wins / 2000.0;
    };
    EXPECT_GE(rate(r.plan), rate(r.solution) - 0.05);

    // The rate reported is a fresh count over the last tries: noisy copies of the plan, as many as asked.
    ASSERT_GE(level.seen.size(), 40u);
    int wins = 0;
    // The final measurement is played last, so the last 40 attempts are exactly the tries behind
    // the reported rate.
    for (size_t i = level.seen.size() - 40; i < level.seen.size(); ++i) {
        const Attempt& a = level.seen[i];
        ASSERT_EQ(a.throws.size(), 1u);
        // The noise moves the release point only: power and press frame stay as planned.
        EXPECT_EQ(a.throws[0].aim.power, r.plan[0].aim.power);
        EXPECT_EQ(a.throws[0].frame, r.plan[0].frame);
        wins += level.lands(a.throws[0].aim) ? 1 : 0;
    }
    EXPECT_EQ(r.aimTries, 40);
    EXPECT_EQ(r.aimWins, wins);
    EXPECT_GT(wins, 0);
    EXPECT_LT(wins, 40) << "a 60 px miss loses some tries on this loop";
    // One throw divided by a rate of wins / 40. With 30 wins, for example, that would be about
    // 1.33 throws.
    EXPECT_DOUBLE_EQ(r.aimExpectedThrows(), 40.0 / wins);
}

TEST(LevelSearch, WithoutAimTriesTheModelPlaysNothing) {
    FakeLoop level;
    level.goal = 1;
    SearchSettings s = quick();
    // The two runs differ only in aimTries, so the difference in plays is what the model itself
    // costs.
    const long with = searchLevel({"Loop", 20.f, 160.f, 0.5f}, s, level.evaluator()).plays;
    s.aimTries = 0;
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, s, level.evaluator());
    EXPECT_TRUE(r.winnable);
    EXPECT_FALSE(r.aimMeasured());
    EXPECT_EQ(r.plansTried, 0);
    EXPECT_EQ(r.plays, with - 2 * 4 - 8) << "two plans of four tries and eight fresh ones fewer";
}

namespace {
// The share of `count` noisy tries of a plan that the stand-in loop wins.
double modelRate(FakeLoop level, const std::vector<TimedThrow>& plan, const AimModel& aim, int count = 2000) {
    // The level is a copy, so these tries do not land in the caller's record of attempts. The
    // seeds are fixed, which makes the rate repeatable from run to run.
    int wins = 0;
    for (int k = 0; k < count; ++k) {
        Attempt a{"Loop", noisyTry(plan, aim, 77 + static_cast<std::uint64_t>(k)), 4.0};
        wins += level.play(a).win ? 1 : 0;
    }
    return static_cast<double>(wins) / count;
}

// A slider that goes lower than the pulls can use: the most forgiving power is where the pull reaches its bound.
const LevelSearchInput slider{"Loop", 5.f, 160.f, 0.5f};

// Settings with the search for a more forgiving plan switched on. Setting aimRounds to 0
// afterwards gives the baseline that keeps a plan as it was found.
SearchSettings forgiving(float sigma) {
    SearchSettings s = quick();
    s.samples = 200;
    s.aimPlans = 8;
    s.aimTries = 24;
    s.aimMeasure = 40;
    s.aimRounds = 3;
    s.aimRefine = 2;
    s.aim.sigma = sigma;
    return s;
}
}  // namespace

// A throw, how far along the possible stretch it should go (1 is all the way), and the throw
// expected back.
struct StretchCase {
    const char* why;
    Throw in;
    float share;
    Throw out;
};
void PrintTo(const StretchCase& c, std::ostream* out) { *out << c.why; }

class StretchedThrow : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchedThrow, KeepsTheLaunchFromTheLongestPullTheBoundsLeave) {
    const StretchCase& c = GetParam();
    const Throw t = stretchedThrow(c.in, 20.f, c.share, 40.f);
    EXPECT_EQ(t, c.out) << c.why;
    // The same launch within the rounding of a pixel of pull.
    EXPECT_LT(glm::length(launchVelocity(t) - launchVelocity(c.in)), 0.02f * glm::length(launchVelocity(c.in)) + 0.05f) << c.why;
    // These limits come from the drag bounds themselves, so they still hold for added cases whose
    // expected throw was worked out wrongly.
    const DragBounds b;
    EXPECT_LE(std::abs(t.dx), b.maxDx) << c.why;
    EXPECT_GE(t.dy, b.minDy) << c.why;
    EXPECT_GE(t.power, 20.f) << c.why;
}

// The launch depends on pull times power, which each stretch preserves: 300 x 80 is 24000, and so
// is 1200 x 20. The case at the bound starts at -1230, already past 1250 - 40, so it has no room
// left and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchedThrow,
    ::testing::Values(
        // 80 / 20 = 4 times the pull: -300 -> -1200 fits under 1250 - 40.
        StretchCase{"down to the slider's foot when the pull fits", {0.f, -300.f, 80.f}, 1.f, {0.f, -1200.f, 20.f}},
        // -600 may grow to -1210 (2.0167 times): the power 80 / 2.0167 = 39.67, up to the quarter step 39.75, and -600 x 80 / 39.75 rounds to -1208.
        StretchCase{"as far as the pull down may go, less the margin", {0.f, -600.f, 80.f}, 1.f, {0.f, -1208.f, 39.75f}},
        // |dx| 250 may grow to 500 (twice): the power 50 / 2 = 25, the pull down -400 -> -800.
        StretchCase{"as far as the pull across may go", {250.f, -400.f, 50.f}, 1.f, {500.f, -800.f, 25.f}},
        // Half way on the power's log scale: 80 -> 40 of the way to 20.
        StretchCase{"half way", {0.f, -300.f, 80.f}, 0.5f, {0.f, -600.f, 40.f}},
        StretchCase{"nothing to give at the slider's foot", {10.f, -300.f, 20.f}, 1.f, {10.f, -300.f, 20.f}},
        StretchCase{"nothing to give at the bound", {0.f, -1230.f, 90.f}, 1.f, {0.f, -1230.f, 90.f}},
        StretchCase{"a pull that is not down stays", {100.f, 0.f, 90.f}, 1.f, {100.f, 0.f, 90.f}}),
    [](const ::testing::TestParamInfo<StretchCase>& param) { return caseName(param.param.why); });

TEST(LevelSearch, TheSearchForTheMostForgivingPlanFindsTheWidestPartOfTheWindow) {
    FakeLoop level;
    level.goal = 1;
    level.width = 1.2f;
    level.surveyAims = false;
    SearchSettings asFound = forgiving(60.f);
    // The baseline run keeps the best plan as found, so that the gain from the search rounds can
    // be measured against it.
    asFound.aimRounds = 0;
    const LevelReport first = searchLevel(slider, asFound, level.evaluator());
    // Cleared so that the check on the last 40 attempts reads only the second run.
    level.seen.clear();
    const SearchSettings s = forgiving(60.f);
    const LevelReport r = searchLevel(slider, s, level.evaluator());
    ASSERT_TRUE(r.winnable) << r.note;
    ASSERT_EQ(r.plan.size(), 1u);
    EXPECT_TRUE(level.lands(r.plan[0].aim)) << "the plan wins without noise";

    // The best plan there is: the window's centre, from the longest pull at the lowest power.
    const std::vector<TimedThrow> centre{{stretchedThrow({0.f, -144.f, 80.f}, slider.powerMin, 1.f, 120.f), r.plan[0].frame}};
    // With the slider's foot at 5 the pull reaches its bound first: -144 may grow to 1250 - 120 =
    // 1130, which takes the power from 80 to 10.25 and the pull to about -1124. The launch stays
    // the same, but a 60 px miss is now about 5% of the pull instead of 42%.
    ASSERT_TRUE(level.lands(centre[0].aim));
    const double best = modelRate(level, centre, s.aim);
    const double found = modelRate(level, r.plan, s.aim);
    EXPECT_GE(found, best - 0.08) << "the plan is about as forgiving as the best";
    EXPECT_GE(found, modelRate(level, first.plan, s.aim) + 0.1) << "and clearly more than the best plan as found";
    // A low power is the sign that the search stretched the pull and did not merely move the
    // launch toward the centre of the window.
    EXPECT_LE(r.plan[0].aim.power, centre[0].aim.power + 2.f);

    // The rate reported is still a fresh count of as many noisy copies of the plan as asked, last.
    ASSERT_GE(level.seen.size(), 40u);
    int wins = 0;
    for (size_t i = level.seen.size() - 40; i < level.seen.size(); ++i) {
        const Attempt& a = level.seen[i];
        ASSERT_EQ(a.throws.size(), 1u);
        EXPECT_EQ(a.throws[0].aim.power, r.plan[0].aim.power);
        wins += level.lands(a.throws[0].aim) ? 1 : 0;
    }
    EXPECT_EQ(r.aimTries, 40);
    EXPECT_EQ(r.aimWins, wins);
}

TEST(LevelSearch, ASequenceIsMovedTowardTheWindowsCentreAndStillWinsWithoutNoise) {
    FakeLoop level;
    // The goal stays at 2, so both throws have to land and a miss in either one spoils the try.
    // This makes the centre of the window matter twice.
    level.width = 1.2f;
    level.surveyAims = false;
    SearchSettings asFound = forgiving(60.f);
    asFound.aimRounds = 0;
    const LevelReport first = searchLevel(slider, asFound, level.evaluator());
    const SearchSettings s = forgiving(60.f);
    const LevelReport r = searchLevel(slider, s, level.evaluator());
    ASSERT_TRUE(r.winnable) << r.note;
    ASSERT_EQ(r.plan.size(), 2u);
    EXPECT_TRUE(level.play({"Loop", r.plan, 4.0}).win) << "the plan wins without noise";
    // Moving the throws must not bring the presses closer together, or the second ball would knock
    // out the first.
    EXPECT_GE(r.plan[1].frame - r.plan[0].frame, level.spacing);
    EXPECT_GE(r.planRounds, 1) << "the search moved it";
    // Both throws at the window's centre, from the longest pull at the lowest power, on the plan's frames.
    std::vector<TimedThrow> centre = r.plan;
    // Only the aims are replaced. Keeping the plan's own frames makes the comparison one of aim
    // alone, not of timing.
    for (TimedThrow& t : centre) t.aim = stretchedThrow({0.f, -144.f, 80.f}, slider.powerMin, 1.f, 120.f);
    const double found = modelRate(level, r.plan, s.aim);
    EXPECT_GE(found, modelRate(level, centre, s.aim) - 0.1) << "about as forgiving as both throws at the window's centre";
    EXPECT_GE(found, modelRate(level, first.plan, s.aim) + 0.1) << "and clearly more than the best sequence as found";
}

TEST(LevelSearch, TheKeptPlanIsReplayedAndTheSolutionStandsInWhenItDoesNot) {
    for (const bool replays : {true, false}) {
        FakeLoop level;
        level.goal = 1;
        level.width = 1.2f;
        std::vector<std::vector<TimedThrow>> asked;
        const Verifier verify = [&](const std::vector<TimedThrow>& throws) -> std::optional<std::string> {
            asked.push_back(throws);
            // The first request, the solution, is accepted in both runs. In the second run all
            // later ones are refused, which leaves the search with no other plan to keep.
            if (asked.size() > 1 && !replays) return std::string("the win did not replay in a fresh process");
            return std::nullopt;
        };
        const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, forgiving(60.f), level.evaluator(), verify);
        ASSERT_TRUE(r.winnable) << r.note;
        ASSERT_GE(asked.size(), 2u) << "the solution, then the plan";
        EXPECT_EQ(asked.front(), r.solution);
        if (replays) {
            EXPECT_EQ(asked.back(), r.plan);
            EXPECT_NE(r.plan, r.solution);
        } else {
            // A level whose solution replayed stays won even when the more forgiving plans do not,
            // so its solution becomes the plan.
            EXPECT_EQ(r.plan, r.solution) << "no other plan replayed";
        }
    }
}

// The width of the late window and the number of throws the kept plan should then have.
struct LongerCase {
    const char* why;
    float lateWidth;
    size_t planThrows;
};
void PrintTo(const LongerCase& c, std::ostream* out) { *out << c.why; }

class LongerPlan : public ::testing::TestWithParam<LongerCase> {};

TEST_P(LongerPlan, IsKeptOnlyWhenMoreForgivingPerThrow) {
    const LongerCase& c = GetParam();
    FakeLoop level;
    level.goal = 1;
    level.width = 0.6f;
    // A first press on frame 3 is too early for the late window. A second one after the cooldown,
    // on frame 31 at the soonest, falls inside it, so only a plan of two throws can use the wider
    // window.
    level.lateFrom = 30;
    level.lateWidth = c.lateWidth;
    std::vector<std::string> stages;
    const LevelReport r = searchLevel({"Loop", 20.f, 160.f, 0.5f}, forgiving(60.f), level.evaluator(), {},
                                      [&](const std::string& stage, size_t done, size_t) {
                                          if (done == 0) stages.push_back(stage);
                                      });
    ASSERT_TRUE(r.winnable) << r.note;
    EXPECT_EQ(r.fewestThrows, 1);
    // Longer plans are tried although one throw already wins. Without this check, the first case
    // could pass because nothing longer had been considered.
    EXPECT_NE(std::find(stages.begin(), stages.end(), "2 throws, for the aim model"), stages.end());
    ASSERT_EQ(r.plan.size(), c.planThrows) << c.why;
    EXPECT_TRUE(level.play({"Loop", r.plan, 4.0}).win);
}

// An extra throw has to pay for itself: with equal windows the second throw adds cost and little
// else, while with 2.4 against 0.6 it raises the win rate enough to be worth two throws.
INSTANTIATE_TEST_SUITE_P(Cases, LongerPlan,
                         ::testing::Values(LongerCase{"a miss before the same window is not worth its throw", 0.6f, 1},
                                           LongerCase{"a window four times as wide later is", 2.4f, 2}),
                         [](const ::testing::TestParamInfo<LongerCase>& param) { return caseName(param.param.why); });

// A known plan (the one a level ships with) that the search would not find on its own: the window is
// wide only for a ball pressed late, and the search presses right after the cooldown.
TEST(LevelSearch, AKnownPlanMoreForgivingThanAnyFoundIsKept) {
    FakeLoop level;
    level.goal = 1;
    level.width = 0.6f;
    level.lateFrom = 2000;
    level.lateWidth = 2.4f;
    const SearchSettings s = forgiving(60.f);
    const LevelReport without = searchLevel(slider, s, level.evaluator());
    ASSERT_TRUE(without.winnable) << without.note;
    // A precondition: if the search pressed this late on its own, the known plan would add nothing
    // and the test would prove nothing.
    ASSERT_LT(without.plan.back().frame, level.lateFrom) << "the search alone never presses that late";

    LevelSearchInput input = slider;
    // Aimed at the centre of the window and pressed on frame 2010, ten frames after the wide
    // window opens.
    input.knownPlan = {{stretchedThrow({0.f, -144.f, 80.f}, slider.powerMin, 1.f, 120.f), level.lateFrom + 10}};
    const LevelReport r = searchLevel(input, s, level.evaluator());
    ASSERT_TRUE(r.winnable) << r.note;
    EXPECT_TRUE(r.knownPlanProblem.empty()) << r.knownPlanProblem;
    ASSERT_EQ(r.plan.size(), 1u);
    EXPECT_GE(r.plan[0].frame, level.lateFrom) << "the known plan's late press is kept";
    EXPECT_TRUE(level.lands(r.plan[0].aim, r.plan[0].frame));
    // The margin is wide because both rates come from only 40 tries each.
    EXPECT_GT(r.aimRate().rate, without.aimRate().rate + 0.2);
    // The known plan competes only to be the kept plan. It does not replace the solution, which
    // stands for the fewest throws the search found.
    EXPECT_EQ(r.solution, without.solution) << "the fewest-throw solution is still the search's own";
}

TEST(LevelSearch, AKnownPlanThatNoLongerWinsIsLeftOutAndSaidSo) {
    FakeLoop level;
    level.goal = 1;
    level.width = 1.2f;
    const SearchSettings s = forgiving(60.f);
    const LevelReport without = searchLevel(slider, s, level.evaluator());
    LevelSearchInput input = slider;
    input.knownPlan = {{{300.f, -100.f, 40.f}, kBotStartFrame + 1}};
    // Makes sure the plan really misses, so the refusal below is due to that.
    ASSERT_FALSE(level.lands(input.knownPlan[0].aim));
    const LevelReport r = searchLevel(input, s, level.evaluator());
    ASSERT_TRUE(r.winnable) << r.note;
    EXPECT_EQ(r.knownPlanProblem, "the shipped plan no longer wins as planned (write it again with --solutions)");
    EXPECT_EQ(r.plan, without.plan) << "the search's own choice";
    // The same number of wins shows that checking the rejected plan did not shift the random tries
    // of the search.
    EXPECT_EQ(r.aimWins, without.aimWins);
}

TEST(MeasurePlan, PlaysTheStoredPlanAsPlannedThenItsNoisyTriesAsTheSearchWouldMeasureThem) {
    FakeLoop level;
    level.goal = 1;
    level.width = 1.2f;
    SearchSettings s = forgiving(60.f);
    const LevelReport searched = searchLevel({"Loop", 20.f, 160.f, 0.5f}, s, level.evaluator());
    ASSERT_TRUE(searched.aimMeasured());

    // Cleared so that the count and the first entry below belong to the measurement alone.
    level.seen.clear();
    const LevelReport r = measurePlan("Loop", searched.plan, s, level.evaluator());
    EXPECT_TRUE(r.stored);
    EXPECT_TRUE(r.winnable);
    EXPECT_EQ(r.kind, LevelKind::Loop);
    EXPECT_EQ(r.fewestThrows, 1);
    EXPECT_EQ(r.plan, searched.plan);
    ASSERT_EQ(level.seen.size(), 41u) << "the plan as planned, then 40 noisy tries, nothing searched";
    // The first play is without noise and decides whether the plan wins at all; the tries after it
    // measure how often it does.
    EXPECT_EQ(level.seen[0].throws, searched.plan);
    EXPECT_EQ(r.plays, 41);
    EXPECT_EQ(r.aimTries, 40);
    // Equal counts need equal noise, so a stored plan's rate can be compared directly with the one
    // the search reported.
    EXPECT_EQ(r.aimWins, searched.aimWins) << "the same tries as the search's own measurement";
    EXPECT_EQ(r.plansTried, 1);
}

TEST(MeasurePlan, AStoredPlanThatMissesIsNotWonAndWithoutTriesOnlyItIsPlayed) {
    FakeLoop level;
    level.goal = 1;
    const std::vector<TimedThrow> miss{{{300.f, -100.f, 40.f}, kBotStartFrame + 1}};
    SearchSettings s = forgiving(20.f);
    const LevelReport r = measurePlan("Loop", miss, s, level.evaluator());
    EXPECT_FALSE(r.winnable);
    EXPECT_EQ(r.note, "the stored plan does not win played as planned");
    EXPECT_FALSE(r.aimMeasured());

    // aimMeasure is still 40 here, so 0 for aimTries must switch off the whole model, including
    // the final measurement.
    s.aimTries = 0;
    level.seen.clear();
    const LevelReport none = measurePlan("Loop", miss, s, level.evaluator());
    EXPECT_EQ(level.seen.size(), 1u);
    EXPECT_EQ(none.aimTries, 0);
}

TEST(MeasurePlan, WhetherThePlanWinsIsTheReplaysWordWhenOneIsGiven) {
    FakeLoop level;
    level.goal = 1;
    const std::vector<TimedThrow> miss{{{300.f, -100.f, 40.f}, kBotStartFrame + 1}};
    const Verifier wins = [](const std::vector<TimedThrow>&) -> std::optional<std::string> { return std::nullopt; };
    // The play in the level misses while the replay says it wins. The replay's answer is taken,
    // and the note warns that the measured rate may be too low.
    const LevelReport late = measurePlan("Loop", miss, forgiving(20.f), level.evaluator(), wins);
    EXPECT_TRUE(late.winnable) << "a fresh process saw it win";
    EXPECT_EQ(late.note, "the bot's play of the plan ends before its win: its tries may count too few wins");

    const std::vector<TimedThrow> hit{{stretchedThrow({0.f, -144.f, 80.f}, 20.f, 1.f, 120.f), kBotStartFrame + 1}};
    ASSERT_TRUE(level.lands(hit[0].aim));
    const Verifier fails = [](const std::vector<TimedThrow>&) -> std::optional<std::string> { return std::string("the win did not replay"); };
    const LevelReport r = measurePlan("Loop", hit, forgiving(20.f), level.evaluator(), fails);
    EXPECT_FALSE(r.winnable);
    // The verifier's reason is appended to the note, which tells this failure from a plan that
    // missed in the level itself.
    EXPECT_EQ(r.note, "the stored plan does not win played as planned: the win did not replay");
}

// Replays started alongside the plays come to the very report replays played one after another do,
// whichever of them hold; and the search does play on while a replay runs.
struct ReplayCase {
    const char* why;
    std::function<bool(size_t replay)> fails;  // the replay's number, from 0
};
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.why; }

class ReplaysAlongside : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplaysAlongside, ComeToTheSameReportAsReplaysOneAfterAnother) {
    for (const bool search : {true, false}) {
        SCOPED_TRACE(search ? "the search for the most forgiving plan" : "the plan kept as found");
        SearchSettings s = forgiving(60.f);
        // Run both ways, because the plan kept as found and the searched plan ask for their
        // replays along different paths.
        if (!search) s.aimRounds = 0;
        // Two separate levels, so neither run's record of attempts mixes with the other's.
        FakeLoop serialLevel, alongsideLevel;
        serialLevel.goal = alongsideLevel.goal = 1;
        serialLevel.width = alongsideLevel.width = 1.2f;
        std::vector<std::vector<TimedThrow>> serialAsked, alongsideAsked;
        const Verifier verify = [&](const std::vector<TimedThrow>& throws) -> std::optional<std::string> {
            serialAsked.push_back(throws);
            // The request has just been recorded, so the size less one is its number from 0. The
            // other run numbers its replays the same way.
            if (GetParam().fails(serialAsked.size() - 1)) return std::string("the win did not replay in a fresh process");
            return std::nullopt;
        };
        const LevelReport serial = searchLevel({"Loop", 20.f, 160.f, 0.5f}, s, serialLevel.evaluator(), verify);

        long played = 0, playedDuringReplays = 0;
        int pending = 0;
        const Evaluator evaluate = [&](const std::vector<Attempt>& attempts) {
            played += static_cast<long>(attempts.size());
            // No thread is needed to see the overlap: a replay counts as running from its start
            // until its verdict is asked for, and plays in between are added up.
            if (pending > 0) playedDuringReplays += static_cast<long>(attempts.size());
            return alongsideLevel.evaluator()(attempts);
        };
        const VerifierStart start = [&](const std::vector<TimedThrow>& throws) {
            alongsideAsked.push_back(throws);
            ++pending;
            const bool fails = GetParam().fails(alongsideAsked.size() - 1);
            // The result is fixed when the replay starts and captured by value, so the order in
            // which verdicts are collected cannot change which replay fails.
            return Verdict([&pending, fails]() -> std::optional<std::string> {
                --pending;
                if (fails) return std::string("the win did not replay in a fresh process");
                return std::nullopt;
            });
        };
        const LevelReport alongside = searchLevel({"Loop", 20.f, 160.f, 0.5f}, s, evaluate, {}, {}, start);
        EXPECT_EQ(pending, 0) << "every replay started was waited for";
        // Starting replays early must not ask for any that the serial run does not ask for, nor
        // change their order.
        EXPECT_EQ(alongsideAsked, serialAsked);
        EXPECT_EQ(alongside.winnable, serial.winnable);
        EXPECT_EQ(alongside.note, serial.note);
        EXPECT_EQ(alongside.solution, serial.solution);
        EXPECT_EQ(alongside.plan, serial.plan);
        EXPECT_EQ(alongside.planRounds, serial.planRounds);
        EXPECT_EQ(alongside.plansTried, serial.plansTried);
        EXPECT_EQ(alongside.aimWins, serial.aimWins);
        EXPECT_EQ(alongside.aimTries, serial.aimTries);
        EXPECT_EQ(alongside.plays, serial.plays) << "plays set aside are not counted";
        // Plays made on the assumption that a replay would hold may be thrown away. They were
        // really played, so the evaluator may have seen more than the report counts.
        EXPECT_GE(played, alongside.plays);
        // The overlap is required only where a win was replayed and a search was there to go on
        // with; elsewhere there may be nothing to play meanwhile.
        if (serial.winnable && search) {
            EXPECT_GT(playedDuringReplays, 0) << "the search played on while a replay ran";
        }
    }
}

// The cases cover a right guess about a running replay and a wrong one, at the solution and at the
// plans after it. When no replay holds, both runs must agree that the level is not won.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaysAlongside,
    ::testing::Values(ReplayCase{"every replay holds", [](size_t) { return false; }},
                      ReplayCase{"the first win does not replay", [](size_t n) { return n == 0; }},
                      ReplayCase{"only the solution replays", [](size_t n) { return n > 0; }},
                      ReplayCase{"no replay holds", [](size_t) { return true; }}),
    [](const ::testing::TestParamInfo<ReplayCase>& param) { return caseName(param.param.why); });

TEST(MeasurePlan, TheReplayOfAStoredPlanRunsAlongsideItsTriesAndHasTheLastWord) {
    for (const bool holds : {true, false}) {
        FakeLoop level;
        level.goal = 1;
        const std::vector<TimedThrow> plan{{stretchedThrow({0.f, -144.f, 80.f}, 20.f, 1.f, 120.f), kBotStartFrame + 1}};
        // The plan lands in the level in both rounds, so only the replay's verdict can make the
        // difference at the end.
        ASSERT_TRUE(level.lands(plan[0].aim));
        int pending = 0;
        long playedDuring = 0;
        const Evaluator evaluate = [&](const std::vector<Attempt>& attempts) {
            if (pending > 0) playedDuring += static_cast<long>(attempts.size());
            return level.evaluator()(attempts);
        };
        const VerifierStart start = [&](const std::vector<TimedThrow>&) {
            ++pending;
            return Verdict([&pending, holds]() -> std::optional<std::string> {
                --pending;
                return holds ? std::nullopt : std::optional<std::string>("the win did not replay");
            });
        };
        const LevelReport r = measurePlan("Loop", plan, forgiving(20.f), evaluate, {}, {}, start);
        // A verdict left uncollected would keep the count above 0 and mean that the report was
        // finished without it.
        EXPECT_EQ(pending, 0);
        EXPECT_GT(playedDuring, 0);
        EXPECT_EQ(r.winnable, holds);
    }
}
