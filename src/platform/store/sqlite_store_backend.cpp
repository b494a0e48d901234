// The desktop save file: a StoreBackend over one SQLite table, and OpenSqliteStore, which checks
// the file, moves a broken one aside and falls back to memory when nothing can be written.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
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
#include "platform/store/quoted_text.h"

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

// An advisory lock on the save file itself, held for as long as a game writes to it, so that
// a second game on the same save notices. flock locks are apart from the POSIX locks SQLite
// takes, so SQLite and other programs reading the file are not hindered. The descriptor must
// outlive every SQLite connection to the file: closing it drops that process's POSIX locks.
class SaveLock {
  public:
    SaveLock() = default;
    explicit SaveLock(int fd) : fd_(fd) {}
    SaveLock(SaveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    SaveLock& operator=(SaveLock&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

constexpr std::string_view kIntType = "int";
constexpr std::string_view kFloatType = "float";
constexpr std::string_view kStringType = "string";

// Text from the file or the command line goes into a log line: quoting and escaping keep it on
// one line, and the cap keeps a foreign file's long keys from flooding the log.
std::string Quoted(std::string_view text, size_t maxBytes = std::string_view::npos) {
    return sl::QuotedText(text, maxBytes);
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
    int code = SQLITE_OK;  // SQLite's primary result code where it failed
};

Inspection Failed(sqlite3* db, int rc, std::string_view doing) {
    // Only SQLite's own verdict that the bytes are not a database makes a file broken. A lock,
    // a permission, a full disk or an I/O error says nothing about the bytes, and moving the
    // file aside then would put the player's progress out of the game's reach.
    int primary = rc & 0xff;
    bool broken = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    Inspection out;
    out.kind = broken ? Inspection::Kind::Broken : Inspection::Kind::Unavailable;
    out.problem = std::string(doing) + " (" + ErrorOf(db) + ")";
    out.code = primary;
    return out;
}

Inspection Broken(std::string problem) {
    Inspection out;
    out.kind = Inspection::Kind::Broken;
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
        if (valueType == SQLITE_TEXT) shown = " " + Quoted(TextColumn(stmt, 2), 32);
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

// A URI that opens `path` as a file no one writes: SQLite then reads it without the shared
// memory file a WAL database otherwise needs beside it, which a read-only folder cannot hold.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char raw : fs::absolute(path).string()) {
        const auto c = static_cast<unsigned char>(raw);  // the byte's value, for the tests below
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += raw;
        }
    }
    return uri + "?immutable=1";
}

Inspection InspectOnce(const std::string& path, const StoreErrorLog& warn, bool immutable) {
    Db db = immutable ? OpenDb(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                      : OpenDb(path, SQLITE_OPEN_READONLY);
    if (!db) return Failed(nullptr, SQLITE_NOMEM, "it cannot be opened");
    if (sqlite3_errcode(db.get()) != SQLITE_OK) {
        return Failed(db.get(), sqlite3_errcode(db.get()), "it cannot be opened");
    }
    bool empty = false;
    if (auto failed = CheckSchema(db.get(), empty)) return *failed;
    Inspection out;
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

// Reads the file without writing to it. Each row left out is said once, whichever try read it.
// A file we may not write is read as immutable at once: a plain reader would leave SQLite's
// journal files beside it, which no one then removes.
Inspection Inspect(const std::string& path, const StoreErrorLog& warn, bool readOnly = false) {
    std::vector<std::string> lines;
    auto keep = [&lines](const std::string& line) { lines.push_back(line); };
    Inspection found = InspectOnce(path, keep, readOnly);
    fs::path parent = fs::path(path).parent_path();
    const char* folder = parent.empty() ? "." : parent.c_str();
    // A game killed in the middle of play leaves its journal behind, and only a connection that
    // may write can replay it: a reader is told the database is read-only. Replaying it changes
    // no byte of the save itself, so where we may write, one plain open does it and the
    // inspection is tried again; otherwise the save would stay out of reach for good.
    if (found.kind == Inspection::Kind::Unavailable && found.code == SQLITE_READONLY && !readOnly &&
        ::access(path.c_str(), W_OK) == 0 && ::access(folder, W_OK) == 0) {
        if (Db writer = OpenDb(path, SQLITE_OPEN_READWRITE)) {
            sqlite3_exec(writer.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                         nullptr);
        }
        lines.clear();
        found = InspectOnce(path, keep, false);
    }
    if (found.kind == Inspection::Kind::Unavailable && ::access(folder, W_OK) != 0) {
        lines.clear();
        found = InspectOnce(path, keep, true);
    }
    for (const std::string& line : lines)
        warn(line);
    return found;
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

// How long a write waits for another program's lock before the frame goes on. The batch stays
// pending and is offered again next frame, so a short wait loses nothing.
constexpr int kFrameBusyMs = 4;
// At exit there is no next frame: the last try may wait a little longer.
constexpr int kExitBusyMs = 250;

std::string ClockTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

class SqliteStoreBackend final : public StoreBackend {
  public:
    // Opens the file for writing, creating it and its directories when missing. The file must
    // be a save or absent. On failure returns null and says why.
    static std::unique_ptr<SqliteStoreBackend> Open(const std::string& path, StoreValues values,
                                                    StoreErrorLog onError, SaveLock lock,
                                                    std::string& why);

    StoreValues Load() override { return std::move(values_); }
    bool WriteBatch(const StoreBatch& batch) override;
    void Abandon(const StoreBatch& unsaved) override;

  private:
    SqliteStoreBackend() = default;
    bool Step(sqlite3_stmt* stmt);
    bool Write(const std::string& key, const std::optional<StoreValue>& value);

    std::string path_;
    StoreErrorLog onError_;
    StoreValues values_;
    SaveLock lock_;  // declared before the connection, so it is released after it
    Db db_;
    Stmt begin_, commit_, rollback_, clear_, upsert_, erase_;
    std::string lastError_;
    bool failing_ = false;
    std::time_t failingSince_ = 0;
};

std::unique_ptr<SqliteStoreBackend> SqliteStoreBackend::Open(const std::string& path,
                                                             StoreValues values,
                                                             StoreErrorLog onError, SaveLock lock,
                                                             std::string& why) {
    std::unique_ptr<SqliteStoreBackend> self(new SqliteStoreBackend());
    self->lock_ = std::move(lock);
    self->db_ = OpenDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = self->db_.get();
    if (!db || sqlite3_errcode(db) != SQLITE_OK) {
        why = ErrorOf(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kFrameBusyMs);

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
                } else if constexpr (std::is_same_v<T, double>) {
                    rc = sqlite3_bind_double(stmt, 3, v);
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
        // A full disk or another program's lock fails every frame; one line per run of
        // failures is enough.
        if (!failing_) {
            onError_("cannot write save file " + Quoted(path_) + ": " + error +
                     "; keeping the changes to try again each frame");
            failingSince_ = std::time(nullptr);
        }
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

void SqliteStoreBackend::Abandon(const StoreBatch& unsaved) {
    sqlite3_busy_timeout(db_.get(), kExitBusyMs);
    bool wasFailing = failing_;
    failing_ = true;  // the last try says nothing of its own
    if (WriteBatch(unsaved)) return;
    std::string since = wasFailing ? " since " + ClockTime(failingSince_) : "";
    onError_("progress" + since + " was not saved: save file " + Quoted(path_) +
             " still refuses writes (" + lastError_ + ")");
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

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path, StoreErrorLog onError,
                                               StoreErrorLog onWarning) {
    if (!onError) {
        onError = [](const std::string& line) {
            std::fprintf(stderr, "error: %s\n", line.c_str());
        };
    }
    if (!onWarning) {
        onWarning = [](const std::string& line) {
            std::fprintf(stderr, "warning: %s\n", line.c_str());
        };
    }
    // SQLite's own messages may quote the file's schema, line breaks and all: every line is
    // kept to one line here, whatever it quotes.
    auto oneLine = [](StoreErrorLog log) {
        return [log = std::move(log)](const std::string& line) {
            std::string out;
            for (char raw : line) {
                const auto c = static_cast<unsigned char>(raw);  // the byte's value, 0..255
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += raw;
                }
            }
            log(out);
        };
    };
    onError = oneLine(std::move(onError));
    onWarning = oneLine(std::move(onWarning));
    const std::string file = Quoted(path);
    // Plays on in memory, with what the file held where it could be read.
    auto withoutSaving = [&](const std::string& line, StoreValues values = {}) {
        onError(line + std::string(kNoSaving) + (values.empty() ? "" : " (with its values)"));
        return std::make_unique<KeyValueStore>(
            std::make_unique<SnapshotBackend>(std::move(values)));
    };

    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return withoutSaving("save path " + file + " is a folder");
    // A FIFO or a device would hang or feed the reader endlessly.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return withoutSaving("save path " + file + " is not a regular file");
    }
    const bool existed = fs::exists(status);
    if (!existed) {
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) {
            return withoutSaving("cannot create save file " + file + ": cannot make its folder (" +
                                 ec.message() + ")");
        }
    }

    // The lock is taken on a descriptor of our own before SQLite opens the file.
    auto lockFile = [&](bool& writable, std::string& why) -> std::optional<SaveLock> {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        writable = fd >= 0;
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        // Only a lock held elsewhere counts; a file system without flock goes unlocked.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            why.clear();
            return std::nullopt;
        }
        return SaveLock(fd);
    };

    bool writable = false;
    std::string why;
    std::optional<SaveLock> lock = lockFile(writable, why);
    if (!lock && why.empty()) {
        // Another game writes this file. Its values are read in one transaction, so they are
        // one consistent state, and nothing of ours mixes into its save.
        Inspection other = Inspect(path, onWarning);
        return withoutSaving(
            "save file " + file + " is held by another running game",
            other.kind == Inspection::Kind::Save ? std::move(other.values) : StoreValues{});
    }
    if (!lock) {
        return withoutSaving((existed ? "cannot read save file " : "cannot create save file ") +
                             file + ": " + why);
    }

    Inspection found = Inspect(path, onWarning, !writable);
    switch (found.kind) {
        case Inspection::Kind::Save: {
            if (!writable) {
                return withoutSaving("cannot write save file " + file + ": permission denied",
                                     std::move(found.values));
            }
            auto backend =
                SqliteStoreBackend::Open(path, found.values, onError, std::move(*lock), why);
            if (backend) return std::make_unique<KeyValueStore>(std::move(backend));
            return withoutSaving("cannot write save file " + file + ": " + why,
                                 std::move(found.values));
        }
        case Inspection::Kind::Unavailable:
            return withoutSaving("cannot read save file " + file + ": " + found.problem);
        case Inspection::Kind::Broken:
            break;
    }

    std::string broken = "save file " + file + " is broken: " + found.problem;
    lock.reset();  // the lock goes with the bytes; the fresh file takes its own
    std::optional<std::string> dest = MoveAside(path, why);
    if (!dest) return withoutSaving(broken + "; cannot move it aside (" + why + ")");
    broken += "; moved it to " + Quoted(*dest);
    lock = lockFile(writable, why);
    if (lock && writable) {
        if (auto backend = SqliteStoreBackend::Open(path, {}, onError, std::move(*lock), why)) {
            onError(broken + " and started a fresh save");
            return std::make_unique<KeyValueStore>(std::move(backend));
        }
    }
    if (why.empty()) why = lock ? "it is read-only" : "another game took it";
    return withoutSaving(broken + " but cannot start a fresh save (" + why + ")");
}

}  // namespace sl
