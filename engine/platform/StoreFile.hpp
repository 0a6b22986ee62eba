// Opening one of the game's SQLite stores in the data directory so that a bad file never costs the player
// the game. Shared by the stored settings and the analytics store; inside engine/platform only.
//
//   a sound store of ours, or no file yet   -> the file, in write-ahead-log mode
//   bytes that are not a store of ours       -> moved aside as "<name>.bad-YYYYmmdd-HHMMSS", a fresh file
//   (garbage, damaged, another program's, unreadable)
//   a store we may read but not write        -> an in-memory copy of it for this session
//   (read-only file or data directory)
//   anything else (locked for too long, ...)  -> a fresh in-memory store for this session, the file untouched
//
// Every outcome but the first logs exactly one line through engine::log, naming the file and what was wrong.
#pragma once

#include "engine/platform/SqliteDatabase.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::store {

// How long a connection waits for another game instance's write before giving up.
constexpr int kBusyTimeoutMs = 2000;

struct TableLayout {
    std::string_view name;
    std::vector<std::string_view> columns;
};

// What a store file holds, so a file can be told apart from another program's database.
struct StoreKind {
    std::string_view fileName;  // "settings.db"
    std::string_view storeName; // "settings", as in "not a Quorvik settings store"
    std::string_view contents;  // "settings", as in "settings are kept in memory"
    std::int32_t applicationId; // written into the database header of every file we create
    std::vector<TableLayout> tables;
    const char* createSql;      // creates the tables; every statement says IF NOT EXISTS
    // Checks every row's place at open, not only the pages (a quick check passes a table whose keys are
    // out of order, and a write to it then lands beside the row it should replace). For small stores.
    bool fullCheck = false;
};

struct OpenedStore {
    sqlite::Database db;
    std::optional<std::filesystem::path> file;  // empty: the store lives in memory for this session
};

OpenedStore openStore(const StoreKind& kind, const std::filesystem::path& dataDir);
OpenedStore openMemoryStore(const StoreKind& kind);

// For a file that stopped taking writes in the middle of a session: an in-memory copy of what the
// connection can still read (or a fresh in-memory store if it can read nothing).
OpenedStore moveToMemory(const StoreKind& kind, sqlite::Database& from);

// Opens an existing store file read only, for tools that must neither create nor move anything. Empty, with
// `error` set, when the file cannot be read or is not a sound store of this kind.
std::optional<sqlite::Database> openForReading(const StoreKind& kind, const std::filesystem::path& file,
                                               std::string* error);

}  // namespace engine::store
