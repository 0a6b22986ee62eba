/*
 * Records analytics events in an SQLite table and turns them into figures per level. append()
 * writes to the store's file and, if that fails for a reason other than a busy file, moves the
 * store to memory and tries the row again. A mutex inside Impl covers append(), rows() and file().
 * readAnalyticsRows() reads a data folder's file without a store, and funnel() works on rows from
 * either source.
 */
#include "engine/platform/AnalyticsStore.hpp"

#include "engine/platform/Log.hpp"
#include "engine/platform/StoreFile.hpp"
#include "engine/platform/WalCheckpointer.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Rows are only ever added: the triggers refuse changes and deletions, whoever asks.
constexpr const char* kCreateEvents =
    "CREATE TABLE IF NOT EXISTS events("
    "  time TEXT NOT NULL,"
    "  user_id TEXT NOT NULL,"
    "  event TEXT NOT NULL,"
    "  level TEXT NOT NULL,"
    "  result TEXT NOT NULL,"
    "  play_time INTEGER NOT NULL"
    ");"
    "CREATE TRIGGER IF NOT EXISTS events_keep_rows BEFORE UPDATE ON events"
    "  BEGIN SELECT RAISE(ABORT, 'analytics events are append-only'); END;"
    "CREATE TRIGGER IF NOT EXISTS events_keep_all BEFORE DELETE ON events"
    "  BEGIN SELECT RAISE(ABORT, 'analytics events are append-only'); END;";

// Shared by the file store, the memory store and the reader, so that they agree on one schema. A
// column added to the SQL also has to go into tables, kInsert, kSelectAll and readRows().
const store::StoreKind& analyticsKind() {
    static const store::StoreKind kind{
        .fileName = "analytics.db",
        .storeName = "analytics",
        .contents = "analytics events",
        .applicationId = 0x51766B61,  // "Qvka"
        .tables = {{"events", {"time", "user_id", "event", "level", "result", "play_time"}}},
        .createSql = kCreateEvents,
    };
    return kind;
}

constexpr std::string_view kInsert =
    "INSERT INTO events(time, user_id, event, level, result, play_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
// Rowid order is the order of insertion, which can differ from the order of time, since a caller
// may supply its own.
constexpr std::string_view kSelectAll =
    "SELECT time, user_id, event, level, result, play_time FROM events ORDER BY rowid";

// Reads every row; false when the read failed part way.
bool readRows(sqlite::Database& db, std::vector<AnalyticsRow>& out) {
    // Rows read before a failure stay in out, so the caller decides whether a partial result is of
    // use.
    auto q = db.query(kSelectAll);
    int rc = SQLITE_OK;
    while ((rc = q.step()) == SQLITE_ROW) {
        // SQLite integers have 64 bits: a stored play time of 3000000000 comes out as 2147483647
        // instead of wrapping.
        out.push_back({q.text(0), q.text(1), q.text(2), q.text(3), q.text(4),
                       static_cast<int>(std::clamp<std::int64_t>(q.integer(5), INT32_MIN, INT32_MAX))});
    }
    return rc == SQLITE_DONE;
}

// Needs at least one value. It sorts its own copy: 30, 10, 20 gives 20, and 10, 20, 30, 40 gives
// (20 + 30) / 2 = 25. The cast to double comes before the sum, so two large ints cannot overflow.
double median(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    if (values.size() % 2 == 1) return values[mid];
    return (static_cast<double>(values[mid - 1]) + values[mid]) / 2.0;
}

}  // namespace

// Kept behind a pointer so that the store can be moved although a mutex cannot. A store that was
// moved from has no Impl and must be opened or assigned before any other use.
struct AnalyticsStore::Impl {
    std::mutex mutex;
    sqlite::Database db;
    std::optional<std::filesystem::path> file;
    std::unique_ptr<store::WalCheckpointer> checkpointer;  // declared after db: stops before db closes
    bool warnedBusy = false;
    bool warnedRead = false;

    // Uses the members, not opened, whose contents have been moved out by now. Without a file
    // there is no checkpointer.
    explicit Impl(store::OpenedStore opened) : db(std::move(opened.db)), file(std::move(opened.file)) {
        if (file) checkpointer = std::make_unique<store::WalCheckpointer>(db.handle(), *file);
    }

    std::string where() const { return file ? file->string() : std::string("in-memory analytics"); }

    // Returns SQLite's result code, SQLITE_DONE on success, and leaves it to append() to tell a
    // busy file from a lasting failure.
    int insert(const AnalyticsRow& row, const std::string& time) {
        auto q = db.query(kInsert);
        q.bind(1, time).bind(2, row.userId).bind(3, row.event).bind(4, row.level).bind(5, row.result);
        q.bind(6, static_cast<std::int64_t>(row.playTime));
        return q.run();
    }
};

AnalyticsStore::AnalyticsStore() : impl_(std::make_unique<Impl>(store::openMemoryStore(analyticsKind()))) {}
AnalyticsStore::~AnalyticsStore() = default;
AnalyticsStore::AnalyticsStore(AnalyticsStore&&) noexcept = default;
AnalyticsStore& AnalyticsStore::operator=(AnalyticsStore&&) noexcept = default;

