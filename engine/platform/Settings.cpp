#include "engine/platform/Settings.hpp"

#include "engine/platform/Log.hpp"
#include "engine/platform/StoreFile.hpp"
#include "engine/platform/WalCheckpointer.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <type_traits>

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

struct SettingsStore::Impl {
    std::mutex mutex;
    sqlite::Database db;
    std::optional<std::filesystem::path> file;
    std::unique_ptr<store::WalCheckpointer> checkpointer;  // declared after db: stops before db closes
    bool warnedRead = false;
    // Meant to be a file, but the settings live in memory (the file could not be used).
    bool fallback = false;
    // Changes another program's lock kept from the file, by key (nothing: deleted). Reads see them
    // first, so the session goes on with what the player did; the next write that gets through saves them.
    std::map<std::string, std::optional<SettingValue>, std::less<>> unsaved;

    Impl(store::OpenedStore opened, bool forDataDir)
        : db(std::move(opened.db)), file(std::move(opened.file)), fallback(forDataDir && !file) {
        if (file) checkpointer = std::make_unique<store::WalCheckpointer>(db.handle(), *file);
    }

    // The change kept in memory for `key`, if there is one.
    const std::optional<SettingValue>* unsavedValue(std::string_view key) const {
        const auto found = unsaved.find(key);
        return found == unsaved.end() ? nullptr : &found->second;
    }

    int upsert(std::string_view key, const SettingValue& value) {
        auto q = db.query(kUpsert);
        q.bind(1, key).bind(2, settingTypeName(static_cast<SettingType>(value.index())));
        std::visit([&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) q.bind(3, static_cast<std::int64_t>(v));
            else if constexpr (std::is_same_v<T, float>) q.bind(3, static_cast<double>(v));
            else q.bind(3, std::string_view(v));
        }, value);
        return q.run();
    }

    int erase(std::string_view key) {
        auto q = db.query("DELETE FROM settings WHERE key = ?1");
        q.bind(1, key);
        return q.run();
    }

    // Writes the changes kept in memory, in one transaction. False while the file is still locked.
    bool saveUnsaved() {
        if (unsaved.empty() || !file) return true;
        int rc = db.exec("BEGIN IMMEDIATE");
        for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) {
            rc = it->second ? upsert(it->first, *it->second) : erase(it->first);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK) rc = db.exec("COMMIT");
        if (rc != SQLITE_OK) {
            db.exec("ROLLBACK");
            return false;
        }
        log(where() + ": the " + std::to_string(unsaved.size()) + " changes kept in memory while the file was locked are saved");
        unsaved.clear();
        return true;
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

    // Runs one write (its own transaction). A file locked by another program keeps this change from the
    // file: it is said every time, and `keep` puts it among the changes kept in memory for the session. A
    // file that stops taking writes altogether is swapped for an in-memory copy, so the session keeps what
    // the player does.
    template <typename Write, typename Keep>
    bool write(std::string_view verb, std::optional<std::string_view> key, Write writeOnce, Keep keep) {
        // Changes kept from a locked file go first, so that this one does not land before older ones.
        int rc = saveUnsaved() ? writeOnce() : SQLITE_BUSY;
        if (rc == SQLITE_DONE) {
            if (key && !unsaved.empty()) unsaved.erase(std::string(*key));
            if (checkpointer)
                if (auto error = checkpointer->takeError()) log(*error);
            return true;
        }
        if (sqlite::isBusy(rc)) {
            keep();
            log(where() + ": " + describe(verb, key) + " failed: " + db.errorMessage() + " (another program holds the file); the change is kept for this session only, and saved once the "
                "file takes writes again");
            return false;
        }
        if (!file) {
            log(where() + ": " + describe(verb, key) + " failed: " + db.errorMessage());
            return false;
        }
        log(where() + ": " + describe(verb, key) + " failed: " + db.errorMessage() +
            "; settings are kept in memory for the rest of this session");
        checkpointer.reset();
        store::OpenedStore moved = store::moveToMemory(settingsKind(), db);
        db = std::move(moved.db);
        file.reset();
        fallback = true;
        // What was kept from the locked file goes into the copy, which now stands for it.
        for (const auto& [k, v] : unsaved) v ? upsert(k, *v) : erase(k);
        unsaved.clear();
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

    bool set(std::string_view key, const SettingValue& value) {
        return write("storing", key, [&] { return upsert(key, value); }, [&] { unsaved[std::string(key)] = value; });
    }

    // The stored value of `key` as a reader sees it (the kept change first), or nothing.
    template <typename T>
    std::optional<T> current(std::string_view key, SettingType type) {
        if (const auto* kept = unsavedValue(key)) {
            if (*kept && (*kept)->index() == static_cast<std::size_t>(type)) return std::get<T>(**kept);
            return std::nullopt;
        }
        std::optional<T> result;
        readValue(key, type, [&](const sqlite::Query& q) {
            if constexpr (std::is_same_v<T, int>) result = clampToInt(q.integer(0));
            else if constexpr (std::is_same_v<T, float>) result = floatFrom(q, 0);
            else result = q.text(0);
        });
        return result;
    }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>(store::openMemoryStore(settingsKind()), false)) {}

