#include "engine/platform/StoreFile.hpp"

#include "engine/platform/CheckedFile.hpp"
#include "engine/platform/Log.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

namespace engine::store {
namespace fs = std::filesystem;
namespace {

constexpr int kFileFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
constexpr int kReadFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

enum class Verdict {
    Ours,    // a sound store of this kind
    Fresh,   // an empty database: no tables, no application id; ours to claim
    Bad,     // not a store of this kind, or damaged
    Failed,  // could not be read for another reason (locked, I/O, read-only shared memory)
};

struct Check {
    Verdict verdict = Verdict::Ours;
    std::string what;
    int code = SQLITE_OK;
};

Check failure(sqlite::Database& db, int code, std::string_view doing) {
    if ((code & 0xff) == SQLITE_NOTADB) return {Verdict::Bad, "is not a SQLite database", code};
    if (sqlite::isDamaged(code)) return {Verdict::Bad, "is damaged (" + db.errorMessage() + ")", code};
    return {Verdict::Failed, std::string(doing) + ": " + db.errorMessage(), code};
}

std::string hex(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value) & 0xffffffffull);
    return text;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// Ends the read transaction of an inspection however it returns.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite::Database& db) : db_(db), rc_(db.exec("BEGIN")) {}
    ~ReadTransaction() {
        if (rc_ == SQLITE_OK) db_.exec("COMMIT");
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    int result() const { return rc_; }

private:
    sqlite::Database& db_;
    int rc_;
};

// Reads the header, the tables and their columns, then runs SQLite's quick check, all in one snapshot (so
// another instance creating the file meanwhile is seen either before or after, never half done).
// Changes nothing.
Check inspect(const StoreKind& kind, sqlite::Database& db) {
    const ReadTransaction snapshot(db);
    if (snapshot.result() != SQLITE_OK) return failure(db, snapshot.result(), "starting to read it failed");
    std::int64_t applicationId = 0;
    {
        auto q = db.query("PRAGMA application_id");
        const int rc = q.step();
        if (rc != SQLITE_ROW) return failure(db, rc, "reading its header failed");
        applicationId = q.integer(0);
    }
    std::vector<std::string> tables;
    {
        auto q = db.query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                          "ORDER BY name");
        int rc = SQLITE_OK;
        while ((rc = q.step()) == SQLITE_ROW) tables.push_back(q.text(0));
        if (rc != SQLITE_DONE) return failure(db, rc, "reading its tables failed");
    }
    if (applicationId == 0 && tables.empty()) return {Verdict::Fresh, {}, SQLITE_OK};
    if (applicationId != kind.applicationId) {
        std::string what = "is not a Quorvik " + std::string(kind.storeName) + " store but another program's database";
        what += tables.empty() ? " (application id " + hex(applicationId) + ")" : " (tables: " + joined(tables) + ")";
        return {Verdict::Bad, std::move(what), SQLITE_OK};
    }
    for (const TableLayout& table : kind.tables) {
        std::vector<std::string> columns;
        auto q = db.query("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        q.bind(1, table.name);
        int rc = SQLITE_OK;
        while ((rc = q.step()) == SQLITE_ROW) columns.push_back(q.text(0));
        if (rc != SQLITE_DONE) return failure(db, rc, "reading its columns failed");
        bool same = columns.size() == table.columns.size();
        for (std::size_t i = 0; same && i < columns.size(); ++i) same = columns[i] == table.columns[i];
        if (!same) {
            std::vector<std::string> expected(table.columns.begin(), table.columns.end());
            std::string what = columns.empty() ? "has no table " + std::string(table.name)
                                               : "has a table " + std::string(table.name) + " with columns (" +
                                                     joined(columns) + ") instead of (" + joined(expected) + ")";
            return {Verdict::Bad, std::move(what), SQLITE_OK};
        }
    }
    {
        auto q = db.query(kind.fullCheck ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
        const int rc = q.step();
        if (rc != SQLITE_ROW) return failure(db, rc, "its integrity check failed");
        if (const std::string result = q.text(0); result != "ok")
            return {Verdict::Bad, "is damaged (integrity check: " + result + ")", SQLITE_OK};
    }
    return {Verdict::Ours, {}, SQLITE_OK};
}

int createTables(const StoreKind& kind, sqlite::Database& db) {
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kind.applicationId) + ";" +
                              "PRAGMA user_version = 1;";
    int rc = db.exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = db.exec(kind.createSql);
    if (rc == SQLITE_OK) rc = db.exec(stamp.c_str());
    if (rc == SQLITE_OK) rc = db.exec("COMMIT");
    if (rc != SQLITE_OK) db.exec("ROLLBACK");
    return rc;
}

enum class Outcome { Open, Bad, CannotWrite, Failed };

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

struct Attempt {
    sqlite::Database db;
    Outcome outcome = Outcome::Open;
    std::string what;
    bool busy = false;  // failed because another connection held the file: worth another try
    bool onlyHeaderDamaged = false;  // Bad only for its header: what it holds still reads
    std::optional<FileIdentity> judged;  // the file this attempt found (to set aside that one, and no other)
};

Attempt attemptOnce(const StoreKind& kind, const fs::path& file, bool dirWritable) {
    Attempt a;
    a.judged = identityOf(file);
    const bool existed = a.judged.has_value();
    std::string error;
    if (a.db.open(file.string(), kFileFlags, &error) != SQLITE_OK) {
        a.outcome = !dirWritable ? Outcome::CannotWrite : existed ? Outcome::Bad : Outcome::Failed;
        a.what = "cannot be opened: " + error;
        return a;
    }
    sqlite3_busy_timeout(a.db.handle(), kBusyTimeoutMs);
    // Until the file is judged ours, closing it must not copy a log found beside it into it: a stray log
    // from another database would otherwise be written over the player's file.
    std::error_code ec;
    const bool foundLog = fs::file_size(file.string() + "-wal", ec) > 0 && !ec;
    if (foundLog) sqlite3_db_config(a.db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    const Check check = inspect(kind, a.db);
    if (check.verdict == Verdict::Bad) {
        a.outcome = Outcome::Bad;
        a.what = check.what;
        return a;
    }
    if (check.verdict == Verdict::Failed) {
        const bool readOnly = (check.code & 0xff) == SQLITE_READONLY || (check.code & 0xff) == SQLITE_CANTOPEN;
        a.outcome = !dirWritable || readOnly ? Outcome::CannotWrite : Outcome::Failed;
        a.what = check.what;
        a.busy = sqlite::isBusy(check.code);
        return a;
    }
    if (!dirWritable || a.db.isReadOnly()) {
        // SQLite opens a file read-only on its own when its header names a format version it does not
        // write: in a file the player may write, that is a damaged header, not a read-only file.
        const bool headerSays = dirWritable && ::access(file.c_str(), W_OK) == 0;
        a.outcome = headerSays ? Outcome::Bad : Outcome::CannotWrite;
        a.onlyHeaderDamaged = headerSays;
        a.what = headerSays ? "has a damaged header (SQLite will only read it, though the file may be written)"
                            : "the file is read-only";
        return a;
    }

    {
        auto q = a.db.query("PRAGMA journal_mode = WAL");
        const int rc = q.step();
        const std::string mode = rc == SQLITE_ROW ? q.text(0) : std::string();
        if (rc != SQLITE_ROW || mode != "wal") {
            a.outcome = sqlite::isDamaged(rc) ? Outcome::Bad : Outcome::Failed;
            a.what = rc == SQLITE_ROW ? "cannot use write-ahead logging (journal mode stays " + mode + ")"
                                      : "switching to write-ahead logging failed: " + a.db.errorMessage();
            a.busy = sqlite::isBusy(rc);
            return a;
        }
    }
    // In WAL mode, NORMAL makes each commit one write into the log file: durable when the process is killed,
    // which is what a game needs (an fsync per setting would make every write cost milliseconds).
    // A log that grew past 16 MiB in a burst of writes is cut back when it starts over. (Not lower: the log
    // usually starts over at about 4 MiB, and cutting the file back each time costs the write doing it.)
    if (const int rc = a.db.exec("PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = 16777216"); rc != SQLITE_OK) {
        a.outcome = Outcome::Failed;
        a.what = "setting the sync mode failed: " + a.db.errorMessage();
        a.busy = sqlite::isBusy(rc);
        return a;
    }
    if (check.verdict == Verdict::Fresh) {
        if (const int rc = createTables(kind, a.db); rc != SQLITE_OK) {
            a.outcome = sqlite::isDamaged(rc) ? Outcome::Bad : Outcome::Failed;
            a.what = "creating its tables failed: " + a.db.errorMessage();
            a.busy = sqlite::isBusy(rc);
            return a;
        }
    }
    if (foundLog) sqlite3_db_config(a.db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

// Another game instance opening the same file at the same moment holds locks the busy handler does not wait
// for (switching the journal mode, creating the tables): such an attempt is tried again, up to the same
// patience as any other lock.
Attempt attemptOpen(const StoreKind& kind, const fs::path& file, bool dirWritable) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        Attempt a = attemptOnce(kind, file, dirWritable);
        if (!a.busy || std::chrono::steady_clock::now() >= deadline) return a;
        a.db.close();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Moves the file (and the journal files SQLite keeps beside it, which belong to it) to a new name that no
// earlier bad file has. Empty when it cannot (`error` says why), or when the file is no longer the one that
// was judged bad (`error` stays empty: another game instance set it aside first, and may have made a fresh
// file in its place, which must stay).
std::optional<fs::path> setAside(const fs::path& file, const std::optional<FileIdentity>& judged, std::string* error) {
    const std::string base = file.string() + ".bad-" + timeStamp();
    for (int n = 1; n < 1000; ++n) {
        if (!judged || identityOf(file) != judged) return std::nullopt;
        const fs::path kept = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (pathExists(kept)) continue;
        // A hard link claims the new name atomically (it fails if another instance took it a moment ago);
        // where links are not supported, a rename of a name checked just before is as close as we get.
        if (::link(file.c_str(), kept.c_str()) == 0) {
            if (::unlink(file.c_str()) != 0) {
                *error = std::strerror(errno);
                ::unlink(kept.c_str());
                return std::nullopt;
            }
        } else if (errno == EEXIST) {
            continue;
        } else if (errno == ENOENT) {
            return std::nullopt;  // gone: moved by someone else
        } else if (std::rename(file.c_str(), kept.c_str()) != 0) {
            if (errno != ENOENT) *error = std::strerror(errno);
            return std::nullopt;
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const fs::path side = file.string() + suffix;
            if (!pathExists(side)) continue;
            // A log left beside a fresh file would be replayed into it: it goes with the bad file, or away.
            if (std::rename(side.c_str(), (kept.string() + suffix).c_str()) != 0) {
                std::error_code ec;
                fs::remove(side, ec);
            }
        }
        return kept;
    }
    *error = "too many earlier bad files beside it";
    return std::nullopt;
}

// SQLite's files beside a store: its write-ahead log and the log's shared index.
constexpr const char* kSideFiles[] = {"-wal", "-shm"};

// Moves `path` to "<path>.bad-YYYYmmdd-HHMMSS" (or removes it if it cannot be moved); the name it kept.
std::optional<fs::path> moveAsideOrRemove(const fs::path& path) {
    const fs::path kept = path.string() + ".bad-" + timeStamp();
    std::error_code ec;
    if (!pathExists(kept) && std::rename(path.c_str(), kept.c_str()) == 0) return kept;
    fs::remove_all(path, ec);
    return std::nullopt;
}

// A log or index file beside the store that is a folder (or anything but a file) makes SQLite fail on
// every start: it is set aside, with one line, before opening.
void clearSideObstacles(const fs::path& file) {
    for (const char* suffix : kSideFiles) {
        const fs::path side = file.string() + suffix;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(side, ec);
        if (ec || !fs::exists(status) || fs::is_regular_file(status)) continue;
        const auto kept = moveAsideOrRemove(side);
        log(side.string() + ": is not a file but in SQLite's way; " +
            (kept ? "kept it as " + kept->filename().string() : std::string("removed it")) + " and opened " +
            file.filename().string());
    }
}

// What the store file says on its own, with the log beside it left out: its bytes are read into memory
// as a database in rollback mode, so nothing on disk is touched.
Verdict verdictWithoutLog(const StoreKind& kind, const fs::path& file) {
    std::optional<std::string> read = readCheckedFile(file, fileLimits::kStore);
    if (!read) return Verdict::Failed;
    std::string bytes = std::move(*read);
    if (bytes.empty()) return Verdict::Fresh;
    if (bytes.size() < 100) return Verdict::Bad;
    bytes[18] = bytes[19] = 1;  // the header's write and read versions: 1 is rollback mode, 2 is WAL
    sqlite::Database db;
    if (db.open(":memory:", kFileFlags, nullptr) != SQLITE_OK) return Verdict::Failed;
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (copy == nullptr) return Verdict::Failed;
    std::memcpy(copy, bytes.data(), bytes.size());
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    if (sqlite3_deserialize(db.handle(), "main", copy, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
        return Verdict::Failed;
    return inspect(kind, db).verdict;
}

int copyInto(sqlite::Database& to, sqlite::Database& from) {
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (backup == nullptr) return sqlite3_errcode(to.handle());
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE ? finished : stepped;
}

// Whether a write to `db` goes through: a page copy carries the file's header along, and a header that
// makes SQLite read only would make the in-memory copy refuse every write as well.
bool takesWrites(sqlite::Database& db) {
    if (db.exec("SAVEPOINT probe") != SQLITE_OK) return false;
    const int rc = db.exec("CREATE TABLE quorvik_write_probe(x)");
    db.exec("ROLLBACK TO probe");
    db.exec("RELEASE probe");
    return rc == SQLITE_OK;
}

// Copies the rows of every table of the store, value by value, into `to` (a store of the same kind);
// rows that cannot be read are left behind. The number of rows copied.
int copyRows(const StoreKind& kind, sqlite::Database& from, sqlite::Database& to) {
    int copied = 0;
    for (const TableLayout& table : kind.tables) {
        std::string columns;
        std::string places;
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            columns += (i ? ", " : "") + std::string(table.columns[i]);
            places += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        const std::string select = "SELECT " + columns + " FROM " + std::string(table.name);
        const std::string insert = "INSERT OR REPLACE INTO " + std::string(table.name) + "(" + columns + ") VALUES (" + places + ")";
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        if (sqlite3_prepare_v2(from.handle(), select.c_str(), -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(to.handle(), insert.c_str(), -1, &write, nullptr) == SQLITE_OK) {
            to.exec("BEGIN");
            while (sqlite3_step(read) == SQLITE_ROW) {
                for (int c = 0; c < int(table.columns.size()); ++c) sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
                if (sqlite3_step(write) == SQLITE_DONE) ++copied;
                sqlite3_reset(write);
            }
            to.exec("COMMIT");
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
    }
    return copied;
}

OpenedStore memoryCopyOf(const StoreKind& kind, sqlite::Database& from) {
    OpenedStore store;
    if (store.db.open(":memory:", kFileFlags, nullptr) == SQLITE_OK && copyInto(store.db, from) == SQLITE_OK) {
        const Check check = inspect(kind, store.db);
        if (check.verdict == Verdict::Ours && takesWrites(store.db)) return store;
    }
    OpenedStore fresh = openMemoryStore(kind);
    if (fresh.db.isOpen()) copyRows(kind, from, fresh.db);
    return fresh;
}

std::string inMemoryNote(const StoreKind& kind) {
    return std::string(kind.contents) + " are kept in memory for this session";
}

// Game instances starting at the same moment open (and, for a bad file, set aside and recreate) one at a
// time: otherwise one could move away the fresh file another just made, or still hold the bad file while
// SQLite, closing it, deletes the new file's log by name. An advisory lock on the data directory, held only
// while opening; released when the process dies. If it cannot be had in time, opening goes ahead anyway.
class OpeningLock {
public:
    explicit OpeningLock(const fs::path& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * kBusyTimeoutMs);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~OpeningLock() {
        if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
    }
    OpeningLock(const OpeningLock&) = delete;
    OpeningLock& operator=(const OpeningLock&) = delete;

private:
    int fd_;
};

}  // namespace

OpenedStore openMemoryStore(const StoreKind& kind) {
    OpenedStore store;
    std::string error;
    if (store.db.open(":memory:", kFileFlags, &error) != SQLITE_OK || createTables(kind, store.db) != SQLITE_OK) {
        if (error.empty()) error = store.db.errorMessage();
        log("in-memory " + std::string(kind.contents) + " store could not be made: " + error);
        store.db.close();
    }
    return store;
}

OpenedStore moveToMemory(const StoreKind& kind, sqlite::Database& from) {
    OpenedStore store = memoryCopyOf(kind, from);
    from.close();
    return store;
}

std::optional<sqlite::Database> openForReading(const StoreKind& kind, const fs::path& file, std::string* error) {
    std::string why;
    // "mode=ro" sees the latest writes of a running game; a store in a folder we cannot write has no
    // shared-memory file for it, and only "immutable" opens it then.
    for (const char* parameters : {"mode=ro", "immutable=1"}) {
        sqlite::Database db;
        if (db.open(sqlite::fileUri(file.string(), parameters), kReadFlags, &why) != SQLITE_OK) continue;
        sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
        const Check check = inspect(kind, db);
        if (check.verdict == Verdict::Ours || check.verdict == Verdict::Fresh) {
            if (check.verdict == Verdict::Ours) return db;
            // An empty database: nothing stored yet, read as an empty store.
            OpenedStore empty = openMemoryStore(kind);
            if (empty.db.isOpen()) return std::move(empty.db);
            why = "no memory for an empty store";
            break;
        }
        why = check.what;
        if (check.verdict == Verdict::Bad) break;
    }
    if (error != nullptr) *error = why;
    return std::nullopt;
}

OpenedStore openStore(const StoreKind& kind, const fs::path& dataDir) {
    const fs::path file = dataDir / kind.fileName;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::error_code isDirError;
    if (!fs::is_directory(dataDir, isDirError)) {
        log(dataDir.string() + ": the data directory cannot be created (" + (ec ? ec.message() : "not a folder") +
            "); " + inMemoryNote(kind));
        return openMemoryStore(kind);
    }
    const bool dirWritable = ::access(dataDir.c_str(), W_OK | X_OK) == 0;
    const OpeningLock oneAtATime(dataDir);
    if (dirWritable) clearSideObstacles(file);

    Attempt first = attemptOpen(kind, file, dirWritable);
    // A file that is sound on its own but not with the log beside it: the log came from another database
    // (copied in, or left by a restore). The log goes aside, the player's file stays as it was.
    if (first.outcome == Outcome::Bad && dirWritable && pathExists(file.string() + "-wal")) {
        first.db.close();
        const Verdict alone = verdictWithoutLog(kind, file);
        if (alone == Verdict::Ours || alone == Verdict::Fresh) {
            std::string kept;
            for (const char* suffix : kSideFiles) {
                const fs::path side = file.string() + suffix;
                if (!pathExists(side)) continue;
                const auto moved = moveAsideOrRemove(side);
                if (std::string(suffix) == "-wal") kept = moved ? "kept it as " + moved->filename().string() : "removed it";
            }
            Attempt again = attemptOpen(kind, file, dirWritable);
            if (again.outcome == Outcome::Open) {
                log(file.string() + "-wal: a write-ahead log that does not belong to " + file.filename().string() +
                    " (with it the file " + first.what + "); " + kept + " and read the saved " +
                    std::string(kind.contents));
                return {std::move(again.db), file};
            }
            first = std::move(again);
        }
    }
    switch (first.outcome) {
        case Outcome::Open:
            return {std::move(first.db), file};

        case Outcome::CannotWrite: {
            first.db.close();
            std::string line = file.string() + ": " + (dirWritable ? first.what : "its folder is not writable") +
                               "; " + inMemoryNote(kind);
            OpenedStore store;
            if (pathExists(file)) {
                std::string why;
                if (auto readable = openForReading(kind, file, &why)) {
                    store = moveToMemory(kind, *readable);
                } else {
                    line += " (" + file.filename().string() + " could not be read either: " + why + ")";
                    store = openMemoryStore(kind);
                }
            } else {
                store = openMemoryStore(kind);
            }
            log(line);
            return store;
        }

        case Outcome::Bad: {
            first.db.close();
            if (!dirWritable) {
                log(file.string() + ": " + first.what + ", and its folder is not writable to set it aside; fresh " +
                    inMemoryNote(kind));
                return openMemoryStore(kind);
            }
            std::string error;
            const std::optional<fs::path> kept = setAside(file, first.judged, &error);
            if (!kept && error.empty()) {
                Attempt again = attemptOpen(kind, file, dirWritable);
                if (again.outcome == Outcome::Open) {
                    log(file.string() + ": " + first.what + "; another game instance set it aside at the same " +
                        "time; started with fresh " + std::string(kind.contents));
                    return {std::move(again.db), file};
                }
                again.db.close();
                log(file.string() + ": " + first.what + "; after another game instance set it aside, the file " +
                    "still fails (" + again.what + "); " + inMemoryNote(kind));
                return openMemoryStore(kind);
            }
            if (!kept) {
                log(file.string() + ": " + first.what + "; it could not be moved aside (" + error + "); fresh " +
                    inMemoryNote(kind));
                return openMemoryStore(kind);
            }
            Attempt second = attemptOpen(kind, file, dirWritable);
            if (second.outcome == Outcome::Open) {
                // A file whose contents passed every check and only its header was damaged: what it holds
                // goes on in the fresh one, so the player's progress survives the repair. (Damaged contents
                // are not carried over: what they would give is not to be trusted.)
                int carried = 0;
                if (first.onlyHeaderDamaged)
                    if (auto readable = openForReading(kind, *kept, nullptr)) carried = copyRows(kind, *readable, second.db);
                log(file.string() + ": " + first.what + "; kept it as " + kept->filename().string() +
                    (carried > 0 ? " and carried its " + std::to_string(carried) + " rows over into a fresh file"
                                 : " and started with fresh " + std::string(kind.contents)));
                return {std::move(second.db), file};
            }
            second.db.close();
            log(file.string() + ": " + first.what + "; kept it as " + kept->filename().string() +
                ", but a fresh file failed too (" + second.what + "); " + inMemoryNote(kind));
            return openMemoryStore(kind);
        }

        case Outcome::Failed:
            break;
    }
    first.db.close();
    // Whatever stops the file being written (a full disk, a lock on it), what it holds is still the
    // player's: a readable file is copied into memory rather than replaced by a fresh store.
    if (pathExists(file)) {
        std::string why;
        if (auto readable = openForReading(kind, file, &why)) {
            OpenedStore store = moveToMemory(kind, *readable);
            log(file.string() + ": " + first.what + "; read the saved " + std::string(kind.contents) + ", which " +
                inMemoryNote(kind).substr(kind.contents.size() + 1));
            return store;
        }
    }
    log(file.string() + ": " + first.what + "; " + inMemoryNote(kind));
    return openMemoryStore(kind);
}

}  // namespace engine::store
