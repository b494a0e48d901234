// The seam between the key-value store and where its values live: the value and batch types
// and the StoreBackend interface. The in-memory cache and the typed API are in key_value_store.h.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace sl {

// One stored value; the alternative held is its type: int, float or string. A float is held in
// double precision, so large sums keep their small parts; it is still tagged "float".
using StoreValue = std::variant<int, double, std::string>;

using StoreValues = std::map<std::string, StoreValue>;

// Receives one line per problem a backend meets (a broken save, a failed write, or as a
// warning, one value that cannot be read and is left out).
using StoreErrorLog = std::function<void(const std::string&)>;

// Every change since the last successful commit, to be persisted all together or not at all.
struct StoreBatch {
    // Erase everything persisted before applying `changes`.
    bool clearAll = false;
    // Key -> new value; an empty optional deletes the key.
    std::map<std::string, std::optional<StoreValue>> changes;

    bool empty() const { return !clearAll && changes.empty(); }
};

// Persists what a KeyValueStore holds. The store reads everything once through Load and
// afterwards only writes; it never reads back. Implemented by the SQLite file on desktop and,
// in the web build, by the host over the browser's localStorage.
class StoreBackend {
  public:
    virtual ~StoreBackend();

    // Everything persisted so far. Called once, when the store is made. A backend that finds
    // its storage unreadable reports that itself and returns what it can (possibly nothing).
    virtual StoreValues Load() = 0;

    // Persists the whole batch or none of it. Returns false when nothing was persisted; the
    // store then keeps the batch and offers it again, merged with later changes, next time.
    virtual bool WriteBatch(const StoreBatch& batch) = 0;

    // Called once as the store closes with changes that no write took: a last try, and where
    // that fails too, one line saying what is lost. By default nothing happens.
    virtual void Abandon(const StoreBatch& unsaved);
};

}  // namespace sl
