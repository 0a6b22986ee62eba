/*
 * Keeps typed values by key in one SQLite table, with a public store object in front of a hidden
 * Impl. Each public operation locks Impl's mutex and then goes through readValue or write, or runs
 * its own query. A read that finds nothing leaves the caller's fallback in place. A write that
 * fails for a reason other than a lock moves the whole store from its file into memory and is
 * tried again there. The functions at the end hold the game's single store and replace its
 * contents in place.
 */
#include "engine/platform/Settings.hpp"

#include "engine/platform/Log.hpp"
#include "engine/platform/StoreFile.hpp"
#include "engine/platform/WalCheckpointer.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

namespace engine {
namespace {

// The value column has no declared type, so SQLite keeps each value exactly as bound: "42" stays text.
// The type check is spelled with ORs: an IN list builds a temporary index on every write (5 us of a 7 us
// write, measured).
constexpr const char* kCreateSettings =
    "CREATE TABLE IF NOT EXISTS settings("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    "  value"
    ") WITHOUT ROWID;";

const store::StoreKind& settingsKind() {
    static const store::StoreKind kind{
        .fileName = "settings.db",
        .storeName = "settings",
        .contents = "settings",
        .applicationId = 0x51766B73,  // "Qvks"
        .tables = {{"settings", {"key", "type", "value"}}},
        .createSql = kCreateSettings,
        .fullCheck = true,
    };
    return kind;
}

// Matching the type as well as the key makes a value of another type look like a missing key, so
// the getters need no type check of their own.
constexpr std::string_view kSelectValue = "SELECT value FROM settings WHERE key = ?1 AND type = ?2";
// The type is replaced together with the value: a key holding the int 5 that is then set to "loud"
// stays one row, now a string.
constexpr std::string_view kUpsert =
    "INSERT INTO settings(key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Tries each type's name in turn; text that matches none gives nothing, and the callers skip such
// a row.
std::optional<SettingType> typeFromName(std::string_view name) {
    for (SettingType type : {SettingType::Int, SettingType::Float, SettingType::String})
        if (settingTypeName(type) == name) return type;
    return std::nullopt;
}

// A stored integer has 64 bits and may exceed an int: with a 32-bit int, 3000000000 reads as
// 2147483647 instead of wrapping.
int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// SQLite stores a NaN as NULL; a float stored as NULL reads back as NaN.
float floatFrom(const sqlite::Query& q, int column) {
    return q.isNull(column) ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(q.real(column));
}

// What a failed operation was doing, for its log line: `verb` and the key in quotes ("storing \"volume\"").
std::string describe(std::string_view verb, std::optional<std::string_view> key) {
    std::string out(verb);
    if (key) {
        out += " \"";
        out += *key;
        out += '"';
    }
    return out;
}

}  // namespace

// These names are what the type column holds and what the table's CHECK accepts, so changing one
// makes writes of that type fail and hides values already stored.
std::string_view settingTypeName(SettingType type) {
    switch (type) {
        case SettingType::Int: return "int";
        case SettingType::Float: return "float";
        case SettingType::String: return "string";
    }
    return "int";
}

// The public methods take the mutex and the functions in here do not: it is not recursive, so
// locking again from inside would hang or worse.
struct SettingsStore::Impl {
    std::mutex mutex;
    sqlite::Database db;
    // Empty means the store lives in memory; write() relies on this to tell whether there is still
    // a file to fall back from.
    std::optional<std::filesystem::path> file;
    std::unique_ptr<store::WalCheckpointer> checkpointer;  // declared after db: stops before db closes
    // Set by the first write refused because of a lock and cleared by the next one that succeeds,
    // so a long lock logs one line.
    bool warnedBusy = false;
    // Never cleared, so a store logs only its first failed read.
    bool warnedRead = false;

    explicit Impl(store::OpenedStore opened) : db(std::move(opened.db)), file(std::move(opened.file)) {
        if (file) checkpointer = std::make_unique<store::WalCheckpointer>(db.handle(), *file);
    }

    std::string where() const { return file ? file->string() : std::string("in-memory settings"); }

    // Reads one value: the callback runs on the row, if there is one. False when the key has no value of
    // that type (or the read failed, which is logged once).
    template <typename OnRow>
    bool readValue(std::string_view key, SettingType type, OnRow onRow) {
        auto q = db.query(kSelectValue);
        q.bind(1, key).bind(2, settingTypeName(type));
        const int rc = q.step();
        if (rc == SQLITE_ROW) {
            onRow(q);
            return true;
        }
        // SQLITE_DONE only means that no row matched, which is no error.
        if (rc != SQLITE_DONE) readFailed(describe("reading", key));
        return false;
    }

