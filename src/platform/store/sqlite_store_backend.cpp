// The desktop save file: a StoreBackend over one SQLite table, and OpenSqliteStore, which checks
// the file, moves a broken one aside and falls back to memory when nothing can be written.
#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/store/key_value_store.h"

namespace sl {

namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

constexpr std::string_view kIntType = "int";
constexpr std::string_view kFloatType = "float";
constexpr std::string_view kStringType = "string";

// Text from the file or the command line goes into a log line: quoting and escaping keep it on
// one line, and the cap keeps a foreign file's long keys from flooding the log.
std::string Quoted(std::string_view text, size_t maxBytes = std::string_view::npos) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == maxBytes) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string QuotedKey(std::string_view key) {
    return Quoted(key, 64);
}

Db OpenDb(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);  // even a failed open hands back a handle that must be closed
    if (db) sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

Stmt Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    return Stmt(raw);
}

std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

std::string_view TextColumn(sqlite3_stmt* stmt, int col) {
    const unsigned char* text = sqlite3_column_text(stmt, col);
    int size = sqlite3_column_bytes(stmt, col);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(size)};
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

// What an existing file turned out to be, learned without writing a byte to it.
struct Inspection {
    enum class Kind { Save, Broken, Unavailable };
    Kind kind = Kind::Save;
    std::string problem;
    StoreValues values;
};

Inspection Failed(sqlite3* db, int rc, std::string_view doing) {
    // A lock held by another copy of the game is no sign of a broken file; moving the file
    // aside then would also split it from the journal that copy is still writing.
    int primary = rc & 0xff;
    bool transient = primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
    Inspection out;
    out.kind = transient ? Inspection::Kind::Unavailable : Inspection::Kind::Broken;
    out.problem = std::string(doing) + " (" + ErrorOf(db) + ")";
    return out;
}

Inspection Broken(std::string problem) {
    Inspection out;
    out.kind = Inspection::Kind::Broken;
    out.problem = std::move(problem);
    return out;
}

// Reads one row into `values`; returns the problem when the row is not one we could have written.
std::optional<std::string> ReadRow(sqlite3_stmt* stmt, StoreValues& values) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return "a row has a key that is not text";
    std::string key(TextColumn(stmt, 0));
    if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) {
        return "key " + QuotedKey(key) + " has a type that is not text";
    }
    std::string_view type = TextColumn(stmt, 1);
    int valueType = sqlite3_column_type(stmt, 2);
    auto wrongValue = [&]() {
        return "key " + QuotedKey(key) + " of type " + std::string(type) + " holds " +
               Describe(valueType) + " value";
    };
    if (type == kIntType) {
        if (valueType != SQLITE_INTEGER) return wrongValue();
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < INT_MIN || v > INT_MAX) {
            return "key " + QuotedKey(key) + " of type int holds " + std::to_string(v) +
                   ", which is out of range";
        }
        values.insert_or_assign(std::move(key), static_cast<int>(v));
    } else if (type == kFloatType) {
        float f;
        if (valueType == SQLITE_NULL) {
            // SQLite stores a NaN as NULL, so this is how a NaN we wrote comes back.
            f = std::nanf("");
        } else if (valueType == SQLITE_FLOAT) {
            double d = sqlite3_column_double(stmt, 2);
            if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
                return "key " + QuotedKey(key) + " of type float holds " + std::to_string(d) +
                       ", which is out of range";
            }
            f = static_cast<float>(d);
        } else {
            return wrongValue();
        }
        values.insert_or_assign(std::move(key), f);
    } else if (type == kStringType) {
        if (valueType != SQLITE_TEXT) return wrongValue();
        values.insert_or_assign(std::move(key), std::string(TextColumn(stmt, 2)));
    } else {
        return "key " + QuotedKey(key) + " has unknown type " + Quoted(type, 32);
    }
    return std::nullopt;
}

