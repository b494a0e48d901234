// The web build's save store, a StoreBackend over the browser's localStorage, and the JSON text
// it keeps there. The text form is plain C++ and builds everywhere, so native tests can read it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/store/store_backend.h"

namespace sl {

// Every value as one JSON object: {"key": {"type": "int", "value": 3}, ...}, the same three
// types as the desktop file. localStorage holds text, so a string value that is not UTF-8 is
// kept with U+FFFD in place of its broken bytes.
std::string EncodeStoreValues(const StoreValues& values);

// Reads what EncodeStoreValues wrote. Text that is not a JSON object gives nullopt: it is not a
// save. An entry that is not a typed value we write (an unknown type, a text or null where a
// number belongs, an int beyond 32 bits) is reported through `onError` and left out; the other
// entries keep their values. A whole number in a float entry, or a float that holds a whole
// number in an int entry, is read as the number it is.
std::optional<StoreValues> DecodeStoreValues(const std::string& text, const StoreErrorLog& onError);

// What the values are after `batch` has been persisted on top of them.
void ApplyStoreBatch(StoreValues& values, const StoreBatch& batch);

#ifdef __EMSCRIPTEN__

// localStorage writes each item at once, so a batch can only land whole if the values live
// in one item: the backend keeps the whole store under `itemName` and rewrites it per batch.
// An item that cannot be read is reported, copied aside to "<itemName>.broken-<time>" and
// replaced by a fresh save; where storage is refused (private modes, quota) the batches stay
// pending in the store and are offered again. Entries left out are said through `onWarning`.
// Wrap the result in a KeyValueStore. Without the logs lines go to stderr as "error: ..." and
// "warning: ...".
std::unique_ptr<StoreBackend> MakeLocalStorageBackend(const std::string& itemName,
                                                      StoreErrorLog onError,
                                                      StoreErrorLog onWarning = nullptr);

#endif  // __EMSCRIPTEN__

}  // namespace sl
