// Property storage: a handful of properties per material, so a small vector beats a map.
#include "platform/scene/material.h"

#include <algorithm>

namespace sl {

namespace {
template <class T>
T* Find(std::vector<std::pair<std::string, T>>& v, const std::string& name) {
    for (auto& p : v) {
        if (p.first == name) return &p.second;
    }
    return nullptr;
}
template <class T>
const T* Find(const std::vector<std::pair<std::string, T>>& v, const std::string& name) {
    for (const auto& p : v) {
        if (p.first == name) return &p.second;
    }
    return nullptr;
}
template <class T>
void Set(std::vector<std::pair<std::string, T>>& v, const std::string& name, T value) {
    if (T* p = Find(v, name)) {
        *p = value;
    } else {
        v.emplace_back(name, value);
    }
}
}  // namespace

void Material::SetFloat(const std::string& name, float value) {
    Set(floats_, name, value);
    ++version_;
}
float Material::GetFloat(const std::string& name, float def) const {
    const float* p = Find(floats_, name);
    return p ? *p : def;
}
void Material::SetColor(const std::string& name, Color value) {
    Set(colors_, name, value);
    ++version_;
}
Color Material::GetColor(const std::string& name, Color def) const {
    const Color* p = Find(colors_, name);
    return p ? *p : def;
}
void Material::SetTextureOffset(const std::string& name, Vec2 offset) {
    Set(offsets_, name, offset);
    ++version_;
}
Vec2 Material::GetTextureOffset(const std::string& name) const {
    const Vec2* p = Find(offsets_, name);
    return p ? *p : Vec2{};
}
bool Material::HasProperty(const std::string& name) const {
    return Find(floats_, name) || Find(colors_, name) || Find(offsets_, name);
}

}  // namespace sl