// Checks that the file holds our one table and nothing else. Sets `empty` for a database with
// no tables at all, which is what a first run that stopped before creating the table leaves.
std::optional<Inspection> CheckSchema(sqlite3* db, bool& empty) {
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

Inspection Inspect(const std::string& path) {
    Db db = OpenDb(path, SQLITE_OPEN_READONLY);
    if (!db) return Failed(nullptr, SQLITE_NOMEM, "it cannot be opened");
    if (sqlite3_errcode(db.get()) != SQLITE_OK) {
        return Failed(db.get(), sqlite3_errcode(db.get()), "it cannot be opened");
    }
    bool empty = false;
    if (auto failed = CheckSchema(db.get(), empty)) return *failed;
    Inspection out;
    if (empty) return out;

    Stmt rows = Prepare(db.get(), "SELECT key, type, value FROM prefs");
    if (!rows) return Failed(db.get(), sqlite3_errcode(db.get()), "it cannot be read");
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (auto problem = ReadRow(rows.get(), out.values)) return Broken(*problem);
    }
    if (rc != SQLITE_DONE) return Failed(db.get(), rc, "it cannot be read");
    return out;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool AnyExists(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(path + suffix, ec))) return true;
    }
    return false;
}

// Renames the broken file, and the journal files beside it, to a name no earlier broken copy
// holds. Its bytes stay as they were, for the player or a developer to look at.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
    std::string base = path + ".broken-" + TimeStamp();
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

class SqliteStoreBackend final : public StoreBackend {
  public:
    // Opens the file for writing, creating it and its directories when missing. The file must
    // be a save or absent. On failure returns null and says why.
    static std::unique_ptr<SqliteStoreBackend> Open(const std::string& path, StoreValues values,
                                                    StoreErrorLog onError, std::string& why);

    StoreValues Load() override { return std::move(values_); }
    bool WriteBatch(const StoreBatch& batch) override;

  private:
    SqliteStoreBackend() = default;
    bool Step(sqlite3_stmt* stmt);
    bool Write(const std::string& key, const std::optional<StoreValue>& value);

    std::string path_;
    StoreErrorLog onError_;
    StoreValues values_;
    Db db_;
    Stmt begin_, commit_, rollback_, clear_, upsert_, erase_;
    std::string lastError_;
    bool failing_ = false;
};

std::unique_ptr<SqliteStoreBackend> SqliteStoreBackend::Open(const std::string& path,
                                                             StoreValues values,
                                                             StoreErrorLog onError,
                                                             std::string& why) {
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        why = "cannot create directory " + Quoted(parent.string()) + ": " + ec.message();
        return nullptr;
    }

    std::unique_ptr<SqliteStoreBackend> self(new SqliteStoreBackend());
    self->db_ = OpenDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = self->db_.get();
    if (!db || sqlite3_errcode(db) != SQLITE_OK) {
        why = ErrorOf(db);
        return nullptr;
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        return nullptr;
    }

    // With WAL a commit only appends to the journal, and synchronous=NORMAL leaves the fsync
    // to checkpoints: a commit every frame must not stall the frame on the disk. A crash of the
    // game still loses nothing committed; a power cut may lose the last moments of play.
    Stmt mode = Prepare(db, "PRAGMA journal_mode=WAL");
    bool wal = mode && sqlite3_step(mode.get()) == SQLITE_ROW &&
               TextColumn(mode.get(), 0) == std::string_view("wal");
    mode.reset();
    if (!wal) {
        why = sqlite3_errcode(db) != SQLITE_OK ? ErrorOf(db) : "cannot switch to a WAL journal";
        return nullptr;
    }
    if (sqlite3_exec(db,
                     "PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                     "value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = ErrorOf(db);
        return nullptr;
    }

    self->begin_ = Prepare(db, "BEGIN IMMEDIATE");
    self->commit_ = Prepare(db, "COMMIT");
    self->rollback_ = Prepare(db, "ROLLBACK");
    self->clear_ = Prepare(db, "DELETE FROM prefs");
    self->upsert_ = Prepare(db,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                            "value = excluded.value");
    self->erase_ = Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    if (!self->begin_ || !self->commit_ || !self->rollback_ || !self->clear_ || !self->upsert_ ||
        !self->erase_) {
        why = ErrorOf(db);
        return nullptr;
    }
    self->path_ = path;
    self->onError_ = std::move(onError);
    self->values_ = std::move(values);
    return self;
}

