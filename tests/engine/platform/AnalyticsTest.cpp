/*
 * Exercises the analytics path from stored rows to printed report: rows are appended to a store,
 * summed up per level into a funnel, and printed by the stats command. One recorded session feeds
 * the reopening, funnel and table tests, so changing a row in it changes what all three expect.
 * Tests that go through a file close the writing store by ending its scope before anything else
 * opens that folder.
 */
#include "app/StatsCommand.hpp"
#include "engine/platform/AnalyticsStore.hpp"

#include "PlatformTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sstream>

using engine::AnalyticsRow;
using engine::AnalyticsStore;
using engine::LevelFunnel;
using Quorvik::app::runStatsCommand;
using platform_test::LogCapture;
using platform_test::TempDir;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
namespace fs = std::filesystem;

namespace {

// The time is fixed and not empty, so the store has no reason to stamp it and whole rows can be
// compared after reopening. The defaults suit events that carry no result or play time.
AnalyticsRow row(std::string event, std::string level, std::string result = "", int playTime = 0) {
    return {"2024-05-01T10:00:00Z", "player-1", std::move(event), std::move(level), std::move(result), playTime};
}

// A small recorded session: "Level 10" is played before "Level 2", so first-seen order is not name order.
std::vector<AnalyticsRow> recordedTable() {
    // Level 10's wins come unsorted as 30, 40, 35, so taking the middle one as recorded would give
    // 40 where the median is 35. Counting its lost 99 as well would give 37.5.
    return {
        row("app_open", ""),
        row("level_start", "Level 10"),
        row("level_finished", "Level 10", "win", 30),
        row("level_start", "Level 2"),
        row("level_finished", "Level 2", "lose", 50),
        row("level_start", "Level 10"),
        row("level_finished", "Level 10", "lose", 99),
        row("level_start", "Level 10"),
        row("level_finished", "Level 10", "win", 40),
        row("level_start", "Level 10"),
        row("level_finished", "Level 10", "win", 35),
        row("level_start", "Level 2"),
        row("level_finished", "Level 2", "win", 61),
        row("level_start", "Level 2"),
        row("level_finished", "Level 2", "win", 80),
        row("level_start", "Level 3"),
        row("level_finished", "Level 4", "win", 20),  // a win whose start was not recorded
    };
}

}  // namespace

TEST(AnalyticsStore, RowsComeBackInOrderAfterReopening) {
    TempDir dir;
    const std::vector<AnalyticsRow> rows = recordedTable();
    {
        AnalyticsStore store;
        store.open(dir);
        ASSERT_EQ(store.file(), dir.path() / "analytics.db");
        for (const auto& r : rows) ASSERT_TRUE(store.append(r));
    }
    // A second store object has nothing in memory from the first, so these rows can only come from
    // the file.
    AnalyticsStore reopened;
    reopened.open(dir);
    EXPECT_EQ(reopened.rows(), rows);
}

TEST(AnalyticsStore, AppendStampsTheTimeWhenTheRowHasNone) {
    AnalyticsStore store;
    store.openInMemory();
    store.append({.userId = "u", .event = "level_start", .level = "Level 1"});
    const auto rows = store.rows();
    ASSERT_EQ(rows.size(), 1u);
    // Checks the shape of a UTC timestamp, not its value; seconds may start with 6 to admit a leap
    // second.
    EXPECT_THAT(rows[0].time, MatchesRegex("20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z"));
}

TEST(AnalyticsStore, RowsCannotBeChangedOrDeleted) {
    TempDir dir;
    {
        AnalyticsStore store;
        store.open(dir);
        store.append(row("level_start", "Level 1"));
    }
    LogCapture quiet;
    const fs::path file = dir.path() / "analytics.db";
    // The raw SQL goes around AnalyticsStore, so the refusal must come from the database itself.
    // The macro passes only if the statement raises exactly one non-fatal test failure containing
    // this text; an update that succeeded would fail here.
    EXPECT_NONFATAL_FAILURE(platform_test::rawQuery(file, "UPDATE events SET level = 'x'"), "append-only");
    EXPECT_NONFATAL_FAILURE(platform_test::rawQuery(file, "DELETE FROM events"), "append-only");
    EXPECT_THAT(platform_test::rawQuery(file, "SELECT level FROM events"), ::testing::ElementsAre("Level 1"));
}

