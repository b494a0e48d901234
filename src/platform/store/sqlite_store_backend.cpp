// The desktop save file: a StoreBackend over one SQLite table, and OpenSqliteStore, which has the
// file checked (sqlite_save_check.h), a broken one moved aside, and falls back to memory when
// nothing can be written.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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

#include "platform/store/key_value_store.h"
#include "platform/store/quoted_text.h"
#include "platform/store/sqlite_handles.h"
#include "platform/store/sqlite_save_check.h"

namespace sl {

namespace {

namespace fs = std::filesystem;
using namespace sqlite_save;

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

// A path from the command line goes into a log line: quoting and escaping keep it on one line.
std::string Quoted(std::string_view text) {
    return sl::QuotedText(text);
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
        return [log = std::move(log)](const std::string& line) { log(OneLineText(line)); };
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
    // A bare file name lies in the working folder, which is there already.
    fs::path parent = fs::path(path).parent_path();
    if (!existed && !parent.empty()) {
        fs::create_directories(parent, ec);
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
        SaveInspection other = InspectSaveFile(path, onWarning);
        return withoutSaving(
            "save file " + file + " is held by another running game",
            other.kind == SaveInspection::Kind::Save ? std::move(other.values) : StoreValues{});
    }
    if (!lock) {
        return withoutSaving((existed ? "cannot read save file " : "cannot create save file ") +
                             file + ": " + why);
    }

    SaveInspection found = InspectSaveFile(path, onWarning, !writable);
    switch (found.kind) {
        case SaveInspection::Kind::Save: {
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
        case SaveInspection::Kind::Unavailable:
            return withoutSaving("cannot read save file " + file + ": " + found.problem);
        case SaveInspection::Kind::Broken:
            break;
    }

    std::string broken = "save file " + file + " is broken: " + found.problem;
    lock.reset();  // the lock goes with the bytes; the fresh file takes its own
    std::optional<std::string> dest = MoveSaveAside(path, why);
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
