// What once cost a player the saved progress: a stray write-ahead log from another database, SQLite's
// side files turned into folders, a full disk at start, several game instances counting on one file.
// In each case the saved values are read and kept, and the obstacle is set aside with one log line.
#include "engine/platform/Settings.hpp"

#include "PlatformTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

using platform_test::LogCapture;
using platform_test::TempDir;
using ::testing::HasSubstr;
using ::testing::SizeIs;
namespace fs = std::filesystem;

namespace {

// A player's file with progress in it, closed cleanly (no log beside it).
void savedProgress(const fs::path& dir) {
    engine::SettingsStore store(dir);
    store.setInt("CurrentLevel", 7);
    store.setInt("Wins", 12);
}

// Another program's database in WAL mode, with its changes still only in its log; that log is copied
// beside the player's file, as a backup tool or a careless copy might.
void strayLogFromAnotherDatabase(const fs::path& dir) {
    const fs::path other = dir / "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "CREATE TABLE scores(name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES ('someone', 99);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(other.string() + "-wal", dir / "settings.db-wal", fs::copy_options::overwrite_existing);
    sqlite3_close(db);
}

struct Obstacle {
    const char* name;
    void (*make)(const fs::path& dir);
    const char* logged;
};

class StoreObstacles : public ::testing::TestWithParam<Obstacle> {};

TEST_P(StoreObstacles, TheSavedProgressIsReadAndKeptAndTheObstacleSetAside) {
    TempDir dir;
    savedProgress(dir);
    GetParam().make(dir);
    {
        LogCapture logs;
        engine::SettingsStore store(dir);
        EXPECT_EQ(store.getInt("CurrentLevel"), 7);
        EXPECT_EQ(store.getInt("Wins"), 12);
        EXPECT_TRUE(store.file().has_value()) << "the file is used, not a copy in memory";
        EXPECT_TRUE(store.setInt("Wins", 13));
        ASSERT_THAT(logs.lines(), SizeIs(1));
        EXPECT_THAT(logs.lines()[0], HasSubstr(GetParam().logged));
    }
    // The next session finds the file as the last one left it, with nothing more to say.
    LogCapture logs;
    engine::SettingsStore again(dir);
    EXPECT_EQ(again.getInt("Wins"), 13);
    EXPECT_EQ(again.getInt("CurrentLevel"), 7);
    EXPECT_THAT(logs.lines(), SizeIs(0));
    EXPECT_THAT(platform_test::namesStartingWith(dir, "settings.db.bad-"), SizeIs(0)) << "the player's file stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreObstacles,
    ::testing::Values(
        Obstacle{"StrayLogOfAnotherDatabase", strayLogFromAnotherDatabase, "a write-ahead log that does not belong to settings.db"},
        Obstacle{"LogIsAFolder", [](const fs::path& dir) { fs::create_directory(dir / "settings.db-wal"); },
                 "settings.db-wal: is not a file"},
        Obstacle{"SharedMemoryIsAFolder", [](const fs::path& dir) { fs::create_directory(dir / "settings.db-shm"); },
                 "settings.db-shm: is not a file"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(StoreObstacles, AFullDiskAtStartStillReadsTheSave) {
    TempDir dir;
    savedProgress(dir);
    // No file may grow at all, as on a full disk: the log and its index cannot be made.
    const platform_test::ChildResult child = platform_test::runInChild([&](int fd) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        LogCapture logs;
        engine::SettingsStore store(dir);
        std::ostringstream report;
        report << "level=" << store.getInt("CurrentLevel") << "\nstored=" << store.setInt("Wins", 13)
               << "\nwins=" << store.getInt("Wins") << "\nlines=" << logs.lines().size() << "\n";
        for (const auto& line : logs.lines()) report << "log=" << line << "\n";
        platform_test::writeAll(fd, report.str());
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0) << "signal " << child.signal;
    EXPECT_THAT(child.report, HasSubstr("level=7\n")) << child.report;
    EXPECT_THAT(child.report, HasSubstr("stored=1\nwins=13\n")) << "the session plays on, in memory";
    EXPECT_THAT(child.report, HasSubstr("lines=1\n")) << child.report;
    EXPECT_THAT(child.report, HasSubstr("read the saved settings")) << child.report;
    EXPECT_EQ(engine::SettingsStore(dir).getInt("Wins"), 12) << "the file was left as it was";
}

// Four game instances counting wins on one file: every increment is counted, and a reader never sees
// the count go down.
TEST(SharedCounter, IncrementsFromSeveralInstancesAreNeverLost) {
    TempDir dir;
    engine::SettingsStore(dir).setInt("Wins", 0);
    constexpr int kInstances = 4;
    constexpr int kWins = 100;
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::SettingsStore store(dir);
            for (int w = 0; w < kWins; ++w)
                if (!store.updateInt("Wins", 0, [](int n) { return n + 1; })) ::_exit(3);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    engine::SettingsStore reader(dir);
    int last = 0;
    bool wentDown = false;
    for (int i = 0; i < 200; ++i) {
        const int now = reader.getInt("Wins");
        wentDown = wentDown || now < last;
        last = now;
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(wentDown);
    EXPECT_EQ(engine::SettingsStore(dir).getInt("Wins"), kInstances * kWins);
}

}  // namespace
