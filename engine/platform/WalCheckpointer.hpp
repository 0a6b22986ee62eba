// Copies a store's write-ahead log back into its database file on a thread of its own. SQLite would do it
// inside whichever commit fills the log (about one write in 700, for the settings), and that write would
// then cost several milliseconds of copying and syncing: a dropped frame. Here the game's write only appends
// to the log; the copy happens beside it. Inside engine/platform only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace engine::store {

// Log size (pages) at which a copy is started on the thread; SQLite's own default for its automatic one.
constexpr int kCheckpointPages = 1000;
// The thread's copy never finishes while writes keep coming (it copies what was there when it started),
// and the log only starts over once it has all been copied. Under such a stream, the commit that takes
// the log past this size copies it itself, as SQLite would have (waiting for the thread's copy to finish),
// so the log stays bounded.
constexpr int kCheckpointPagesInline = 4 * kCheckpointPages;

class WalCheckpointer {
public:
    // Watches the commits of `writer` (which must outlive this object) on the database file `file`.
    WalCheckpointer(sqlite3* writer, std::filesystem::path file);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // The first thing that went wrong, once, for the owner to log (the log is not thread-safe).
    std::optional<std::string> takeError();

private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int pagesInLog);
    void run();
    void fail(std::string what);

    sqlite3* writer_;
    sqlite3* copier_ = nullptr;  // the thread's own connection
    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::atomic<bool> hasError_ = false;
    std::atomic<bool> paused_ = false;  // the writer copies the log itself: no new copy on the thread
    std::string error_;
    std::thread thread_;
};

}  // namespace engine::store
