/*
 * Gives the platform tests scratch folders, captured log lines, forked children and direct SQLite
 * access. Forked children talk to the parent through pipes: runInChild collects a report until the
 * child closes its end, while LockingProgram uses one pipe to learn that the lock attempt is over
 * and a second to tell the child to let go. Children leave through _exit, so the parent's objects
 * they inherited are not destroyed twice. SQL and ownership errors are reported as failures of the
 * running test.
 */
#include "PlatformTestSupport.hpp"

#include "engine/platform/Log.hpp"

#include <gtest/gtest.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform_test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp overwrites the X characters in place, so it needs this writable string, which
    // afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "quorvik-platform-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // Traversable by the unprivileged user of the permission tests.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

TempDir::~TempDir() {
    // Tests leave read-only folders and unreadable files behind; open them up so they can be removed.
    std::error_code ec;
    // The iterator enters a folder only when incremented, so adding the owner's rights to the
    // entry first lets the walk descend into a locked folder.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, which the loop condition tests: one entry that refuses the change
        // must not end the walk.
        std::error_code ignored;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ec);
}

LogCapture::LogCapture() {
    engine::setLogToStderr(false);
    // The sink holds this object's address, so the destructor must unregister it before lines_
    // goes away.
    id_ = engine::addLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    engine::removeLogSink(id_);
    engine::setLogToStderr(true);
}

void writeAll(int fd, std::string_view text) {
    // write may accept only part of the text, so the loop sends the rest; an error or a zero
    // result ends it silently.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Returns only after the child has tried `take`, so holding() is settled from then on. If a pipe
// cannot be made, no child exists and release() has nothing to do.
LockingProgram::LockingProgram(const std::filesystem::path& file, const std::string& take, const std::string& letGo) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        const int rc = sqlite3_exec(db, take.c_str(), nullptr, nullptr, nullptr);
        const char status = rc == SQLITE_OK ? 'y' : 'n';
        writeAll(ready[1], std::string_view(&status, 1));
        char done = 0;
        // Blocks with the connection open, and so with its lock held, until release() sends its
        // byte.
        if (::read(release[0], &done, 1) != 1) ::_exit(2);
        if (!letGo.empty()) sqlite3_exec(db, letGo.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    releaseFd_ = release[1];
    char status = 0;
    // A failed fork skips the read. A child that dies before reporting gives end of file, which
    // counts as not holding.
    holding_ = pid_ > 0 && ::read(ready[0], &status, 1) == 1 && status == 'y';
    ::close(ready[0]);
}

LockingProgram::~LockingProgram() { release(); }

// The byte must go out before the wait, or both processes would wait for each other. Once this
// returns the child has ended and its lock is gone; a second call does nothing.
void LockingProgram::release() {
    if (releaseFd_ >= 0) {
        writeAll(releaseFd_, "x");
        ::close(releaseFd_);
        releaseFd_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    holding_ = false;
}

ChildResult runInChild(const std::function<int(int reportFd)>& body, bool unprivileged) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (unprivileged && ::geteuid() == 0) {
            // Groups go first, because after setuid the process may no longer change them. Exit
            // code 77 is reserved for a failure here, so a body should not return it.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
                ::_exit(77);
        }
        const int code = body(fds[1]);
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    // The pipe is drained before waitpid, since a child with a report larger than the pipe's
    // buffer would block in write and never exit.
    ChildResult result;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal keeps exitCode at -1, so it cannot pass for a clean exit.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.couldNotDropPrivileges = result.exitCode == 77;
    return result;
}

void giveToUnprivileged(const fs::path& path) {
    if (::geteuid() != 0) return;
    if (::chown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) ADD_FAILURE() << path << ": chown failed";
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    for (const auto& entry : fs::recursive_directory_iterator(path, ec)) {
        if (::chown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
            ADD_FAILURE() << entry.path() << ": chown failed";
    }
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> rawQuery(const fs::path& file, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // SQLite usually hands back a connection even when opening fails; it carries the message and
    // still has to be closed.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    // Waits up to two seconds for another connection's lock before the query fails as busy.
    sqlite3_busy_timeout(db, 2000);
    char* error = nullptr;
    // Called once per row; a non-zero return would abort the query. SQL NULL arrives as a null
    // pointer and is stored as the text "NULL".
    auto collect = [](void* out, int columns, char** values, char**) {
        if (columns > 0) static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "NULL");
        return 0;
    };
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &error) != SQLITE_OK) {
        ADD_FAILURE() << file << ": " << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return rows;
}

// A sound database gives the single row "ok"; several problems are joined with "; ".
std::string integrityCheck(const fs::path& file) {
    const std::vector<std::string> rows = rawQuery(file, "PRAGMA integrity_check");
    std::string out;
    for (const auto& row : rows) out += (out.empty() ? "" : "; ") + row;
    return out;
}

std::vector<std::string> namesStartingWith(const fs::path& dir, std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform_test
