// Property storage: a handful of properties per material, so a small vector beats a map.
#include "platform/scene/material.h"

#include <algorithm>
#include <atomic>

namespace sl {

namespace {
// Linear search by the text of the name. The pointer leads into the vector, so it holds only until
// the next insertion there; null means the property was never set.
template <class T>
T* Find(std::vector<std::pair<std::string, T>>& v, MaterialProperty name) {
    for (auto& p : v) {
        if (p.first == name.name()) return &p.second;
    }
    return nullptr;
}
template <class T>
const T* Find(const std::vector<std::pair<std::string, T>>& v, MaterialProperty name) {
    for (const auto& p : v) {
        if (p.first == name.name()) return &p.second;
    }
    return nullptr;
}
// Overwrites in place or appends, so a name stands at most once in each list and Find's first
// match is the only one.
template <class T>
void Set(std::vector<std::pair<std::string, T>>& v, MaterialProperty name, T value) {
    if (T* p = Find(v, name)) {
        *p = value;
    } else {
        // The name is copied because MaterialProperty holds only a view.
        v.emplace_back(std::string(name.name()), value);
    }
}
}  // namespace

// One counter serves all materials, and relaxed order is enough because only uniqueness matters.
// The first write gets 0 + 1 = 1, leaving 0 to materials never written. Setters call this even
// when the value stays equal.
void Material::Changed() {
    static std::atomic<uint64_t> versions{0};
    version_ = versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Material::SetFloat(MaterialProperty name, float value) {
    Set(floats_, name, value);
    Changed();
}
float Material::GetFloat(MaterialProperty name, float def) const {
    const float* p = Find(floats_, name);
    return p ? *p : def;
}
void Material::SetColor(MaterialProperty name, Color value) {
    Set(colors_, name, value);
    Changed();
}
Color Material::GetColor(MaterialProperty name, Color def) const {
    const Color* p = Find(colors_, name);
    return p ? *p : def;
}
void Material::SetTextureOffset(MaterialProperty name, Vec2 offset) {
    Set(offsets_, name, offset);
    Changed();
}
Vec2 Material::GetTextureOffset(MaterialProperty name) const {
    const Vec2* p = Find(offsets_, name);
    return p ? *p : Vec2{};
}
// The three lists are separate, so one name may have a value in each.
bool Material::HasProperty(MaterialProperty name) const {
    return Find(floats_, name) || Find(colors_, name) || Find(offsets_, name);
}

}  // namespace sl
