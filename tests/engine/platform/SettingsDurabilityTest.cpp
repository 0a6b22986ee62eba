// The stored settings against the two ways a real player's machine hurts them: the game killed in the
// middle of writing, and two game instances using one file at once.
#include "engine/platform/Settings.hpp"

#include "PlatformTestSupport.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

using engine::SettingsStore;
using engine::SettingValue;
using platform_test::LogCapture;
using platform_test::TempDir;
namespace fs = std::filesystem;

namespace {

// The child's writes, numbered: write n stores valueOf(n) under keyOf(n). Keys come back every 37 writes
// with another type each time, so overwrites and type changes are both in the mix.
std::string keyOf(std::uint64_t n) { return "key" + std::to_string(n * 7 % 37); }

SettingValue valueOf(std::uint64_t n) {
    switch (n % 3) {
        case 0: return static_cast<int>(n);
        case 1: return static_cast<float>(n) * 0.5f;
        default: return "value " + std::to_string(n) + std::string(n % 300, 'x');
    }
}

bool store(SettingsStore& settings, const std::string& key, const SettingValue& value) {
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) return settings.setInt(key, v);
            else if constexpr (std::is_same_v<T, float>) return settings.setFloat(key, v);
            else return settings.setString(key, v);
        },
        value);
}

std::map<std::string, SettingValue> asMap(const std::vector<engine::SettingEntry>& entries) {
    std::map<std::string, SettingValue> out;
    for (const auto& e : entries) out.emplace(e.key, e.value);
    return out;
}

std::string describe(const SettingValue& value) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) return "\"" + v.substr(0, 20) + "...\"";
            else return std::to_string(v);
        },
        value);
}

// Runs the writing child until it is killed; returns how many writes it acknowledged from `first` on.
std::uint64_t writeUntilKilled(const fs::path& dir, std::uint64_t first, std::chrono::microseconds runFor) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return 0;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        SettingsStore settings(dir);
        if (!settings.file()) ::_exit(3);
        for (std::uint64_t n = first;; ++n) {
            if (!store(settings, keyOf(n), valueOf(n))) ::_exit(4);
            // Acknowledged: the set returned. Only now does the parent count it as written.
            if (::write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(5);
        }
    }
    ::close(fds[1]);

    std::uint64_t acknowledged = 0;
    std::string pending;
    auto drain = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[8192];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(got));
        const std::size_t whole = pending.size() / sizeof(std::uint64_t);
        if (whole > 0) {
            std::uint64_t last = 0;
            std::memcpy(&last, pending.data() + (whole - 1) * sizeof last, sizeof last);
            acknowledged = last - first + 1;
            pending.erase(0, whole * sizeof last);
        }
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + runFor;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        drain(static_cast<int>(std::max<std::int64_t>(0, left.count())));
    }
    ::kill(pid, SIGKILL);
    while (drain(1000)) {
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself with code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return acknowledged;
}

}  // namespace

TEST(SettingsDurability, EveryAcknowledgedWriteSurvivesSigkill) {
    constexpr int kRounds = 40;
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::map<std::string, SettingValue> expected;  // what the file must hold after each round
    std::uint64_t next = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Every eighth round dies within 3 ms: while opening, creating the file or switching its journal.
        const int maxMicros = round % 8 == 0 ? 3'000 : 250'000;
        const auto runFor = std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicros)(random));
        const std::uint64_t acknowledged = writeUntilKilled(dir, next, runFor);
        const std::uint64_t inFlight = next + acknowledged;  // may or may not have reached the file
        for (std::uint64_t n = next; n < inFlight; ++n) expected[keyOf(n)] = valueOf(n);

        ASSERT_EQ(platform_test::integrityCheck(file), "ok") << "round " << round;
        LogCapture logs;
        const SettingsStore reopened(dir);
        ASSERT_TRUE(reopened.file()) << "round " << round;
        EXPECT_TRUE(logs.lines().empty()) << "round " << round << ": " << logs.lines().front();

        std::map<std::string, SettingValue> actual = asMap(reopened.entries());
        if (auto it = actual.find(keyOf(inFlight)); it != actual.end() && it->second == valueOf(inFlight))
            expected[keyOf(inFlight)] = valueOf(inFlight);  // the write in flight made it: allowed
        ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
        for (const auto& [key, value] : expected) {
            ASSERT_TRUE(actual.contains(key)) << "round " << round << ": lost " << key;
            ASSERT_EQ(actual[key], value) << "round " << round << ": " << key << " holds " << describe(actual[key])
                                          << ", the last acknowledged write was " << describe(value);
        }
        next = inFlight + 1;
    }
    EXPECT_GT(next, static_cast<std::uint64_t>(kRounds * 10)) << "the writer hardly wrote anything";
}

