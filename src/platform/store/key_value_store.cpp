// The in-memory side of the key-value store: typed reads, pending changes and the commit.
// Persisting a batch is left to the backend.
#include "platform/store/key_value_store.h"

#include <utility>

namespace sl {

namespace {

template <typename T>
T GetAs(const StoreValues& values, const std::string& key, const T& def) {
    auto it = values.find(key);
    if (it == values.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

}  // namespace

StoreBackend::~StoreBackend() = default;

KeyValueStore::KeyValueStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    if (backend_) values_ = backend_->Load();
}

KeyValueStore::~KeyValueStore() = default;

int KeyValueStore::GetInt(const std::string& key, int def) const {
    return GetAs(values_, key, def);
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
    return GetAs(values_, key, def);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    return GetAs(values_, key, def);
}

void KeyValueStore::SetInt(const std::string& key, int v) {
    Set(key, v);
}

void KeyValueStore::SetFloat(const std::string& key, float v) {
    Set(key, v);
}

void KeyValueStore::SetString(const std::string& key, const std::string& v) {
    Set(key, v);
}

void KeyValueStore::Set(const std::string& key, StoreValue v) {
    values_.insert_or_assign(key, v);
    pending_.changes.insert_or_assign(key, std::move(v));
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    // Memory mirrors what will be persisted, so a key absent here needs no delete.
    if (values_.erase(key) > 0) pending_.changes.insert_or_assign(key, std::nullopt);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    pending_.changes.clear();
    pending_.clearAll = true;
}

bool KeyValueStore::Commit() {
    if (pending_.Empty()) return true;
    if (backend_ && !backend_->WriteBatch(pending_)) return false;
    pending_ = StoreBatch{};
    return true;
}

bool KeyValueStore::HasPendingChanges() const {
    return !pending_.Empty();
}

std::unique_ptr<KeyValueStore> MakeMemoryStore() {
    return std::make_unique<KeyValueStore>();
}

}  // namespace sl
