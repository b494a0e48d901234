// The engine's persistent key-value store: typed values cached in memory, written out in one
// batch per commit. Where the batch goes is a StoreBackend's business (store_backend.h).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/store/store_backend.h"

namespace sl {

// What one key, or every key that starts with a prefix, may hold. A value outside its rule is
// left out of the store, so the reader gets its own default; the other keys are untouched.
struct StoreKeyRule {
    enum class Kind { Int, Float, String };
    std::string_view key;
    bool prefix = false;  // `key` is a prefix: "Price_" covers "Price_Add", "Price_Power", ...
    Kind kind = Kind::Int;
    // Inclusive bounds for numbers; a float must also be finite.
    double min = 0;
    double max = 0;
};

// The rule for `key`: an exact rule before a prefix rule, the longest prefix first; null if none.
const StoreKeyRule* FindStoreKeyRule(std::span<const StoreKeyRule> rules, std::string_view key);

// Holds `value` to `rule`. A number of the other kind is read as the number it is (an int in a
// float key, a whole float in an int key). Returns the value as the rule's kind, or nullopt
// with `why` saying what is wrong.
std::optional<StoreValue> CheckStoreValue(const StoreKeyRule& rule, const StoreValue& value,
                                          std::string& why);

// A stored value for a log line: numbers as they would be written, text quoted and capped.
std::string DescribeStoreValue(const StoreValue& value);

// Reads always come from memory, so a value set during a frame reads back at once; Commit
// hands every change since the last commit to the backend as one batch. A key holds exactly one
// type: reading it as another type gives the default, and setting it as another type replaces
// it. Not thread-safe; the frame loop owns it.
class KeyValueStore {
  public:
    // Without a backend the store lives in memory only.
    explicit KeyValueStore(std::unique_ptr<StoreBackend> backend = nullptr);
    virtual ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(const std::string& key, int def = 0) const;
    // A float key read in single precision; a value beyond float's range reads as its limit.
    float GetFloat(const std::string& key, float def = 0.f) const;
    double GetDouble(const std::string& key, double def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetDouble(const std::string& key, double v);
    void SetString(const std::string& key, const std::string& v);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every change since the last successful commit in one transaction. True when
    // nothing changed. On false nothing was written and the changes stay pending.
    bool Commit();
    bool hasPendingChanges() const;

    // Holds every loaded value to `rules` (the caller's table of what its keys may hold): a
    // value a rule refuses is dropped from memory, with one line through `onWarning` naming the
    // key and the value, so the reader falls back to its default; numbers of the other kind
    // are converted. The file is not touched: the next write of the key replaces the value.
    void ApplyRules(std::span<const StoreKeyRule> rules, const StoreErrorLog& onWarning);

  private:
    void Set(const std::string& key, StoreValue v);

    std::unique_ptr<StoreBackend> backend_;
    StoreValues values_;
    StoreBatch pending_;
    // The entries of the key set last, in memory and in the batch, while both stand: a game
    // sets its money on every credit, many times a frame, and finding the key anew in each map
    // is a walk of string compares. Forgotten by whatever may remove either entry.
    StoreValues::iterator lastValue_{};
    decltype(StoreBatch::changes)::iterator lastChange_{};
    bool lastKept_ = false;
};

std::unique_ptr<KeyValueStore> MakeMemoryStore();

// Opens the save file at `path`, creating it and its directories when missing. Never fails: a
// file that is not a save (not SQLite, no prefs table, a page SQLite finds corrupt) is reported
// through `onError`, moved aside to "<path>.broken-<YYYYMMDD-HHMMSS>" and replaced by a fresh
// save. A file that cannot be read or written (a folder at the path, permissions, a read-only
// folder, another process holding it) is never moved: the store plays on without saving, with the
// file's values where they can be read. One row that holds a value we could not have written
// is left out with a line through `onWarning`. Without the logs lines go to stderr as
// "error: ..." and "warning: ...".
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path,
                                               StoreErrorLog onError = nullptr,
                                               StoreErrorLog onWarning = nullptr);

}  // namespace sl
