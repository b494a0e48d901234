// The save as JSON text in one localStorage item; the page's storage is reached only in the web
// build, the text form everywhere.
#include "platform/store/local_storage_backend.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/store/broken_copy.h"
#include "platform/store/quoted_text.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cstdlib>
#endif

namespace sl {

namespace {

using json = nlohmann::json;

// The field names are part of the saved format, shared by encoder and decoder; with other names,
// entries in existing saves would be left out on load.
constexpr const char* kType = "type";
constexpr const char* kValue = "value";

// Keys and values come from a text the user can edit in the browser's tools: one line each, short.
std::string Shown(const std::string& text) {
    return sl::QuotedText(text, 64);
}

// A whole number within int's range, from any JSON number (a hand edit may write 3.0).
std::optional<int> WholeInt(const json& value) {
    // Must be tested first, because the library counts unsigned numbers as integers too. Read as
    // signed, 18446744073709551615 would become -1 and pass the range test.
    if (value.is_number_unsigned()) {
        auto v = value.get<json::number_unsigned_t>();
        if (v > static_cast<json::number_unsigned_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<json::number_integer_t>();
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // The range is tested before the cast, which is undefined for a double outside int. 3.0
        // gives 3; 3.5 fails the trunc test.
        if (!(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

// Both fields must be present and the value must suit the named type: {"type":"int","value":3}
// gives the int 3, but a value of "3" in quotes gives nullopt. Other fields are ignored.
std::optional<StoreValue> DecodeValue(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto type = entry.find(kType);
    auto value = entry.find(kValue);
    if (type == entry.end() || value == entry.end() || !type->is_string()) return std::nullopt;
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "int") {
        if (auto v = WholeInt(*value)) return StoreValue(*v);
        return std::nullopt;
    }
    if (name == "float") {
        // JSON has no NaN or infinity, and no finite number is written as null.
        if (!value->is_number()) return std::nullopt;
        // A number written without a fraction is accepted too: 2 becomes 2.0 and stays a float.
        double d = value->get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return StoreValue(d);
    }
    if (name == "string" && value->is_string()) {
        return StoreValue(value->get<std::string>());
    }
    return std::nullopt;
}

}  // namespace

// Each value carries its type, as in {"Money":{"type":"int","value":5}}, so that a double 2.0 and
// an int 2 stay apart after a reload.
std::string EncodeStoreValues(const StoreValues& values) {
    json out = json::object();
    for (const auto& [key, value] : values) {
        json entry;
        if (const int* i = std::get_if<int>(&value)) {
            entry[kType] = "int";
            entry[kValue] = *i;
        } else if (const double* f = std::get_if<double>(&value)) {
            entry[kType] = "float";
            entry[kValue] = *f;
        } else {
            entry[kType] = "string";
            entry[kValue] = std::get<std::string>(value);
        }
        out[key] = std::move(entry);
    }
    // -1 keeps the text on one line. Invalid UTF-8 is replaced by U+FFFD; the default handler
    // would throw, and one bad string would stop the whole save.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// nullopt means the text as a whole is not a save, while a bad entry costs only itself. "{}" is a
// valid empty save; "[]" and an empty text are not.
std::optional<StoreValues> DecodeStoreValues(const std::string& text,
                                             const StoreErrorLog& onError) {
    // Without exceptions a parse error yields a discarded value, which is no object, so the next
    // test covers broken text as well.
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) return std::nullopt;
    StoreValues values;
    for (const auto& [key, entry] : root.items()) {
        if (auto v = DecodeValue(entry)) {
            values.insert_or_assign(key, std::move(*v));
        } else if (onError) {
            onError("save: key " + Shown(key) + " holds " +
                    Shown(entry.dump(-1, ' ', false, json::error_handler_t::replace)) +
                    ", which is not a typed value we write; left out");
        }
    }
    return values;
}

void ApplyStoreBatch(StoreValues& values, const StoreBatch& batch) {
    // The clear goes first because the changes in a batch were made after it. With a and b stored,
    // a clearing batch that sets c leaves only c.
    if (batch.clearAll) values.clear();
    for (const auto& [key, change] : batch.changes) {
        if (change) {
            values.insert_or_assign(key, *change);
        } else {
            values.erase(key);
        }
    }
}

#ifdef __EMSCRIPTEN__

namespace {

// The JavaScript below writes these numbers directly, so both must change together.
enum class ItemStatus { Found = 0, Missing = 1, Refused = 2 };

// Browsers throw from localStorage when storage is off (some private modes, sandboxed frames)
// or full; every access is guarded so the store carries on with a memory-only save. The
// JavaScript is kept out of clang-format's hands, which splits operators such as === apart.
// clang-format off
EM_JS(char*, ReadStorageItem, (const char* name, int* status), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(name));
        if (text === null) {
            // `status` is a byte address and HEAP32 counts in four-byte steps, hence the shift:
            // address 1024 is index 256.
            HEAP32[status >> 2] = 1;
            return 0;
        }
        // Counted in UTF-8 bytes, not characters, plus the terminator: "é" needs 3. The buffer is
        // the caller's to free.
        var size = lengthBytesUTF8(text) + 1;
        var copy = _malloc(size);
        stringToUTF8(text, copy, size);
        HEAP32[status >> 2] = 0;
        return copy;
    } catch (e) {
        HEAP32[status >> 2] = 2;
        return 0;
    }
});

EM_JS(int, WriteStorageItem, (const char* name, const char* text), {
    try {
        // Replaces the whole item. A full storage throws here, which reaches the caller as 0.
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

class LocalStorageBackend : public StoreBackend {
  public:
    LocalStorageBackend(std::string item, StoreErrorLog onError, StoreErrorLog onWarning)
        : item_(std::move(item)), onError_(std::move(onError)), onWarning_(std::move(onWarning)) {
        // Only this log needs a default here: it is passed straight to DecodeStoreValues, which
        // says nothing when its log is empty. Report handles an empty `onError_` itself.
        if (!onWarning_) {
            onWarning_ = [](const std::string& line) {
                std::fprintf(stderr, "warning: %s\n", line.c_str());
            };
        }
    }

    // A missing item, a refusal and an unreadable text all give an empty store, but only the last
    // two are reported. In each of these cases `persisted_` stays empty, so the first successful
    // write starts from nothing.
    StoreValues Load() override {
        int status = 0;
        char* raw = ReadStorageItem(item_.c_str(), &status);
        if (static_cast<ItemStatus>(status) == ItemStatus::Refused) {
            Report("save: the browser refuses localStorage; progress lasts until the page closes");
            // Marks the refusal as already reported, so that a failing WriteBatch does not repeat
            // it.
            refused_ = true;
            return {};
        }
        if (!raw) return {};
        std::string text(raw);
        std::free(raw);
        std::optional<StoreValues> values = DecodeStoreValues(text, onWarning_);
        if (!values) {
            std::string aside = BrokenCopyName(item_);
            // Copied now because the next successful write replaces the item. If the copy fails
            // too, loading still goes on and the report says so.
            bool kept = WriteStorageItem(aside.c_str(), text.c_str()) != 0;
            Report("save: localStorage item \"" + item_ + "\" is not a save; " +
                   (kept ? "kept as \"" + aside + "\"" : "could not keep a copy") +
                   " and starting a fresh one");
            return {};
        }
        // The backend keeps its own copy of what was loaded, apart from the store's, which runs
        // ahead with pending changes. Entries the decoder left out are missing here, so the next
        // write drops them from the item.
        persisted_ = *values;
        return std::move(*values);
    }

    bool WriteBatch(const StoreBatch& batch) override {
        // One item holds the whole save, so each batch rewrites all of it. Working on a copy
        // leaves `persisted_` as it was on failure, and the same batch can be offered again.
        StoreValues next = persisted_;
        ApplyStoreBatch(next, batch);
        std::string text = EncodeStoreValues(next);
        if (!WriteStorageItem(item_.c_str(), text.c_str())) {
            // Said once per run of refusals: the store offers the batch again every frame.
            if (!refused_) Report("save: localStorage refused the save (full or switched off)");
            refused_ = true;
            return false;
        }
        // Ends the run of refusals, so a later one is reported anew.
        refused_ = false;
        persisted_ = std::move(next);
        return true;
    }

  private:
    void Report(const std::string& line) {
        if (onError_) {
            onError_(line);
        } else {
            std::fprintf(stderr, "error: %s\n", line.c_str());
        }
    }

    std::string item_;
    StoreErrorLog onError_;
    StoreErrorLog onWarning_;
    StoreValues persisted_;
    bool refused_ = false;
};

}  // namespace

// Storage is not touched until Load is called. Either log may be empty; its lines then go to
// stderr.
std::unique_ptr<StoreBackend> MakeLocalStorageBackend(const std::string& itemName,
                                                      StoreErrorLog onError,
                                                      StoreErrorLog onWarning) {
    return std::make_unique<LocalStorageBackend>(itemName, std::move(onError),
                                                 std::move(onWarning));
}

#endif  // __EMSCRIPTEN__

}  // namespace sl
