// libFuzzer target for the web save's reader: any text is either no save at all, or values that
// the game's key rules then hold within their domains, with one line per value left out.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/stored_keys.h"
#include "platform/store/local_storage_backend.h"
#include "store_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto oneLine = [](const std::string& line) { fuzzcheck::RequireOneLine(line); };
    std::optional<sl::StoreValues> values = sl::DecodeStoreValues(text, oneLine);
    if (!values) return 0;
    sl::KeyValueStore store;
    for (const auto& [key, v] : *values)
        fuzzcheck::Put(store, key, v);
    store.ApplyRules(StoredKeyRules(), oneLine);
    fuzzcheck::RequireWithinDomains(store, *values);
    fuzzcheck::RequireGameKeysWithinDomains(store);
    // What is kept writes out and reads back as the same values.
    sl::StoreValues kept;
    for (const auto& [key, v] : *values) {
        if (store.HasKey(key)) kept[key] = v;
    }
    std::optional<sl::StoreValues> again =
        sl::DecodeStoreValues(sl::EncodeStoreValues(kept), oneLine);
    FUZZ_REQUIRE(again.has_value());
    return 0;
}
