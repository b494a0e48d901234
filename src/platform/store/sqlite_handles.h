// What the save file's check and its backend share: SQLite handles that close themselves, the
// few calls on them both make, and the type tags of the file's rows. Not part of the store's
// contract; only the SQLite save's own files include it.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace sl::sqlite_save {

// Closes a database handle with its owner.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Finalizes a prepared statement with its owner.
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

constexpr std::string_view kIntType = "int";
constexpr std::string_view kFloatType = "float";
constexpr std::string_view kStringType = "string";

// Even a failed open hands back a handle that must be closed; errors carry their extended code.
inline Db OpenDb(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (db) sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

inline Stmt Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    return Stmt(raw);
}

inline std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

inline std::string_view TextColumn(sqlite3_stmt* stmt, int col) {
    const unsigned char* text = sqlite3_column_text(stmt, col);
    int size = sqlite3_column_bytes(stmt, col);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(size)};
}

}  // namespace sl::sqlite_save
