#include "engine/platform/WalCheckpointer.hpp"

#include "engine/platform/StoreFile.hpp"

#include <sqlite3.h>

#include <chrono>

namespace engine::store {

WalCheckpointer::WalCheckpointer(sqlite3* writer, std::filesystem::path file)
    : writer_(writer), file_(std::move(file)) {
    if (sqlite3_open_v2(file_.c_str(), &copier_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        fail(file_.string() + ": a second connection for copying the log could not be opened (" +
             sqlite3_errmsg(copier_) + "); the game's own writes copy it");
        sqlite3_close_v2(copier_);
        copier_ = nullptr;
        return;  // SQLite's automatic copying stays on for the writer
    }
    sqlite3_busy_timeout(copier_, kBusyTimeoutMs);
    // A connection learns that the file is in WAL mode by reading it; until then a checkpoint does nothing.
    if (const int rc = sqlite3_exec(copier_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        fail(file_.string() + ": a second connection for copying the log could not read the file (" +
             sqlite3_errmsg(copier_) + "); the game's own writes copy it");
        sqlite3_close_v2(copier_);
        copier_ = nullptr;
        return;
    }
    // Our hook replaces SQLite's automatic checkpoint on the writer's connection.
    sqlite3_wal_hook(writer_, &WalCheckpointer::onCommit, this);
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    if (!thread_.joinable()) return;
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close_v2(copier_);
}

int WalCheckpointer::onCommit(void* self, sqlite3* db, const char* schema, int pagesInLog) {
    if (pagesInLog < kCheckpointPages) return SQLITE_OK;
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    if (pagesInLog >= kCheckpointPagesInline) {
        // The thread starts no new copy meanwhile, and its copy under way ends within milliseconds: SQLite
        // does not wait for the copy lock (it says "busy" with no log size), so this waits for it here. FULL
        // then copies the whole log, so the game's next write starts the log over; it waits for readers in
        // another instance (single statements, all of ours) no longer than the busy timeout.
        checkpointer->paused_.store(true, std::memory_order_release);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
        for (;;) {
            int logSize = -1;
            const int rc = sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_FULL, &logSize, nullptr);
            if ((rc & 0xff) != SQLITE_BUSY || logSize >= 0 || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        checkpointer->paused_.store(false, std::memory_order_release);
        return SQLITE_OK;
    }
    {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->due_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

std::optional<std::string> WalCheckpointer::takeError() {
    if (!hasError_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(mutex_);
    hasError_.store(false, std::memory_order_release);
    std::string error = std::move(error_);
    error_.clear();
    return error;
}

void WalCheckpointer::fail(std::string what) {
    std::lock_guard lock(mutex_);
    if (failed_) return;  // the first failure is told; a copy failing again is the same story
    failed_ = true;
    error_ = std::move(what);
    hasError_.store(true, std::memory_order_release);
}

void WalCheckpointer::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return due_ || stop_; });
            if (stop_) return;
            due_ = false;
        }
        if (paused_.load(std::memory_order_acquire)) continue;  // the writer is copying the log itself
        // PASSIVE: copies what no reader still needs and never makes a writer wait.
        const int rc = sqlite3_wal_checkpoint_v2(copier_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
            fail(file_.string() + ": copying the write-ahead log into the file failed: " + sqlite3_errmsg(copier_));
    }
}

}  // namespace engine::store