TEST(SettingsDurability, TwoProcessesWritingAlternatelyShareOneIntactFile) {
    constexpr int kTurns = 100;
    constexpr int kFreeWrites = 400;
    TempDir dir;
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);

    // Both processes open the brand-new file at the same moment, then take turns, each checking it sees
    // the other's last write, then both write as fast as they can at once.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(toChild[1]);
        ::close(toParent[0]);
        SettingsStore settings(dir);
        if (!settings.file()) ::_exit(10);
        for (int turn = 0; turn <= kTurns; ++turn) {
            int got = -1;
            if (::read(toChild[0], &got, sizeof got) != static_cast<ssize_t>(sizeof got) || got != turn) ::_exit(11);
            if (turn == kTurns) break;
            if (settings.getString("turn") != "parent " + std::to_string(turn)) ::_exit(12);
            if (!settings.setInt("child/" + std::to_string(turn), turn)) ::_exit(13);
            if (!settings.setString("turn", "child " + std::to_string(turn))) ::_exit(13);
            if (::write(toParent[1], &turn, sizeof turn) != static_cast<ssize_t>(sizeof turn)) ::_exit(14);
        }
        for (int i = 0; i < kFreeWrites; ++i) {
            if (!settings.setInt("child/free/" + std::to_string(i), i)) ::_exit(15);
            if (!settings.setFloat("shared", static_cast<float>(i))) ::_exit(15);
        }
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    // The other process is ended and waited for however this test leaves (it must not outlive its folder).
    struct Reaper {
        pid_t pid;
        bool waited = false;
        int status = 0;
        int wait() {
            if (!waited) ::waitpid(pid, &status, 0);
            waited = true;
            return status;
        }
        ~Reaper() {
            if (!waited) ::kill(pid, SIGKILL);
            wait();
        }
    } reaper{pid};
    LogCapture logs;
    {
        SettingsStore settings(dir);
        ASSERT_TRUE(settings.file()) << (logs.lines().empty() ? "" : logs.lines().front());
        for (int turn = 0; turn <= kTurns; ++turn) {
            if (turn < kTurns) {
                ASSERT_TRUE(settings.setInt("parent/" + std::to_string(turn), turn));
                ASSERT_TRUE(settings.setString("turn", "parent " + std::to_string(turn)));
            }
            ASSERT_EQ(::write(toChild[1], &turn, sizeof turn), static_cast<ssize_t>(sizeof turn));
            if (turn == kTurns) break;
            int got = -1;
            ASSERT_EQ(::read(toParent[0], &got, sizeof got), static_cast<ssize_t>(sizeof got));
            ASSERT_EQ(got, turn);
            ASSERT_EQ(settings.getString("turn"), "child " + std::to_string(turn));
        }
        for (int i = 0; i < kFreeWrites; ++i) {
            ASSERT_TRUE(settings.setInt("parent/free/" + std::to_string(i), i));
            ASSERT_TRUE(settings.setString("shared", std::to_string(i)));
        }
    }
    const int status = reaper.wait();
    ::close(toChild[1]);
    ::close(toParent[0]);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other process failed (see its exit codes above)";
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();

    EXPECT_EQ(platform_test::integrityCheck(dir.path() / "settings.db"), "ok");
    const SettingsStore settings(dir);
    for (int turn = 0; turn < kTurns; ++turn) {
        EXPECT_EQ(settings.getInt("parent/" + std::to_string(turn), -1), turn);
        EXPECT_EQ(settings.getInt("child/" + std::to_string(turn), -1), turn);
    }
    for (int i = 0; i < kFreeWrites; ++i) {
        EXPECT_EQ(settings.getInt("parent/free/" + std::to_string(i), -1), i);
        EXPECT_EQ(settings.getInt("child/free/" + std::to_string(i), -1), i);
    }
    EXPECT_TRUE(settings.hasKey("shared"));
    EXPECT_EQ(settings.entries().size(), static_cast<std::size_t>(2 * kTurns + 2 * kFreeWrites + 2));
}

// Eight game instances start at the same instant on one folder: on a fresh folder they must agree on one
// new file; over a bad file exactly one of them sets it aside, and none writes into a file that another
// moved away (every instance's value is in the file afterwards).
class ManyInstancesAtOnce : public ::testing::TestWithParam<bool> {};

TEST_P(ManyInstancesAtOnce, AllEndOnOneSoundFile) {
    constexpr int kInstances = 8;
    const bool overABadFile = GetParam();
    TempDir dir;
    if (overABadFile) platform_test::writeFile(dir.path() / "settings.db", std::string(4096, '#'));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < kInstances; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char start = 0;
            if (::read(go[0], &start, 1) != 0) ::_exit(2);  // released all at once when the pipe closes
            int code = 0;
            {
                LogCapture logs;
                SettingsStore settings(dir);
                if (!settings.file()) code = 3;
                else if (!settings.setInt("instance " + std::to_string(i), i)) code = 4;
                // Over a bad file, an instance that comes a moment late finds the fresh file and says nothing.
                else if (logs.lines().size() > (overABadFile ? 1u : 0u)) code = 5;
                if (code != 0)
                    for (const auto& line : logs.lines()) std::fprintf(stderr, "instance %d: %s\n", i, line.c_str());
            }
            ::_exit(code);
        }
        pids.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "an instance failed with code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    EXPECT_EQ(platform_test::integrityCheck(dir.path() / "settings.db"), "ok");
    const SettingsStore settings(dir);
    for (int i = 0; i < kInstances; ++i) EXPECT_EQ(settings.getInt("instance " + std::to_string(i), -1), i);
    EXPECT_EQ(platform_test::namesStartingWith(dir, "settings.db.bad-").size(), overABadFile ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Folders, ManyInstancesAtOnce, ::testing::Values(false, true),
                         [](const auto& testCase) { return testCase.param ? "OverABadFile" : "FreshFolder"; });
