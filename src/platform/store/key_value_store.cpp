// The in-memory side of the key-value store: typed reads, pending changes and the commit.
// Persisting a batch is left to the backend.
#include "platform/store/key_value_store.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/store/quoted_text.h"

namespace sl {

namespace {

// A missing key and a key of another type both give `def`; nothing is converted. A stored double
// 2.0 read as an int gives the default, not 2.
template <typename T>
T GetAs(const StoreValues& values, const std::string& key, const T& def) {
    auto it = values.find(key);
    if (it == values.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

std::string Quote(std::string_view text) {
    return sl::QuotedText(text, 64);
}

// The shortest text that reads back as `v`: 0.1 rather than 0.10000000000000001.
std::string Number(double v) {
    char buf[40];
    // 17 significant digits bring back any double, so the loop ends with an exact text at the
    // latest there; 0.1 already stops at 6. NaN never equals itself, hence its own way out.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v || std::isnan(v)) break;
    }
    return buf;
}

const char* KindName(StoreKeyRule::Kind kind) {
    switch (kind) {
        case StoreKeyRule::Kind::Int:
            return "an int";
        case StoreKeyRule::Kind::Float:
            return "a float";
        default:
            return "a string";
    }
}

}  // namespace

// An exact match ends the search wherever it stands in the table. Among prefixes the longer wins:
// for "Price_AddX", "Price_Add" beats "Price_". The result points into the caller's table and
// lives only as long as that does.
const StoreKeyRule* FindStoreKeyRule(std::span<const StoreKeyRule> rules, std::string_view key) {
    const StoreKeyRule* best = nullptr;
    for (const StoreKeyRule& rule : rules) {
        if (!rule.prefix) {
            if (rule.key == key) return &rule;
        } else if (key.starts_with(rule.key) && (!best || best->key.size() < rule.key.size())) {
            best = &rule;
        }
    }
    return best;
}

std::optional<StoreValue> CheckStoreValue(const StoreKeyRule& rule, const StoreValue& value,
                                          std::string& why) {
    using Kind = StoreKeyRule::Kind;
    if (rule.kind == Kind::String) {
        if (std::holds_alternative<std::string>(value)) return value;
        why = "it should be a string";
        return std::nullopt;
    }
    if (std::holds_alternative<std::string>(value)) {
        why = std::string("it should be ") + KindName(rule.kind);
        return std::nullopt;
    }
    // A double holds every int exactly, so both number types can share the tests below.
    double v = std::holds_alternative<int>(value) ? std::get<int>(value) : std::get<double>(value);
    auto outside = [&]() -> std::optional<StoreValue> {
        why = "it is outside [" + Number(rule.min) + ", " + Number(rule.max) + "]";
        return std::nullopt;
    };
    // Must come before the bounds: NaN compares false with both and would slip through.
    if (!std::isfinite(v)) {
        why = "it is not a finite number";
        return std::nullopt;
    }
    if (v < rule.min || v > rule.max) return outside();
    if (rule.kind == Kind::Float) return StoreValue(v);
    if (v != std::trunc(v)) {
        why = "it should be a whole number";
        return std::nullopt;
    }
    // Within the bounds of an int rule, so the conversion is exact.
    if (v < INT_MIN || v > INT_MAX) return outside();
    // A rule's bounds may be wider than int, and converting a double beyond int's range is
    // undefined; the test above rules that out.
    return StoreValue(static_cast<int>(v));
}

std::string DescribeStoreValue(const StoreValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&value)) return Number(*d);
    return Quote(std::get<std::string>(value));
}

StoreBackend::~StoreBackend() = default;

void StoreBackend::Abandon(const StoreBatch&) {}

KeyValueStore::KeyValueStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    // The backend is read once, here; later reads use this copy.
    if (backend_) values_ = backend_->Load();
}

// Destruction does not commit: changes still pending go to Abandon, so a caller that wants them
// written must call Commit first.
KeyValueStore::~KeyValueStore() {
    if (backend_ && !pending_.empty()) backend_->Abandon(pending_);
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
    return GetAs(values_, key, def);
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
    // Float values are stored as doubles, so the default is widened to look up that type. A stored
    // 1e39 then reads as FLT_MAX, while an infinity stays one.
    double v = GetAs(values_, key, static_cast<double>(def));
    // A double beyond float's range has no float value; its limit is the nearest one.
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return v > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(v);
}

double KeyValueStore::GetDouble(const std::string& key, double def) const {
    return GetAs(values_, key, def);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    return GetAs(values_, key, def);
}

void KeyValueStore::SetInt(const std::string& key, int v) {
    Set(key, v);
}

void KeyValueStore::SetFloat(const std::string& key, float v) {
    Set(key, static_cast<double>(v));
}

void KeyValueStore::SetDouble(const std::string& key, double v) {
    Set(key, v);
}

void KeyValueStore::SetString(const std::string& key, const std::string& v) {
    Set(key, v);
}

// Setting the same key again writes through the two kept iterators and skips both lookups. They
// are used only while `lastKept_` is true, so any code that removes an entry or replaces the batch
// must clear it first.
void KeyValueStore::Set(const std::string& key, StoreValue v) {
    if (lastKept_ && lastValue_->first == key) {
        lastValue_->second = v;
        lastChange_->second = std::move(v);
        return;
    }
    lastValue_ = values_.insert_or_assign(key, v).first;
    // Replaces an earlier change of the same key, even a delete, so the batch carries just the
    // final state of each key.
    lastChange_ = pending_.changes.insert_or_assign(key, std::move(v)).first;
    lastKept_ = true;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    lastKept_ = false;
    // Memory mirrors what will be persisted, so a key absent here needs no delete.
    if (values_.erase(key) > 0) pending_.changes.insert_or_assign(key, std::nullopt);
}

void KeyValueStore::DeleteAll() {
    lastKept_ = false;
    values_.clear();
    // Changes made before the clear no longer matter. Set a, DeleteAll, set b leaves a batch of
    // `clearAll` plus b.
    pending_.changes.clear();
    pending_.clearAll = true;
}

bool KeyValueStore::Commit() {
    if (pending_.empty()) return true;
    // Replacing the batch below would leave `lastChange_` dangling. After a failed write this
    // costs just one fresh lookup.
    lastKept_ = false;
    if (backend_ && !backend_->WriteBatch(pending_)) return false;
    pending_ = StoreBatch{};
    return true;
}

bool KeyValueStore::hasPendingChanges() const {
    return !pending_.empty();
}

void KeyValueStore::ApplyRules(std::span<const StoreKeyRule> rules,
                               const StoreErrorLog& onWarning) {
    lastKept_ = false;
    for (auto it = values_.begin(); it != values_.end();) {
        const StoreKeyRule* rule = FindStoreKeyRule(rules, it->first);
        std::string why;
        std::optional<StoreValue> checked;
        // A key without a rule stays as it is, with `checked` empty. Otherwise the checked value
        // is stored back, so a 3.0 under an int rule becomes an int that GetInt can find.
        if (!rule || (checked = CheckStoreValue(*rule, it->second, why))) {
            if (checked) it->second = std::move(*checked);
            ++it;
            continue;
        }
        if (onWarning) {
            onWarning("save: key " + Quote(it->first) + " holds " + DescribeStoreValue(it->second) +
                      ", but " + why + "; using its default");
        }
        // erase returns the next entry, so the loop goes on without touching the removed one.
        // Nothing is added to the pending batch.
        it = values_.erase(it);
    }
}

std::unique_ptr<KeyValueStore> MakeMemoryStore() {
    return std::make_unique<KeyValueStore>();
}

}  // namespace sl
