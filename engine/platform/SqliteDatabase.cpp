/*
 * Wraps a SQLite connection so that SQL text is prepared once and then reused. Database owns the
 * connection and the map of prepared statements; a Query only borrows a statement, binds and steps
 * it, and hands it back reset when it is destroyed. Errors from preparing or binding travel inside
 * the Query and surface at its first step, so a caller can chain binds and check one result.
 * Queries must therefore be gone before the Database is closed, moved into or destroyed, since
 * closing finalizes the statements they point to.
 */
#include "engine/platform/SqliteDatabase.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace engine::sqlite {
namespace {
// What the file system was asked to do when SQLite's "disk I/O error" happened.
const char* ioStep(int extendedCode) {
    switch (extendedCode) {
        case SQLITE_IOERR_READ:
        case SQLITE_IOERR_SHORT_READ: return "reading";
        case SQLITE_IOERR_WRITE: return "writing";
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_DIR_FSYNC: return "syncing";
        case SQLITE_IOERR_TRUNCATE: return "truncating";
        case SQLITE_IOERR_FSTAT: return "reading its size";
        case SQLITE_IOERR_LOCK:
        case SQLITE_IOERR_RDLOCK:
        case SQLITE_IOERR_UNLOCK: return "locking";
        case SQLITE_IOERR_SHMOPEN:
        case SQLITE_IOERR_SHMSIZE:
        case SQLITE_IOERR_SHMMAP: return "using the shared-memory file";
        case SQLITE_IOERR_DELETE: return "deleting a journal";
        default: return nullptr;
    }
}

// SQLite's message, plus the OS reason for the errors that come from the file system (other errors can
// leave a stale errno behind, so it is not added to them), or else the step that failed.
std::string messageOf(sqlite3* db) {
    std::string message = sqlite3_errmsg(db);
    const int extended = sqlite3_extended_errcode(db);
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff gives 10, SQLITE_IOERR.
    const int primary = extended & 0xff;
    const bool fromFileSystem = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                                primary == SQLITE_PERM || primary == SQLITE_READONLY;
    if (const int osError = sqlite3_system_errno(db); fromFileSystem && osError != 0) {
        message += " (";
        message += std::strerror(osError);
        message += ")";
    } else if (const char* step = primary == SQLITE_IOERR ? ioStep(extended) : nullptr) {
        message += " (while ";
        message += step;
        message += ")";
    }
    return message;
}
}  // namespace

// Does not finalize, because the statement stays in the Database's cache. Without the reset, a
// query left before its last row would keep its read transaction open, and the next bind on the
// statement would be refused. The pointer is null when preparing failed.
Query::~Query() {
    if (statement_ == nullptr) return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

Query& Query::bind(int index, std::string_view text) {
    // The first failure sticks: later binds do nothing, so step() reports the original error.
    // Indexes count from 1.
    if (result_ != SQLITE_OK) return *this;
    // SQLITE_STATIC: the text outlives every step of this query; the destructor resets before it goes away.
    result_ = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
}

Query& Query::bind(int index, std::int64_t value) {
    if (result_ != SQLITE_OK) return *this;
    result_ = sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Query& Query::bind(int index, double value) {
    if (result_ != SQLITE_OK) return *this;
    result_ = sqlite3_bind_double(statement_, index, value);
    return *this;
}

int Query::step() {
    if (result_ != SQLITE_OK) return result_;
    return sqlite3_step(statement_);
}

int Query::run() {
    // Starts with step() rather than SQLite's own call so that a stored prepare or bind error is
    // returned before anything runs.
    int rc = step();
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement_);
    return rc;
}

bool Query::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t Query::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double Query::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string Query::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // NULL becomes an empty string here; isNull() tells the two apart. The length is asked for
    // after the text, so it counts the UTF-8 bytes and keeps embedded zeros.
    if (bytes == nullptr) return {};
    return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(other.db_), statements_(std::move(other.statements_)) {
    // The source must forget both the connection and the statements, or its destructor would
    // finalize and close what now belongs to this object.
    other.db_ = nullptr;
    other.statements_.clear();
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = other.db_;
        statements_ = std::move(other.statements_);
        other.db_ = nullptr;
        other.statements_.clear();
    }
    return *this;
}

int Database::open(const std::string& name, int flags, std::string* error) {
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and the message lives in
        // it, so it is read before the close.
        if (error != nullptr) *error = db != nullptr ? messageOf(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return rc;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    return SQLITE_OK;
}

void Database::close() {
    // Statements go first: sqlite3_close_v2 keeps a connection alive in the background while any
    // of them remain.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Database::exec(const char* sql) {
    if (db_ == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

Query Database::query(std::string_view sql) {
    if (db_ == nullptr) return Query(nullptr, SQLITE_MISUSE);
    // Equal SQL text yields the same statement, so two queries with the same text must not be
    // alive together: they would share bindings and position, and the first destroyed would reset
    // the other.
    if (auto it = statements_.find(sql); it != statements_.end()) return Query(it->second, SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    const int rc =
        sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return Query(nullptr, rc);
    }
    statements_.emplace(std::string(sql), statement);
    return Query(statement, SQLITE_OK);
}

std::string Database::errorMessage() const {
    if (db_ == nullptr) return "no database is open";
    return messageOf(db_);
}

bool Database::isReadOnly() const { return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1; }

bool isBusy(int resultCode) {
    // Extended codes are on after open(), so the low byte is compared: SQLITE_BUSY_SNAPSHOT, 517,
    // reduces to 5, SQLITE_BUSY.
    const int primary = resultCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isDamaged(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string fileUri(const std::string& path, std::string_view parameters) {
    std::string uri = "file:";
    for (const char c : path) {
        // '?' and '#' would end the path early, and a literal '%' would be read as an escape:
        // "a?b%1" becomes "file:a%3Fb%251".
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    if (!parameters.empty()) {
        uri += '?';
        uri += parameters;
    }
    return uri;
}

}  // namespace engine::sqlite
