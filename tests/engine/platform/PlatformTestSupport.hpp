// Helpers for the platform tests: scratch folders, log capture, child processes, raw SQLite checks.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform_test {

// A fresh folder under the system temp folder, removed (permissions restored first) at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }

private:
    std::filesystem::path path_;
};

// Keeps every engine::log line written while it lives, and keeps them off stderr.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    int id_;
};

// How a child process ended and what it wrote to its report pipe.
struct ChildResult {
    std::string report;
    int exitCode = -1;     // when it exited
    int signal = 0;        // when a signal ended it
    bool couldNotDropPrivileges = false;
};

// The user id the permission tests run as when the tests run as root (root reads and writes anything).
constexpr uid_t kUnprivilegedId = 65534;

// Runs `body` in a forked child. The body writes its report to the given file descriptor and returns the
// exit code. With `unprivileged` and a root parent, the child first becomes kUnprivilegedId.
ChildResult runInChild(const std::function<int(int reportFd)>& body, bool unprivileged = false);

// Another program holding a database file's lock: a child process opens `file`, runs `take` (say
// "BEGIN IMMEDIATE") and keeps the connection until release() or the end of this object, when it runs
// `letGo` (if any) and closes it. holding() says whether `take` went through.
class LockingProgram {
public:
    LockingProgram(const std::filesystem::path& file, const std::string& take, const std::string& letGo = {});
    ~LockingProgram();
    LockingProgram(const LockingProgram&) = delete;
    LockingProgram& operator=(const LockingProgram&) = delete;
    bool holding() const { return holding_; }
    void release();

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool holding_ = false;
};

// Writes all of `text` to a file descriptor.
void writeAll(int fd, std::string_view text);

// Gives a folder and everything in it to kUnprivilegedId (no-op unless root).
void giveToUnprivileged(const std::filesystem::path& path);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// Runs SQL on a database file through a plain SQLite connection; the first column of every row.
// Fails the current test on an error.
std::vector<std::string> rawQuery(const std::filesystem::path& file, const std::string& sql);

// PRAGMA integrity_check through a plain connection (which also recovers a write-ahead log left behind).
std::string integrityCheck(const std::filesystem::path& file);

// The names in a folder that start with `prefix`, sorted.
std::vector<std::string> namesStartingWith(const std::filesystem::path& dir, std::string_view prefix);

}  // namespace platform_test
