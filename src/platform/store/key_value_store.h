// The engine's persistent key-value store: typed values cached in memory, written out in one
// batch per commit. Where the batch goes is a StoreBackend's business (store_backend.h).
#pragma once

#include <memory>
#include <string>

#include "platform/store/store_backend.h"

namespace sl {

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
    float GetFloat(const std::string& key, float def = 0.f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every change since the last successful commit in one transaction. True when
    // nothing changed. On false nothing was written and the changes stay pending.
    bool Commit();
    bool HasPendingChanges() const;

  private:
    void Set(const std::string& key, StoreValue v);

    std::unique_ptr<StoreBackend> backend_;
    StoreValues values_;
    StoreBatch pending_;
};

std::unique_ptr<KeyValueStore> MakeMemoryStore();

// Opens the save file at `path`, creating it and its directories when missing. Never fails: a
// file that is not a save is reported through `onError`, moved aside to
// "<path>.broken-<YYYYMMDD-HHMMSS>" and replaced by a fresh save; when no file can be written
// at all the store keeps to memory. Without `onError` lines go to stderr as "error: ...".
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path,
                                               StoreErrorLog onError = nullptr);

}  // namespace sl
