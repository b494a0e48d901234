// A material: named float, colour and texture-offset properties that a renderer reads; the
// names are the constants of material_properties.h.
// Each renderer owns its own instance, so objects never share a look by accident.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/material_properties.h"
#include "platform/scene/math.h"

namespace sl {

class Material {
  public:
    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& shader() const { return shader_; }

    void SetFloat(MaterialProperty name, float value);
    float GetFloat(MaterialProperty name, float def = 0) const;
    void SetColor(MaterialProperty name, Color value);
    Color GetColor(MaterialProperty name, Color def = {}) const;
    void SetTextureOffset(MaterialProperty name, Vec2 offset);
    Vec2 GetTextureOffset(MaterialProperty name) const;
    bool HasProperty(MaterialProperty name) const;
    // New on every write, so a renderer can tell a changed look without comparing values. The
    // values are unique across every material of the process, so equal versions mean equal
    // properties even when one material was copied onto another.
    uint64_t version() const { return version_; }

  private:
    template <class T>
    using Props = std::vector<std::pair<std::string, T>>;
    std::string shader_;
    Props<float> floats_;
    Props<Color> colors_;
    Props<Vec2> offsets_;
    uint64_t version_ = 0;
    void Changed();
};

}  // namespace sl
