// The save file's check: its schema, its rows and SQLite's quick check, read without writing, and
// the move aside of a file that is not our save.
#include "platform/store/sqlite_save_check.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/store/broken_copy.h"
#include "platform/store/key_value_store.h"
#include "platform/store/quoted_text.h"
#include "platform/store/sqlite_handles.h"

namespace sl {

namespace {

namespace fs = std::filesystem;
using namespace sqlite_save;

// Text from the file goes into a log line: quoting and escaping keep it on one line, and the cap
// keeps a foreign file's long keys from flooding the log.
std::string Quoted(std::string_view text, size_t maxBytes = std::string_view::npos) {
    return sl::QuotedText(text, maxBytes);
}

std::string QuotedKey(std::string_view key) {
    return Quoted(key, 64);
}

const char* Describe(int columnType) {
    switch (columnType) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "a NULL";
    }
}

SaveInspection Failed(sqlite3* db, int rc, std::string_view doing) {
    // Only SQLite's own verdict that the bytes are not a database makes a file broken. A lock,
    // a permission, a full disk or an I/O error says nothing about the bytes, and moving the
    // file aside then would put the player's progress out of the game's reach.
    int primary = rc & 0xff;
    bool broken = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    SaveInspection out;
    out.kind = broken ? SaveInspection::Kind::Broken : SaveInspection::Kind::Unavailable;
    out.problem = std::string(doing) + " (" + ErrorOf(db) + ")";
    out.code = primary;
    return out;
}

SaveInspection Broken(std::string problem) {
    SaveInspection out;
    out.kind = SaveInspection::Kind::Broken;
    out.problem = std::move(problem);
    return out;
}

// Reads one row into `values`. A row we could not have written (an unknown or missing type tag,
// a text, blob or NULL where a number belongs, an int beyond 32 bits) is left out with one line
// through `warn`: one bad value costs that key its value, not the save. A number of the other
// kind than its tag is read as the number it is, as a hand edit in the sqlite3 shell leaves it.
void ReadRow(sqlite3_stmt* stmt, StoreValues& values, const StoreErrorLog& warn) {
    auto leaveOut = [&](const std::string& what) { warn("save: " + what + "; left out"); };
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        leaveOut("a row has a key that is not text");
        return;
    }
    std::string key(TextColumn(stmt, 0));
    if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) {
        leaveOut("key " + QuotedKey(key) + " has a type that is not text");
        return;
    }
    std::string_view type = TextColumn(stmt, 1);
    int valueType = sqlite3_column_type(stmt, 2);
    auto wrongValue = [&]() {
        std::string shown;
        if (valueType == SQLITE_TEXT) {
            shown += ' ';
            shown += Quoted(TextColumn(stmt, 2), 32);
        }
        leaveOut("key " + QuotedKey(key) + " of type " + std::string(type) + " holds " +
                 Describe(valueType) + " value" + shown);
    };
    if (type == kIntType) {
        sqlite3_int64 v;
        if (valueType == SQLITE_INTEGER) {
            v = sqlite3_column_int64(stmt, 2);
        } else if (valueType == SQLITE_FLOAT) {
            double d = sqlite3_column_double(stmt, 2);
            if (!(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) {
                leaveOut("key " + QuotedKey(key) + " of type int holds " + DescribeStoreValue(d) +
                         ", which is not a 32-bit whole number");
                return;
            }
            v = static_cast<sqlite3_int64>(d);
        } else {
            wrongValue();
            return;
        }
        if (v < INT_MIN || v > INT_MAX) {
            leaveOut("key " + QuotedKey(key) + " of type int holds " + std::to_string(v) +
                     ", which is out of range");
            return;
        }
        values.insert_or_assign(std::move(key), static_cast<int>(v));
    } else if (type == kFloatType) {
        // SQLite keeps a NaN as NULL; no finite number was written that way.
        if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) {
            wrongValue();
            return;
        }
        values.insert_or_assign(std::move(key), sqlite3_column_double(stmt, 2));
    } else if (type == kStringType) {
        if (valueType != SQLITE_TEXT) {
            wrongValue();
            return;
        }
        values.insert_or_assign(std::move(key), std::string(TextColumn(stmt, 2)));
    } else {
        leaveOut("key " + QuotedKey(key) + " has unknown type " + Quoted(type, 32));
    }
}

