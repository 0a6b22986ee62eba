// The difficulty curve's verdict over measured shares: falls are fine, rises beyond the noise, cliffs and
// long flat runs are told, unplayable or unwon levels stay off the curve.
#include "app/DifficultyCurve.hpp"

#include <gtest/gtest.h>

using namespace Quorvik::app;

namespace {

// A won level whose share is `percent` of `scanned` throws.
LevelReport level(int number, double percent, long scanned = 100000) {
    LevelReport r;
    r.level = "Level" + std::to_string(number);
    r.winnable = true;
    r.scanned = scanned;
    // Rounding to whole throws means a short scan shifts the share slightly: 0.72% of 100000 is
    // exactly 720, but of 2000 it is 14.4, kept as 14.
    r.scoring = static_cast<int>(std::lround(percent / 100.0 * static_cast<double>(scanned)));
    r.samples = r.scoring * 8;
    return r;
}

// Levels are numbered from 1 in list order, so `percents[i]` and the mark at index i both belong
// to Level i+1.
std::vector<LevelReport> levels(const std::vector<double>& percents, long scanned = 100000) {
    std::vector<LevelReport> out;
    for (size_t i = 0; i < percents.size(); ++i) out.push_back(level(static_cast<int>(i + 1), percents[i], scanned));
    return out;
}

// `marks` needs one entry for each entry of `percents`, in the same order, since the whole vectors
// are compared.
struct CurveCase {
    const char* what;
    std::vector<double> percents;
    long scanned;
    std::vector<CurveMark> marks;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `CurveCase`; a failing case then shows its name instead of raw bytes.
void PrintTo(const CurveCase& c, std::ostream* out) { *out << c.what; }

class Curve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curve, MarksEachLevel) {
    const CurveCase& c = GetParam();
    const CurveReport curve = assessCurve(levels(c.percents, c.scanned));
    EXPECT_EQ(curve.marks, c.marks);
    // The expected verdict is derived from the marks. `Off` would count as a break here, so a case
    // with an unwon level doesn't fit this table; it has a test of its own below.
    const bool broken = std::any_of(c.marks.begin(), c.marks.end(), [](CurveMark m) { return m != CurveMark::None; });
    EXPECT_EQ(curve.steady(), !broken);
}

using M = CurveMark;
// The rises differ in evidence: 720 to 1000 throws of 100000 is marked, while 14 to 20 of 2000 is
// not. The cliff case drops to 0.4 from 0.72, about 0.56 of the level before. A flat window spans
// five levels and marks its last one: Level2 to Level6 only falls from 0.7 to 0.66. Six levels at
// 0.7 hold two such windows, ending at Level6 and Level7.
INSTANTIATE_TEST_SUITE_P(
    Cases, Curve,
    ::testing::Values(
        CurveCase{"a steady fall", {0.8, 0.72, 0.65, 0.58, 0.52, 0.47, 0.42}, 100000, {M::None, M::None, M::None, M::None, M::None, M::None, M::None}},
        // 400 then 440 scoring throws: well inside two standard errors.
        CurveCase{"a small rise within the noise", {0.8, 0.72, 0.79, 0.6}, 50000, {M::None, M::None, M::None, M::None}},
        CurveCase{"a clear rise", {0.8, 0.72, 1.0, 0.6}, 100000, {M::None, M::None, M::Rise, M::None}},
        // The same rise over few throws is not clear.
        CurveCase{"the same rise over few throws", {0.8, 0.72, 1.0, 0.6}, 2000, {M::None, M::None, M::None, M::None}},
        CurveCase{"a cliff", {0.8, 0.72, 0.4, 0.36}, 100000, {M::None, M::None, M::Cliff, M::None}},
        CurveCase{"a flat run of five", {0.8, 0.7, 0.69, 0.7, 0.68, 0.66, 0.6}, 100000,
                  {M::None, M::None, M::None, M::None, M::None, M::Flat, M::None}},
        CurveCase{"a longer flat run marks each level that ends a flat window", {0.8, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.5}, 100000,
                  {M::None, M::None, M::None, M::None, M::None, M::Flat, M::Flat, M::None}}));

// Level8 is a rise and also ends a flat window, and both are told. The overlapping windows ending
// at Level6, Level7 and Level8 merge into one line, which comes after the rise and the cliff
// although it starts at an earlier level.
TEST(Curve, TellsEachBreakOnceNamingTheLevels) {
    const CurveReport curve = assessCurve(levels({0.8, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.9, 0.3}));
    ASSERT_EQ(curve.problems.size(), 3u);
    EXPECT_EQ(curve.problems[0], "Level8 scores more often than Level7 before it (0.90% after 0.70%)");
    EXPECT_EQ(curve.problems[1], "Level9 is a cliff after Level8 (0.30% after 0.90%)");
    EXPECT_EQ(curve.problems[2], "a flat run from Level2 to Level8 (0.70% to 0.90%)");
    EXPECT_EQ(curve.summary, "curve: 3 breaks between 0.80% (Level1) and 0.30% (Level9)");
}

// With Level2 off, Level3 is measured against Level1, 0.7 after 0.8. Were the 0.9 still counted,
// it would stand as a rise between them.
TEST(Curve, LeavesUnwonLevelsOffAndComparesAcrossThem) {
    std::vector<LevelReport> reports = levels({0.8, 0.9, 0.7});
    reports[1].winnable = false;
    const CurveReport curve = assessCurve(reports);
    EXPECT_EQ(curve.marks, (std::vector<CurveMark>{M::None, M::Off, M::None}));
    EXPECT_EQ(curve.summary, "curve: falls steadily from 0.80% (Level1) to 0.70% (Level3)");
}

// A plain binomial error would be zero when no throw scores, making 0 of 1000 look exact. The
// error must stay positive there, and be zero only when there is no scan to divide by.
TEST(Curve, AShareOfNothingStillHasANoise) {
    LevelReport none = level(1, 0.0, 1000);
    EXPECT_GT(shareError(none), 0.0);
    EXPECT_EQ(shareError(LevelReport{}), 0.0) << "nothing scanned";
}

// Won levels measured under the aim model: `wins` of `tries` noisy tries each.
std::vector<LevelReport> aimLevels(const std::vector<int>& wins, int tries) {
    std::vector<LevelReport> out;
    for (size_t i = 0; i < wins.size(); ++i) {
        // Every level gets the same 0.5% scan share, so only `aimWins` over `aimTries` can tell
        // the levels apart.
        LevelReport r = level(static_cast<int>(i + 1), 0.5);
        r.plan = {{{0.f, -500.f, 80.f}, 3}};
        r.aimWins = wins[i];
        r.aimTries = tries;
        out.push_back(r);
    }
    return out;
}

// `wins` holds counts out of `tries`, not percentages; the two agree only in the cases with 100
// tries.
struct AimCurveCase {
    const char* what;
    std::vector<int> wins;
    int tries;
    std::vector<CurveMark> marks;
};
void PrintTo(const AimCurveCase& c, std::ostream* out) { *out << c.what; }

class AimCurve : public ::testing::TestWithParam<AimCurveCase> {};

// As for the share curve, the verdict follows from the marks, so `Low` breaks the curve just as a
// rise or a cliff does.
TEST_P(AimCurve, MarksEachLevel) {
    const AimCurveCase& c = GetParam();
    const CurveReport curve = assessAimCurve(aimLevels(c.wins, c.tries));
    EXPECT_EQ(curve.marks, c.marks);
    const bool broken = std::any_of(c.marks.begin(), c.marks.end(), [](CurveMark m) { return m != CurveMark::None; });
    EXPECT_EQ(curve.steady(), !broken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AimCurve,
    ::testing::Values(
        AimCurveCase{"a smooth fall from 90 % to 10 %", {90, 75, 60, 48, 36, 25, 16, 10}, 100,
                     {M::None, M::None, M::None, M::None, M::None, M::None, M::None, M::None}},
        AimCurveCase{"a first level under 80 %", {70, 60, 50}, 100, {M::Low, M::None, M::None}},
        AimCurveCase{"a last level under 5 %", {90, 60, 40, 4}, 100, {M::None, M::None, M::None, M::Cliff}},
        AimCurveCase{"a last level under 5 % after a gentle fall", {90, 60, 40, 26, 16, 10, 6, 4}, 100,
                     {M::None, M::None, M::None, M::None, M::None, M::None, M::None, M::Low}},
        // 70 then 76 of 100: well inside two standard errors of the difference.
        AimCurveCase{"a rise within the sampling noise", {90, 70, 76, 50}, 100, {M::None, M::None, M::None, M::None}},
        AimCurveCase{"a clear rise", {90, 60, 85, 60}, 100, {M::None, M::None, M::Rise, M::None}},
        AimCurveCase{"a rise as large over few tries", {9, 6, 8, 6}, 10, {M::None, M::None, M::None, M::None}},
        AimCurveCase{"a cliff under 0.6 of the level before", {90, 70, 40, 30}, 100, {M::None, M::None, M::Cliff, M::None}},
        AimCurveCase{"just above the cliff", {90, 70, 43, 30}, 100, {M::None, M::None, M::None, M::None}}));

// Level4 has one mark but two problems, the cliff and the missed 5%, so the summary's 3 breaks
// count problems, not marked levels. Level3 is compared with Level1, 60 after 70, which is no
// cliff. Small percentages keep a decimal, as in 2.0%, and larger ones such as 60% do not.
TEST(AimCurve, TellsWhatBreaksInTheGamesWordsAndLeavesUnmeasuredLevelsOff) {
    std::vector<LevelReport> reports = aimLevels({70, 90, 60, 2}, 100);
    reports[1].aimTries = 0;  // not measured: off the curve, the next compared with the one before it
    const CurveReport curve = assessAimCurve(reports);
    EXPECT_EQ(curve.marks, (std::vector<CurveMark>{M::Low, M::Off, M::None, M::Cliff}));
    ASSERT_EQ(curve.problems.size(), 3u);
    EXPECT_EQ(curve.problems[0], "Level1 is won 70% of the time under the aim model, below the 80% a first level needs");
    EXPECT_EQ(curve.problems[1], "Level4 is a cliff after Level3 (2.0% after 60%)");
    EXPECT_EQ(curve.problems[2], "Level4 is won 2.0% of the time under the aim model, below the 5% the last level needs");
    EXPECT_EQ(curve.summary, "model curve: 3 breaks between 70% (Level1) and 2.0% (Level4)");
    EXPECT_EQ(assessAimCurve(aimLevels({85, 60}, 100)).summary, "model curve: falls smoothly between 85% (Level1) and 60% (Level2)");
}

}  // namespace