// Replaces the whole Impl, its mutex included, so no other call on this store may be running. The
// warning flags start afresh too.
void AnalyticsStore::open(const std::filesystem::path& dataDir) {
    impl_ = std::make_unique<Impl>(store::openStore(analyticsKind(), dataDir));
}

void AnalyticsStore::openInMemory() { impl_ = std::make_unique<Impl>(store::openMemoryStore(analyticsKind())); }

bool AnalyticsStore::append(const AnalyticsRow& row) {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    // Fixed once, so that a second try in memory records the same time as the first.
    const std::string time = row.time.empty() ? isoTimeNow() : row.time;
    int rc = s.insert(row, time);
    if (rc == SQLITE_DONE) {
        // The next busy spell is logged again; within one spell only the first dropped event is.
        s.warnedBusy = false;
        if (s.checkpointer)
            if (auto error = s.checkpointer->takeError()) log(*error);
        return true;
    }
    // A busy file may be free again soon, so the store stays on it and gives up only this event.
    if (sqlite::isBusy(rc)) {
        if (!s.warnedBusy)
            log(s.where() + ": recording the event \"" + row.event + "\" failed: " + s.db.errorMessage() +
                " (another program holds the file); the event was dropped");
        s.warnedBusy = true;
        return false;
    }
    // Already in memory, so there is nothing left to fall back to.
    if (!s.file) {
        log(s.where() + ": recording the event \"" + row.event + "\" failed: " + s.db.errorMessage());
        return false;
    }
    // Logged before anything is swapped, while where() still names the file and db still holds
    // this error.
    log(s.where() + ": recording the event \"" + row.event + "\" failed: " + s.db.errorMessage() +
        "; analytics events are kept in memory for the rest of this session");
    // The checkpointer works on the handle of the old database, so it has to go before that
    // database is replaced.
    s.checkpointer.reset();
    store::OpenedStore moved = store::moveToMemory(analyticsKind(), s.db);
    s.db = std::move(moved.db);
    // From here on where() and file() report a memory store, and a further failure takes the
    // branch above.
    s.file.reset();
    return s.insert(row, time) == SQLITE_DONE;
}

std::vector<AnalyticsRow> AnalyticsStore::rows() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<AnalyticsRow> out;
    // A failed read still returns the rows it got, and is logged once for each opened store.
    if (!readRows(impl_->db, out) && !impl_->warnedRead) {
        impl_->warnedRead = true;
        log(impl_->where() + ": reading the events failed: " + impl_->db.errorMessage());
    }
    return out;
}

std::optional<std::filesystem::path> AnalyticsStore::file() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->file;
}

// Levels come out in the order they first appear. out and winTimes grow together, and indexOf maps
// a level's name to its slot in both.
std::vector<LevelFunnel> funnel(std::span<const AnalyticsRow> rows) {
    std::vector<LevelFunnel> out;
    std::vector<std::vector<int>> winTimes;
    std::unordered_map<std::string, std::size_t> indexOf;
    for (const AnalyticsRow& row : rows) {
        if (row.level.empty()) continue;
        auto [it, added] = indexOf.try_emplace(row.level, out.size());
        if (added) {
            out.emplace_back().level = row.level;
            winTimes.emplace_back();
        }
        // Taken after the growth above, which could have moved the elements.
        LevelFunnel& level = out[it->second];
        if (row.event == "level_start") {
            ++level.starts;
        } else if (row.event == "level_finished" && row.result == "win") {
            ++level.wins;
            winTimes[it->second].push_back(row.playTime);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        // 4 starts and 1 win give 0.25. Without starts the rate keeps its default, which avoids
        // dividing by zero.
        if (out[i].starts > 0) out[i].winRate = static_cast<double>(out[i].wins) / out[i].starts;
        if (!winTimes[i].empty()) out[i].medianWinPlayTime = median(std::move(winTimes[i]));
    }
    return out;
}

std::optional<std::vector<AnalyticsRow>> readAnalyticsRows(const std::filesystem::path& dataDir, std::string* error) {
    const std::filesystem::path file = dataDir / analyticsKind().fileName;
    std::error_code ec;
    // No file yet means no events, not an error. symlink_status() does not follow links, so a
    // dangling link counts as present and goes on to the open below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::vector<AnalyticsRow>{};
    std::string why;
    std::optional<sqlite::Database> db = store::openForReading(analyticsKind(), file, &why);
    if (!db) {
        if (error != nullptr) *error = file.string() + ": " + why;
        return std::nullopt;
    }
    std::vector<AnalyticsRow> out;
    if (!readRows(*db, out)) {
        if (error != nullptr) *error = file.string() + ": reading the events failed: " + db->errorMessage();
        return std::nullopt;
    }
    return out;
}

std::string isoTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // UTC at a fixed width of 20 characters, so comparing the texts also compares the times.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace engine