// Checks that the file holds our one table and nothing else. Sets `empty` for a database with
// no tables at all, which is what a first run that stopped before creating the table leaves.
std::optional<SaveInspection> CheckSchema(sqlite3* db, bool& empty) {
    Stmt objects = Prepare(db,
                           "SELECT type, name FROM sqlite_master "
                           "WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name");
    if (!objects) return Failed(db, sqlite3_errcode(db), "it cannot be read");
    bool hasPrefs = false;
    std::vector<std::string> others;
    int rc;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        std::string_view type = TextColumn(objects.get(), 0);
        std::string_view name = TextColumn(objects.get(), 1);
        if (type == "table" && name == "prefs") {
            hasPrefs = true;
        } else {
            others.push_back(std::string(type) + " " + Quoted(name, 64));
        }
    }
    if (rc != SQLITE_DONE) return Failed(db, rc, "it cannot be read");
    empty = !hasPrefs && others.empty();
    if (empty) return std::nullopt;
    if (!hasPrefs) return Broken("it is a database without a prefs table");
    if (!others.empty()) {
        std::string list;
        for (size_t i = 0; i < others.size() && i < 3; ++i) {
            if (i) list += ", ";
            list += others[i];
        }
        if (others.size() > 3) list += ", ...";
        return Broken("it holds more than the prefs table: " + list);
    }

    Stmt columns = Prepare(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (!columns) return Failed(db, sqlite3_errcode(db), "it cannot be read");
    std::string found;
    bool keyIsPrimary = false;
    int primaryCount = 0;
    std::vector<std::string> names;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        std::string name(TextColumn(columns.get(), 0));
        bool primary = sqlite3_column_int(columns.get(), 1) != 0;
        primaryCount += primary ? 1 : 0;
        if (name == "key" && primary) keyIsPrimary = true;
        if (!found.empty()) found += ", ";
        found += Quoted(name, 32);
        names.push_back(std::move(name));
    }
    if (rc != SQLITE_DONE) return Failed(db, rc, "it cannot be read");
    std::sort(names.begin(), names.end());
    if (names != std::vector<std::string>{"key", "type", "value"}) {
        return Broken("its prefs table has columns (" + found + ") instead of (key, type, value)");
    }
    if (!keyIsPrimary || primaryCount != 1) {
        return Broken("the key column of its prefs table is not the primary key");
    }
    return std::nullopt;
}

// A URI that opens `path` as a file no one writes: SQLite then reads it without the shared
// memory file a WAL database otherwise needs beside it, which a read-only folder cannot hold.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char ch : fs::absolute(path).string()) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

SaveInspection InspectOnce(const std::string& path, const StoreErrorLog& warn, bool immutable) {
    Db db = immutable ? OpenDb(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                      : OpenDb(path, SQLITE_OPEN_READONLY);
    if (!db) return Failed(nullptr, SQLITE_NOMEM, "it cannot be opened");
    if (sqlite3_errcode(db.get()) != SQLITE_OK) {
        return Failed(db.get(), sqlite3_errcode(db.get()), "it cannot be opened");
    }
    bool empty = false;
    if (auto failed = CheckSchema(db.get(), empty)) return *failed;
    SaveInspection out;
    if (empty) return out;

    // A damaged page may sit where the rows are not, and show only when a write reaches it:
    // SQLite's own check finds it now, while the file can still be set aside whole.
    Stmt check = Prepare(db.get(), "PRAGMA quick_check(1)");
    if (!check) return Failed(db.get(), sqlite3_errcode(db.get()), "it cannot be read");
    int checked = sqlite3_step(check.get());
    if (checked == SQLITE_ROW && TextColumn(check.get(), 0) != std::string_view("ok")) {
        return Broken("SQLite finds it damaged (" + Quoted(TextColumn(check.get(), 0), 80) + ")");
    }
    if (checked != SQLITE_ROW) return Failed(db.get(), checked, "it cannot be read");
    check.reset();

    Stmt rows = Prepare(db.get(), "SELECT key, type, value FROM prefs");
    if (!rows) return Failed(db.get(), sqlite3_errcode(db.get()), "it cannot be read");
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
        ReadRow(rows.get(), out.values, warn);
    if (rc != SQLITE_DONE) return Failed(db.get(), rc, "it cannot be read");
    return out;
}

bool AnyExists(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(path + suffix, ec))) return true;
    }
    return false;
}

}  // namespace

// Each row left out is said once, whichever try read it.
SaveInspection InspectSaveFile(const std::string& path, const StoreErrorLog& warn, bool readOnly) {
    std::vector<std::string> lines;
    auto keep = [&lines](const std::string& line) { lines.push_back(line); };
    SaveInspection found = InspectOnce(path, keep, readOnly);
    fs::path parent = fs::path(path).parent_path();
    const char* folder = parent.empty() ? "." : parent.c_str();
    // A game killed in the middle of play leaves its journal behind, and only a connection that
    // may write can replay it: a reader is told the database is read-only. Replaying it changes
    // no byte of the save itself, so where we may write, one plain open does it and the
    // inspection is tried again; otherwise the save would stay out of reach for good.
    if (found.kind == SaveInspection::Kind::Unavailable && found.code == SQLITE_READONLY &&
        !readOnly && ::access(path.c_str(), W_OK) == 0 && ::access(folder, W_OK) == 0) {
        if (Db writer = OpenDb(path, SQLITE_OPEN_READWRITE)) {
            sqlite3_exec(writer.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                         nullptr);
        }
        lines.clear();
        found = InspectOnce(path, keep, false);
    }
    if (found.kind == SaveInspection::Kind::Unavailable && ::access(folder, W_OK) != 0) {
        lines.clear();
        found = InspectOnce(path, keep, true);
    }
    for (const std::string& line : lines)
        warn(line);
    return found;
}

std::optional<std::string> MoveSaveAside(const std::string& path, std::string& why) {
    std::string base = BrokenCopyName(path);
    std::string dest = base;
    for (int n = 1; AnyExists(dest); ++n) {
        dest = base + "-" + std::to_string(n);
    }

    std::error_code ec;
    fs::rename(path, dest, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    // The journal holds the newest part of the broken file; left behind, the fresh save
    // would take it over or write over it.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(fs::symlink_status(path + suffix, ec))) continue;
        fs::rename(path + suffix, dest + suffix, ec);
        if (ec) {
            why = "moved the file to " + Quoted(dest) + " but not its " + suffix +
                  " file: " + ec.message();
            return std::nullopt;
        }
    }
    return dest;
}

}  // namespace sl