    void readFailed(const std::string& doing) {
        if (warnedRead) return;
        warnedRead = true;
        log(where() + ": " + doing + " failed: " + db.errorMessage() + "; stored values read as their defaults");
    }

    // Runs one write (its own transaction). A locked file loses this one change; a file that stops taking
    // writes altogether is swapped for an in-memory copy, so the session keeps what the player does.
    template <typename Write>
    bool write(std::string_view verb, std::optional<std::string_view> key, Write writeOnce) {
        // The callback may run up to three times, against a different db each time, so it must
        // prepare its query from db on every call and report success as SQLITE_DONE.
        int rc = writeOnce();
        if (rc == SQLITE_DONE) {
            warnedBusy = false;
            if (checkpointer)
                if (auto error = checkpointer->takeError()) log(*error);
            return true;
        }
        // A lock belongs to another program and can pass, so the store stays on its file and only
        // this change is dropped.
        if (sqlite::isBusy(rc)) {
            if (!warnedBusy)
                log(where() + ": " + describe(verb, key) + " failed: " + db.errorMessage() +
                    " (another program holds the file); the change was not saved");
            warnedBusy = true;
            return false;
        }
        if (!file) {
            log(where() + ": " + describe(verb, key) + " failed: " + db.errorMessage());
            return false;
        }
        log(where() + ": " + describe(verb, key) + " failed: " + db.errorMessage() +
            "; settings are kept in memory for the rest of this session");
        // The checkpointer was given this connection's handle, so it has to go before db is
        // replaced.
        checkpointer.reset();
        store::OpenedStore moved = store::moveToMemory(settingsKind(), db);
        db = std::move(moved.db);
        file.reset();
        rc = writeOnce();
        if (rc == SQLITE_DONE) return true;
        // The copy carried the file's damage along (a table its quick check passed but a write trips
        // over): the values are copied one by one into a fresh store instead, dropping what cannot be read.
        db = rebuiltFrom(db);
        return writeOnce() == SQLITE_DONE;
    }

    // Copies row by row until the first step that yields no row, whether that is the end or an
    // error; what was read by then is kept.
    static sqlite::Database rebuiltFrom(sqlite::Database& damaged) {
        store::OpenedStore fresh = store::openMemoryStore(settingsKind());
        auto rows = damaged.query("SELECT key, type, value FROM settings");
        while (rows.step() == SQLITE_ROW) {
            const std::optional<SettingType> type = typeFromName(rows.text(1));
            // The new table would refuse a null key or an unknown type, so such rows are left out.
            if (!type || rows.isNull(0)) continue;
            auto put = fresh.db.query(kUpsert);
            put.bind(1, rows.text(0)).bind(2, settingTypeName(*type));
            switch (*type) {
                case SettingType::Int: put.bind(3, rows.integer(2)); break;
                case SettingType::Float: put.bind(3, rows.real(2)); break;
                case SettingType::String: put.bind(3, rows.text(2)); break;
            }
            // The result is ignored on purpose of the copy: a row that cannot be written is lost
            // without stopping the others.
            put.run();
        }
        // A member of a local object is not moved implicitly on return, so the move is spelled
        // out.
        return std::move(fresh.db);
    }

    template <typename T>
    bool set(std::string_view key, SettingType type, const T& value) {
        // The query is built inside the callback so that a retry prepares it on the database that
        // has replaced the old one.
        return write("storing", key, [&] {
            auto q = db.query(kUpsert);
            q.bind(1, key).bind(2, settingTypeName(type)).bind(3, value);
            return q.run();
        });
    }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>(store::openMemoryStore(settingsKind()))) {}

SettingsStore::SettingsStore(const std::filesystem::path& dataDir)
    : impl_(std::make_unique<Impl>(store::openStore(settingsKind(), dataDir))) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to destroy
// it.
SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

// The result starts as the fallback and is overwritten only if a row of the int type is found, so
// a failed read also returns the fallback.
int SettingsStore::getInt(std::string_view key, int fallback) const {
    std::lock_guard lock(impl_->mutex);
    int result = fallback;
    impl_->readValue(key, SettingType::Int, [&](const sqlite::Query& q) { result = clampToInt(q.integer(0)); });
    return result;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(impl_->mutex);
    float result = fallback;
    impl_->readValue(key, SettingType::Float, [&](const sqlite::Query& q) { result = floatFrom(q, 0); });
    return result;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(impl_->mutex);
    std::string result(fallback);
    impl_->readValue(key, SettingType::String, [&](const sqlite::Query& q) { result = q.text(0); });
    return result;
}

bool SettingsStore::setInt(std::string_view key, int value) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, SettingType::Int, static_cast<std::int64_t>(value));
}

