// Placeholder for the web build's save store, a StoreBackend over the browser's localStorage.
// The web host implements it; desktop and headless builds do not have it.
#pragma once

#ifdef __EMSCRIPTEN__

#include <memory>
#include <string>

#include "platform/store/store_backend.h"

namespace sl {

// localStorage writes each item at once, so a batch can only land whole if the values live
// in one item: the host keeps the whole store under `itemName` and rewrites it per batch.
// Wrap the result in a KeyValueStore.
std::unique_ptr<StoreBackend> MakeLocalStorageBackend(const std::string& itemName,
                                                      StoreErrorLog onError);

}  // namespace sl

#endif  // __EMSCRIPTEN__