bool SqliteStoreBackend::Step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) lastError_ = sqlite3_errmsg(db_.get());
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool SqliteStoreBackend::Write(const std::string& key, const std::optional<StoreValue>& value) {
    sqlite3_stmt* stmt = value ? upsert_.get() : erase_.get();
    int rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value && rc == SQLITE_OK) {
        std::string_view type = std::visit(
            [&](const auto& v) -> std::string_view {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    rc = sqlite3_bind_int(stmt, 3, v);
                    return kIntType;
                } else if constexpr (std::is_same_v<T, float>) {
                    rc = sqlite3_bind_double(stmt, 3, static_cast<double>(v));
                    return kFloatType;
                } else {
                    rc = sqlite3_bind_text64(stmt, 3, v.data(), v.size(), SQLITE_STATIC,
                                             SQLITE_UTF8);
                    return kStringType;
                }
            },
            *value);
        if (rc == SQLITE_OK) {
            rc = sqlite3_bind_text64(stmt, 2, type.data(), type.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (rc != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_.get());
        sqlite3_clear_bindings(stmt);
        return false;
    }
    return Step(stmt);
}

bool SqliteStoreBackend::WriteBatch(const StoreBatch& batch) {
    bool ok = Step(begin_.get());
    if (ok && batch.clearAll) ok = Step(clear_.get());
    for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it) {
        ok = Write(it->first, it->second);
    }
    if (ok) ok = Step(commit_.get());
    if (!ok) {
        std::string error = lastError_;
        if (!sqlite3_get_autocommit(db_.get())) Step(rollback_.get());
        // A full disk fails every frame; one line per run of failures is enough.
        if (!failing_) {
            onError_("cannot write save file " + Quoted(path_) + ": " + error +
                     "; keeping the changes to try again");
        }
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

// Keeps what the file held for this session when the file cannot take writes.
class SnapshotBackend final : public StoreBackend {
  public:
    explicit SnapshotBackend(StoreValues values) : values_(std::move(values)) {}
    StoreValues Load() override { return std::move(values_); }
    bool WriteBatch(const StoreBatch&) override { return true; }

  private:
    StoreValues values_;
};

constexpr std::string_view kNoSaving = "; playing on without saving";

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path, StoreErrorLog onError) {
    if (!onError) {
        onError = [](const std::string& line) {
            std::fprintf(stderr, "error: %s\n", line.c_str());
        };
    }
    const std::string file = Quoted(path);
    std::string why;

    std::error_code ec;
    if (!fs::exists(fs::status(path, ec))) {
        if (auto backend = SqliteStoreBackend::Open(path, {}, onError, why)) {
            return std::make_unique<KeyValueStore>(std::move(backend));
        }
        onError("cannot create save file " + file + ": " + why + std::string(kNoSaving));
        return MakeMemoryStore();
    }

    Inspection found = Inspect(path);
    switch (found.kind) {
        case Inspection::Kind::Save: {
            auto backend = SqliteStoreBackend::Open(path, found.values, onError, why);
            if (backend) return std::make_unique<KeyValueStore>(std::move(backend));
            onError("cannot write save file " + file + ": " + why + std::string(kNoSaving));
            return std::make_unique<KeyValueStore>(
                std::make_unique<SnapshotBackend>(std::move(found.values)));
        }
        case Inspection::Kind::Unavailable:
            onError("save file " + file + " is in use: " + found.problem + std::string(kNoSaving) +
                    " and with default values");
            return MakeMemoryStore();
        case Inspection::Kind::Broken:
            break;
    }

    std::string broken = "save file " + file + " is broken: " + found.problem;
    std::optional<std::string> dest = MoveAside(path, why);
    if (!dest) {
        onError(broken + "; cannot move it aside (" + why + ")" + std::string(kNoSaving));
        return MakeMemoryStore();
    }
    broken += "; moved it to " + Quoted(*dest);
    if (auto backend = SqliteStoreBackend::Open(path, {}, onError, why)) {
        onError(broken + " and started a fresh save");
        return std::make_unique<KeyValueStore>(std::move(backend));
    }
    onError(broken + " but cannot start a fresh save (" + why + ")" + std::string(kNoSaving));
    return MakeMemoryStore();
}

}  // namespace sl
