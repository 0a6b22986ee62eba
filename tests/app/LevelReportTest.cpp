// What the bot hands over: the solution scripts as files, its own arguments, the table and the chart.
#include "app/LevelChart.hpp"
#include "app/LevelCheck.hpp"

#include <gtest/gtest.h>

using namespace Quorvik::app;

// The script goes out as text and comes back through the parser, and the two are compared event by
// event, so a field the writer drops or the reader ignores shows up as a difference.
TEST(FormatScript, ReadsBackAsTheSameEvents) {
    // 60.5 and 90.25 have exact binary fractions, so the strict equality checks below are not
    // disturbed by rounding in the inputs themselves.
    const Script script = throwScript({{{-120.f, -400.f, 60.5f}, 3}, {{81.f, -250.f, 90.25f}, 40}});
    std::string error;
    const std::optional<Script> back = parseScript(formatScript(script), "solution.json", error);
    ASSERT_TRUE(back) << error;
    // The loop indexes both lists by the original's length, so a shorter result must stop the test
    // here instead of being read past its end.
    ASSERT_EQ(back->events.size(), script.events.size());
    for (size_t i = 0; i < script.events.size(); ++i) {
        const ScriptEvent &a = script.events[i], &b = back->events[i];
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.action, b.action);
        EXPECT_EQ(a.position, b.position) << "exactly: the bot's positions are eighths of a pixel";
        EXPECT_EQ(a.value, b.value);
    }
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // starts-with check. StartGame stands on frame 2, one frame before the first throw's frame 3.
    EXPECT_EQ(formatScript(script).rfind("{\"events\": [\n  {\"frame\":2,\"call\":\"StartGame\"},\n", 0), 0u) << "one event a line, the frame first";
}

// One command line and what should become of it. The error text is compared only for refused
// lines, so accepted ones leave it empty.
struct ArgsCase {
    std::vector<std::string> args;
    bool ok;
    std::string error;
};
// GoogleTest finds this overload through the argument's type and prints the command line of a
// failing case instead of the object's raw bytes.
void PrintTo(const ArgsCase& c, std::ostream* out) {
    *out << "levelcheck";
    for (const std::string& a : c.args) *out << " " << a;
}

class LevelCheckArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(LevelCheckArgs, AreReadOrRefusedWithAReason) {
    const ArgsCase& c = GetParam();
    std::string error;
    const std::optional<LevelCheckOptions> o = parseLevelCheckOptions(c.args, error);
    EXPECT_EQ(o.has_value(), c.ok) << error;
    // The whole message is compared, not a part of it, so rewording a refusal in the parser means
    // changing the table below as well.
    if (!c.ok) {
        EXPECT_EQ(error, c.error);
    }
}

// The lower limits differ by option: --aim-tries and --aim-rounds accept 0, while --jobs and
// --aim-plans start at 1. "-1" after an option is judged as its value, not as another option.
// --solutions and --fresh are each accepted without --plans and refused beside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCheckArgs,
    ::testing::Values(ArgsCase{{}, true, ""},
                      ArgsCase{{"--coarse", "--jobs", "2", "--samples", "50", "--level", "A", "--level", "B", "--solutions", "s", "--chart", "c.png"},
                               true, ""},
                      ArgsCase{{"--jobs", "0"}, false, "--jobs expects a whole number of at least 1, not \"0\""},
                      ArgsCase{{"--samples", "many"}, false, "--samples expects a whole number of at least 1, not \"many\""},
                      ArgsCase{{"--chart"}, false, "--chart needs a value"},
                      ArgsCase{{"--aim-tries", "0", "--aim-plans", "3", "--aim-sigma", "12.5"}, true, ""},
                      ArgsCase{{"--aim-tries", "-1"}, false, "--aim-tries expects a whole number of at least 0, not \"-1\""},
                      ArgsCase{{"--aim-plans", "0"}, false, "--aim-plans expects a whole number of at least 1, not \"0\""},
                      ArgsCase{{"--aim-sigma", "wobbly"}, false, "--aim-sigma expects pixels from 0 to 500, not \"wobbly\""},
                      ArgsCase{{"--aim-sigma", "-3"}, false, "--aim-sigma expects pixels from 0 to 500, not \"-3\""},
                      ArgsCase{{"--plans", "assets/plans", "--aim-tries", "24", "--level", "A"}, true, ""},
                      ArgsCase{{"--plans"}, false, "--plans needs a value"},
                      ArgsCase{{"--plans", "p", "--solutions", "s"}, false,
                               "--plans measures the stored plans and searches nothing, so it writes no --solutions"},
                      ArgsCase{{"--fresh", "--level", "A"}, true, ""},
                      ArgsCase{{"--plans", "p", "--fresh"}, false,
                               "--plans measures the stored plans and searches nothing, so --fresh has no search to change"},
                      ArgsCase{{"--aim-rounds", "0"}, true, ""},
                      ArgsCase{{"--aim-rounds", "-1"}, false, "--aim-rounds expects a whole number of at least 0, not \"-1\""},
                      ArgsCase{{"--fast"}, false, "unknown levelcheck argument \"--fast\""}));