bool SettingsStore::setFloat(std::string_view key, float value) {
    std::lock_guard lock(impl_->mutex);
    // Every float fits a double exactly, so narrowing it again in getFloat gives back the same
    // number.
    return impl_->set(key, SettingType::Float, static_cast<double>(value));
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, SettingType::String, value);
}

// `change` runs with the mutex held, so it must not call this store. It can also run again when
// write() retries in memory, so it should depend only on its argument.
std::optional<int> SettingsStore::updateInt(std::string_view key, int fallback, const std::function<int(int)>& change) {
    std::lock_guard lock(impl_->mutex);
    int stored = fallback;
    const bool ok = impl_->write("updating", key, [&] {
        // The write lock is taken before the read, so no other instance writes between the two.
        sqlite::Database& db = impl_->db;
        int rc = db.exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return rc;
        int old = fallback;
        {
            auto q = db.query(kSelectValue);
            q.bind(1, key).bind(2, settingTypeName(SettingType::Int));
            rc = q.step();
            if (rc == SQLITE_ROW) old = clampToInt(q.integer(0));
        }
        // A missing key ends in SQLITE_DONE and leaves `old` at the fallback: with fallback 0 and
        // a change that adds 1, the first call stores 1 and the next 2.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            stored = change(old);
            auto q = db.query(kUpsert);
            q.bind(1, key).bind(2, settingTypeName(SettingType::Int)).bind(3, static_cast<std::int64_t>(stored));
            rc = q.run();
        }
        if (rc == SQLITE_DONE) {
            rc = db.exec("COMMIT");
            // COMMIT reports SQLITE_OK, but write() takes only SQLITE_DONE for success, so the
            // code is translated.
            if (rc == SQLITE_OK) return SQLITE_DONE;
        }
        // Reached when the read, the upsert or the commit failed; the transaction must not stay
        // open, or the next BEGIN on this connection would fail.
        db.exec("ROLLBACK");
        return rc;
    });
    if (!ok) return std::nullopt;
    return stored;
}

// Looks at the key alone, so it can be true while a getter of another type returns its fallback. A
// failed lookup counts as false.
bool SettingsStore::hasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    auto q = impl_->db.query("SELECT 1 FROM settings WHERE key = ?1");
    q.bind(1, key);
    const int rc = q.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->readFailed(describe("looking up", key));
    return rc == SQLITE_ROW;
}

// Deleting a key that does not exist also returns true, since the statement still runs to its end.
bool SettingsStore::deleteKey(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->write("deleting", key, [&] {
        auto q = impl_->db.query("DELETE FROM settings WHERE key = ?1");
        q.bind(1, key);
        return q.run();
    });
}

bool SettingsStore::deleteAll() {
    std::lock_guard lock(impl_->mutex);
    return impl_->write("deleting every setting", std::nullopt, [&] { return impl_->db.query("DELETE FROM settings").run(); });
}

std::vector<SettingEntry> SettingsStore::entries() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<SettingEntry> out;
    auto q = impl_->db.query("SELECT key, type, value FROM settings ORDER BY key");
    int rc = SQLITE_OK;
    // The last code is kept after the loop to tell the end of the table from a failure; on failure
    // the entries read so far are still returned.
    while ((rc = q.step()) == SQLITE_ROW) {
        const std::optional<SettingType> type = typeFromName(q.text(1));
        if (!type) continue;
        switch (*type) {
            // Each case must push the C++ type that belongs to its setting type, because
            // SettingEntry::type() derives the type from the variant's index.
            case SettingType::Int: out.push_back({q.text(0), clampToInt(q.integer(2))}); break;
            case SettingType::Float: out.push_back({q.text(0), floatFrom(q, 2)}); break;
            case SettingType::String: out.push_back({q.text(0), q.text(2)}); break;
        }
    }
    if (rc != SQLITE_DONE) impl_->readFailed("listing the settings");
    return out;
}

// Returned as a copy made under the lock, since a failing write can clear the path.
std::optional<std::filesystem::path> SettingsStore::file() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->file;
}

SettingsStore& settings() {
    static SettingsStore store;
    return store;
}

// The new store is opened completely before it replaces the old one. The mutex goes away with the
// old Impl and does not guard the swap, so no other thread may be using the store meanwhile.
void openSettings(const std::filesystem::path& dataDir) { settings() = SettingsStore(dataDir); }

void openSettingsInMemory() { settings() = SettingsStore(); }

}  // namespace engine