// The rate is wins divided by starts, 3 / 4 = 0.75 for Level 10. The app_open row has no level and
// must not add an entry.
TEST(AnalyticsFunnel, CountsStartsWinsRateAndMedianPerLevelInFirstSeenOrder) {
    const std::vector<LevelFunnel> expected{
        {"Level 10", 4, 3, 0.75, 35.0},        // wins 30, 40, 35: the middle one
        {"Level 2", 3, 2, 2.0 / 3.0, 70.5},    // wins 61, 80: the mean of the two middle ones
        {"Level 3", 1, 0, 0.0, std::nullopt},  // no wins: no median
        {"Level 4", 0, 1, std::nullopt, 20.0}, // no starts: no rate
    };
    EXPECT_EQ(engine::funnel(recordedTable()), expected);
    EXPECT_THAT(engine::funnel({}), IsEmpty());
}

TEST(StatsCommand, PrintsTheFunnelAsAnAlignedTable) {
    TempDir dir;
    {
        AnalyticsStore store;
        store.open(dir);
        for (const auto& r : recordedTable()) store.append(r);
    }
    std::ostringstream out;
    EXPECT_EQ(runStatsCommand(dir, out), 0);
    // Compared as one string, so column widths and padding count too. A dash marks a missing
    // value, which keeps Level 4's unknown rate apart from Level 3's real 0.0.
    EXPECT_EQ(out.str(),
              "level     starts  wins  win rate %  median play time s\n"
              "Level 10       4     3        75.0                35.0\n"
              "Level 2        3     2        66.7                70.5\n"
              "Level 3        1     0         0.0                   -\n"
              "Level 4        0     1           -                20.0\n");
}

// Level names are whatever a program wrote into the store: escape sequences that would retitle or clear
// the terminal, and bytes that are not UTF-8, are shown as text.
TEST(StatsCommand, PrintsStoredLevelNamesAsTextNeverAsTerminalCommands) {
    TempDir dir;
    {
        AnalyticsStore store;
        store.open(dir);
        store.append(row("level_start", "\x1B]0;owned\x07\x1B[2JLevel 1"));
        // The byte FF never occurs in UTF-8, and a raw carriage return would let later text
        // overwrite the start of the line.
        store.append(row("level_start", "Level\xFF 2\r"));
    }
    std::ostringstream out;
    EXPECT_EQ(runStatsCommand(dir, out), 0);
    const std::string text = out.str();
    // Without the cast, a byte above 7F would be negative where char is signed and would fail the
    // comparison.
    for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "a control character reached the terminal";
    EXPECT_THAT(text, HasSubstr("\\x1B]0;owned\\x07\\x1B[2JLevel 1"));
    EXPECT_THAT(text, HasSubstr("Level\\xFF 2\\x0D"));
}

TEST(StatsCommand, SaysSoWhenNothingWasRecorded) {
    TempDir dir;
    const fs::path missing = dir.path() / "never-played";
    std::ostringstream out;
    EXPECT_EQ(runStatsCommand(missing, out), 0);
    EXPECT_THAT(out.str(), HasSubstr("No level analytics recorded yet"));
    EXPECT_FALSE(fs::exists(missing)) << "reading the stats creates nothing";

    {
        // Here the store exists and holds a row, but none with a level, so the message must be the
        // same as for a missing folder.
        AnalyticsStore store;
        store.open(dir);
        store.append(row("app_open", ""));
    }
    std::ostringstream noLevels;
    EXPECT_EQ(runStatsCommand(dir, noLevels), 0);
    EXPECT_THAT(noLevels.str(), HasSubstr("No level analytics recorded yet"));
}

TEST(StatsCommand, AnUnreadableStoreIsReportedAndLeftAlone) {
    TempDir dir;
    const fs::path file = dir.path() / "analytics.db";
    platform_test::writeFile(file, std::string(4096, '?'));
    std::ostringstream out;
    // An unreadable store gives 2, while an empty or missing one gives 0, so a caller can tell
    // them apart.
    EXPECT_EQ(runStatsCommand(dir, out), 2);
    EXPECT_THAT(out.str(), HasSubstr(file.string()));
    EXPECT_THAT(out.str(), HasSubstr("is not a SQLite database"));
    EXPECT_EQ(platform_test::readFile(file), std::string(4096, '?'));
    // The trailing dot leaves out analytics.db itself and matches copies set beside it, such as a
    // .bad- file.
    EXPECT_THAT(platform_test::namesStartingWith(dir, "analytics.db."), IsEmpty());
}