// This plain test can share its suite name with the parameterised one, because the instantiated
// cases are registered under the prefix "Cases/".
TEST(LevelCheckArgs, KeepWhatTheySay) {
    std::string error;
    const auto o = parseLevelCheckOptions({"--coarse", "--jobs", "3", "--samples", "50", "--level", "A", "--level", "B", "--solutions", "out"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->coarse);
    EXPECT_EQ(o->jobs, 3);
    EXPECT_EQ(o->samples, 50);
    // A repeated --level adds to the list in the order given; the last one does not replace the
    // ones before.
    EXPECT_EQ(o->levels, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(o->solutions, std::filesystem::path("out"));
    EXPECT_FALSE(o->chart);
}

namespace {
// The table derives its percentages from these counts: 30 scoring of 2000 scanned is a share of
// 1.50%, and 30 of 100 samples is 30.0% reached. Passing scanned as 0 leaves no share to compute,
// which only the stored-plan test does.
LevelReport report(const std::string& level, LevelKind kind, bool won, int throws, int scoring, int samples, long scanned) {
    LevelReport r;
    r.level = level;
    r.kind = kind;
    r.winnable = won;
    r.fewestThrows = throws;
    r.scoring = scoring;
    r.samples = samples;
    r.scanned = scanned;
    // 1.25 is exact in binary and lies halfway between two printed values; the expected rows show
    // it as 1.2.
    r.seconds = 1.25;
    if (!won) r.note = "no throw scored";
    return r;
}
}  // namespace

TEST(LevelTable, HasARowPerLevelAndSaysWhyALevelWasNotWon) {
    std::ostringstream out;
    printLevelTable({report("Level01", LevelKind::Loop, true, 1, 30, 100, 2000), report("Level02", LevelKind::Hoop, false, 0, 0, 100, 4000)}, out);
    const std::string table = out.str();
    // The header is matched from the first character of the output, so the column widths are fixed
    // here and the row strings below have to line up with them.
    EXPECT_EQ(table.rfind("level    kind  winnable  throws  model  interval  expect    share  reached  seconds  curve\n", 0), 0u) << table;
    EXPECT_NE(table.find("Level01  loop  yes            1      -         -       -    1.50%    30.0%      1.2\n"), std::string::npos) << table;
    // A lost level shows a dash for its throws although fewestThrows is 0, and another dash under
    // curve because it takes no part in the curve.
    EXPECT_NE(table.find("Level02  hoop  NO             -      -         -       -    0.00%     0.0%      1.2  -\n"), std::string::npos) << table;
    // Only one of the two levels is won, and a curve needs at least a pair to compare.
    EXPECT_NE(table.find("curve: too few levels were won to draw one\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Level02: not won: no throw scored\n"), std::string::npos) << table;
}

TEST(LevelTable, MarksWhereTheCurveBreaksAndSaysWhy) {
    std::ostringstream out;
    // 2.0% then 3.0% (a clear rise over a few hundred scoring throws each).
    printLevelTable({report("Level01", LevelKind::Loop, true, 1, 400, 1000, 20000), report("Level02", LevelKind::Loop, true, 1, 600, 1000, 20000)},
                    out);
    const std::string table = out.str();
    // 600 of 20000 scanned gives 3.00%, and 600 of 1000 samples gives 60.0%. The mark stands on
    // the later level of the pair, the one that breaks the curve.
    EXPECT_NE(table.find("Level02  loop  yes            1      -         -       -    3.00%    60.0%      1.2  rise\n"), std::string::npos) << table;
    EXPECT_NE(table.find("curve: 1 break between 2.00% (Level01) and 3.00% (Level02)\n"
                         "  Level02 scores more often than Level01 before it (3.00% after 2.00%)\n"),
              std::string::npos)
        << table;
}

// A won level measured under the aim model: a plan of `throws` throws that won `wins` of `tries`.
LevelReport aimed(LevelReport r, int wins, int tries) {
    // The plan's length is taken from fewestThrows, so the report must already carry that number.
    // A test that wants a longer plan has to add throws afterwards.
    r.plan.assign(static_cast<size_t>(r.fewestThrows), TimedThrow{{0.f, -500.f, 80.f}, 3});
    r.plansTried = 8;
    r.aimSigma = 20.f;
    r.aimWins = wins;
    r.aimTries = tries;
    return r;
}

TEST(LevelTable, ShowsTheModelsRateIntervalAndExpectedThrowsAndJudgesThatCurve) {
    std::ostringstream out;
    // Share rises (1.5% then 3.0%) but the model falls from 90% to 30%: a cliff on the model's curve.
    printLevelTable({aimed(report("Level01", LevelKind::Loop, true, 1, 30, 100, 2000), 90, 100),
                     aimed(report("Level02", LevelKind::Hoop, true, 2, 600, 1000, 20000), 30, 100),
                     aimed(report("Level03", LevelKind::Hoop, true, 3, 0, 1000, 20000), 0, 100)},
                    out);
    // Expected throws are the plan's length divided by its win rate: 1 / 0.9 is 1.1 and 2 / 0.3 is
    // 6.7. With no wins the division has no answer, so the table says "never".
    const std::string table = out.str();
    EXPECT_NE(table.find("Level01  loop  yes            1    90%    83-94%     1.1    1.50%    30.0%      1.2\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Level02  hoop  yes            2    30%    22-40%     6.7    3.00%    60.0%      1.2  cliff\n"), std::string::npos) << table;
    // Zero wins in 100 tries still gets an upper bound of 4%, because the interval reflects the
    // number of tries and does not shrink to nothing at a rate of 0. The three intervals agree
    // with a 95% Wilson score interval.
    EXPECT_NE(table.find("Level03  hoop  yes            3     0%      0-4%   never    0.00%     0.0%      1.2  cliff\n"), std::string::npos) << table;
    EXPECT_NE(table.find("model: wins of the most forgiving of 8 winning plans in 100 tries, the release point off by a Gaussian 20 px"),
              std::string::npos)
        << table;
    // The range names the first and last rates of the curve. Three breaks come from only two
    // neighbouring pairs, so the count is not simply one verdict per pair.
    EXPECT_NE(table.find("model curve: 3 breaks between 90% (Level01) and 0% (Level03)\n"
                         "  Level02 is a cliff after Level01 (30% after 90%)\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("share curve: "), std::string::npos) << "the share's own verdict is kept: " << table;
    EXPECT_EQ(table.find("plans longer than"), std::string::npos) << "every plan is of the fewest throws: " << table;
}

TEST(LevelTable, NamesTheLevelsWhoseKeptPlanIsLongerThanTheFewestThrows) {
    LevelReport longer = aimed(report("Level02", LevelKind::Hoop, true, 1, 600, 1000, 20000), 90, 100);
    // The plan now has two throws while fewestThrows stays 1, which is the mismatch the table has
    // to point out.
    longer.plan.push_back(longer.plan.back());
    std::ostringstream out;
    printLevelTable({aimed(report("Level01", LevelKind::Loop, true, 1, 30, 100, 2000), 90, 100), longer}, out);
    const std::string table = out.str();
    // The throws column still shows the fewest, 1, but the expectation uses the kept plan: 2 / 0.9
    // is 2.2.
    EXPECT_NE(table.find("Level02  hoop  yes            1    90%    83-94%     2.2"), std::string::npos) << "expect counts the plan's two throws: " << table;
    EXPECT_NE(table.find("\nplans longer than the fewest throws, kept for being more forgiving per throw: Level02 (2)\n"), std::string::npos)
        << table;
}

TEST(LevelTable, StoredPlansShowTheirModelRatesWithoutAShare) {
    // Turns a measured report into one of a stored plan, with the three sampling counts cleared
    // because no random throws were played for it.
    auto stored = [](LevelReport r) {
        r.stored = true;
        r.scanned = r.samples = r.scoring = 0;
        r.plansTried = 1;
        return r;
    };
    std::ostringstream out;
    printLevelTable({stored(aimed(report("Level01", LevelKind::Loop, true, 1, 0, 0, 0), 90, 100)),
                     stored(aimed(report("Level02", LevelKind::Hoop, true, 2, 0, 0, 0), 70, 100))},
                    out);
    const std::string table = out.str();
    EXPECT_NE(table.find("Level01  loop  yes            1    90%    83-94%     1.1        -        -      1.2\n"), std::string::npos) << table;
    EXPECT_NE(table.find("model: wins of the stored plan in 100 tries, the release point off by a Gaussian 20 px"), std::string::npos) << table;
    // A fall from 90% to 70% counts as smooth, unlike the fall from 90% to 30% in the test above
    // that is called a cliff.
    EXPECT_NE(table.find("model curve: falls smoothly"), std::string::npos) << table;
    // The leading newline matters: the word "share" is also a column title in the header row, and
    // only a line that begins with it would be the legend or the curve.
    EXPECT_EQ(table.find("\nshare"), std::string::npos) << "no share was measured, so neither its legend nor its curve is told: " << table;
}

TEST(ShareChart, WithTheModelTheBarsAreItsWinRates) {
    const std::vector<LevelReport> reports = {aimed(report("Level01", LevelKind::Loop, true, 1, 40, 100, 2000), 80, 100),
                                              aimed(report("Level02", LevelKind::Loop, true, 1, 20, 100, 2000), 40, 100)};
    // Both levels are loops and won, so both bars have the same colour and one colour test can
    // measure either of them.
    const engine::PixelImage image = drawShareChart(reports);
    const float slot = static_cast<float>(image.width - 200) / 2.f;
    // Just left of the middle, clear of the interval's whisker.
    const int x1 = static_cast<int>(100 + slot * 0.5f) - 10, x2 = static_cast<int>(100 + slot * 1.5f) - 10;
    // Row 0 is the bottom of the image, so scanning upward finds the foot of the first bar. That
    // row then serves as the base for both bars.
    int axis = -1;
    for (int y = 0; y < image.height && axis < 0; ++y)
        if (image.at(x1, y) == kChartLoopColour) axis = y;
    ASSERT_GE(axis, 0);
    // Returns the bar's height in rows above the axis, not the row of its top.
    auto barTop = [&](int x) {
        int y = axis;
        while (y < image.height && image.at(x, y) == kChartLoopColour) ++y;
        return y - axis;
    };
    // The expected heights are about 336 and 168 pixels, and the tolerance allows for rounding to
    // whole rows, which doubling the smaller bar also doubles.
    EXPECT_NEAR(barTop(x1), 2 * barTop(x2), 3) << "80% is twice 40%";
    // On a 0-100% axis over the 420-pixel plot.
    EXPECT_NEAR(barTop(x1), 0.8 * 420, 4);
}

TEST(ShareChart, StoredPlansGetNoShareAxisOrLine) {
    // Ink in the right margin: the share axis's labels.
    auto rightInk = [](const std::vector<LevelReport>& reports) {
        // The columns counted start 95 pixels from the edge, just inside the 100-pixel margin, so
        // the plot's own border does not count as ink.
        const engine::PixelImage image = drawShareChart(reports);
        int ink = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = image.width - 95; x < image.width; ++x) ink += image.at(x, y) != kChartBackground;
        return ink;
    };
    std::vector<LevelReport> reports = {aimed(report("Level01", LevelKind::Loop, true, 1, 40, 100, 2000), 80, 100),
                                        aimed(report("Level02", LevelKind::Loop, true, 1, 20, 100, 2000), 40, 100)};
    EXPECT_GT(rightInk(reports), 50) << "searched levels have a share axis";
    // Only the flag changes and the sampling counts stay as they were, so the flag alone has to
    // remove the axis and its labels.
    for (LevelReport& r : reports) r.stored = true;
    EXPECT_EQ(rightInk(reports), 0) << "stored plans sampled no share";
}

TEST(ShareChart, DrawsABarPerLevelInItsKindsColourWithTheTitleAbove) {
    const std::vector<LevelReport> reports = {report("Level01", LevelKind::Loop, true, 1, 40, 100, 2000),
                                              report("Level02", LevelKind::Hoop, true, 2, 20, 100, 2000),
                                              report("Level03", LevelKind::Loop, false, 0, 10, 100, 2000)};
    const engine::PixelImage image = drawShareChart(reports);
    ASSERT_GE(image.width, 1000);
    ASSERT_GT(image.width, image.height);
    // The plot spans the width between 100-pixel margins; each bar stands in the middle of its slot,
    // and just above the axis its colour shows.
    const float slot = static_cast<float>(image.width - 200) / 3.f;
    int axis = -1;
    for (int y = 0; y < image.height && axis < 0; ++y)
        if (image.at(static_cast<int>(100 + slot * 0.5f), y) == kChartLoopColour) axis = y;
    ASSERT_GE(axis, 0) << "the first bar is drawn";
    // Three rows above the axis keeps the probe clear of the axis line itself.
    EXPECT_EQ(image.at(static_cast<int>(100 + slot * 1.5f), axis + 3), kChartHoopColour);
    // The third level is a loop, but not being won takes precedence over the colour of its kind.
    EXPECT_EQ(image.at(static_cast<int>(100 + slot * 2.5f), axis + 3), kChartNotWonColour);
    // The first bar's share (2%) is twice the second's (1%).
    auto barTop = [&](float x) {
        // The bars differ in colour here, so the climb ends at the background instead of at the
        // end of one particular colour.
        int y = axis;
        while (y < image.height && image.at(static_cast<int>(x), y) != kChartBackground) ++y;
        return y - axis;
    };
    EXPECT_NEAR(barTop(100 + slot * 0.5f), 2 * barTop(100 + slot * 1.5f), 3);
    // The title: dark text in the top band.
    int ink = 0;
    // With rows counted from the bottom, this band lies near the top edge, where the title
    // belongs.
    for (int y = image.height - 70; y < image.height - 30; ++y)
        for (int x = 0; x < image.width; ++x) ink += image.at(x, y)[0] < 100;
    EXPECT_GT(ink, 500);
}

TEST(ShareChart, IsWrittenAsAPngOrSaysWhyNot) {
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("quorvik-chart-test-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(writeShareChart({report("Level01", LevelKind::Loop, true, 1, 40, 100, 2000)}, file, error)) << error;
    const std::optional<engine::PixelImage> back = engine::PixelImage::loadFile(file.string(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, drawShareChart({report("Level01", LevelKind::Loop, true, 1, 40, 100, 2000)}).width);
    std::filesystem::remove(file);
    // The folder does not exist, so the write has to fail, and the message must name the path for
    // the user to find the mistake.
    EXPECT_FALSE(writeShareChart({}, "/nonexistent-folder/chart.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/chart.png"), std::string::npos) << error;
}
