// A SQLite connection with a cache of prepared statements, shared by the stored settings and the analytics
// store. Inside engine/platform only: nothing outside this folder sees SQLite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

// One use of a cached prepared statement. Binds, steps and reads columns; on destruction the statement is
// reset and its bindings cleared, ready for the next use. Text is bound without a copy, so a bound view must
// outlive the query's steps (it always does: a query lives inside one call).
class Query {
public:
    Query(sqlite3_stmt* statement, int prepareResult) : statement_(statement), result_(prepareResult) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, std::string_view text);
    Query& bind(int index, std::int64_t value);
    Query& bind(int index, double value);

    // One step: SQLITE_ROW, SQLITE_DONE or an error code. A failed prepare or bind is reported here.
    int step();
    // Steps until done, for statements that write. SQLITE_DONE or an error code.
    int run();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* statement_;
    int result_;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens `name` (a path, ":memory:", or a "file:" URI) with SQLITE_OPEN_* `flags`. On failure the
    // database stays closed and the return is the SQLite error code; `error` says why (with the OS reason).
    int open(const std::string& name, int flags, std::string* error);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    // Runs SQL that returns no rows of interest. SQLITE_OK or an error code.
    int exec(const char* sql);

    // The statement for `sql`, prepared once and kept for the life of the connection.
    Query query(std::string_view sql);

    // The connection's last error, with the OS reason where SQLite had one ("unable to open database file
    // (Permission denied)").
    std::string errorMessage() const;
    bool isReadOnly() const;

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*, StringHash, std::equal_to<>> statements_;
};

// True for the result codes that mean another connection holds a lock (worth waiting for, never a bad file).
bool isBusy(int resultCode);

// True for the result codes that mean the bytes of the file are not a sound SQLite database.
bool isDamaged(int resultCode);

// A "file:" URI for a path, with the characters URIs reserve escaped, and `parameters` ("mode=ro") added.
std::string fileUri(const std::string& path, std::string_view parameters);

}  // namespace engine::sqlite