SettingsStore::SettingsStore(const std::filesystem::path& dataDir)
    : impl_(std::make_unique<Impl>(store::openStore(settingsKind(), dataDir), true)) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to destroy
// it.
SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

int SettingsStore::getInt(std::string_view key, int fallback) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->current<int>(key, SettingType::Int).value_or(fallback);
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->current<float>(key, SettingType::Float).value_or(fallback);
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->current<std::string>(key, SettingType::String).value_or(std::string(fallback));
}

bool SettingsStore::setInt(std::string_view key, int value) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, value);
}

bool SettingsStore::setFloat(std::string_view key, float value) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, value);
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->mutex);
    return impl_->set(key, std::string(value));
}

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
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            stored = change(old);
            auto q = db.query(kUpsert);
            q.bind(1, key).bind(2, settingTypeName(SettingType::Int)).bind(3, static_cast<std::int64_t>(stored));
            rc = q.run();
        }
        if (rc == SQLITE_DONE) {
            rc = db.exec("COMMIT");
            if (rc == SQLITE_OK) return SQLITE_DONE;
        }
        db.exec("ROLLBACK");
        return rc;
    }, [&] {
        // Kept for the session from what it reads now, so a counter still counts within it.
        stored = change(impl_->current<int>(key, SettingType::Int).value_or(fallback));
        impl_->unsaved[std::string(key)] = stored;
    });
    if (!ok) return std::nullopt;
    return stored;
}

bool SettingsStore::hasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    if (const auto* kept = impl_->unsavedValue(key)) return kept->has_value();
    auto q = impl_->db.query("SELECT 1 FROM settings WHERE key = ?1");
    q.bind(1, key);
    const int rc = q.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->readFailed(describe("looking up", key));
    return rc == SQLITE_ROW;
}

bool SettingsStore::deleteKey(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->write("deleting", key, [&] { return impl_->erase(key); },
                        [&] { impl_->unsaved[std::string(key)] = std::nullopt; });
}

bool SettingsStore::deleteAll() {
    std::lock_guard lock(impl_->mutex);
    return impl_->write("deleting every setting", std::nullopt, [&] { return impl_->db.query("DELETE FROM settings").run(); },
                        [&] {
                            // Every key read as deleted for the session, the stored ones and the kept ones.
                            for (const SettingEntry& entry : entriesLocked()) impl_->unsaved[entry.key] = std::nullopt;
                        });
}

std::vector<SettingEntry> SettingsStore::entries() const {
    std::lock_guard lock(impl_->mutex);
    return entriesLocked();
}

bool SettingsStore::keepsChangesOnlyInMemory() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->fallback || !impl_->unsaved.empty();
}

std::vector<SettingEntry> SettingsStore::entriesLocked() const {
    std::vector<SettingEntry> out;
    auto q = impl_->db.query("SELECT key, type, value FROM settings ORDER BY key");
    int rc = SQLITE_OK;
    while ((rc = q.step()) == SQLITE_ROW) {
        const std::optional<SettingType> type = typeFromName(q.text(1));
        if (!type) continue;
        switch (*type) {
            case SettingType::Int: out.push_back({q.text(0), clampToInt(q.integer(2))}); break;
            case SettingType::Float: out.push_back({q.text(0), floatFrom(q, 2)}); break;
            case SettingType::String: out.push_back({q.text(0), q.text(2)}); break;
        }
    }
    if (rc != SQLITE_DONE) impl_->readFailed("listing the settings");
    if (impl_->unsaved.empty()) return out;
    // The changes kept in memory stand in for what the file holds.
    std::map<std::string, SettingValue> merged;
    for (SettingEntry& entry : out) merged.emplace(std::move(entry.key), std::move(entry.value));
    for (const auto& [key, value] : impl_->unsaved) {
        if (value) merged[key] = *value;
        else merged.erase(key);
    }
    out.clear();
    for (auto& [key, value] : merged) out.push_back({key, std::move(value)});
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
