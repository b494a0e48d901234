// A material: named float, colour and texture-offset properties that a renderer reads.
// Each renderer owns its own instance, so objects never share a look by accident.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/math.h"

namespace sl {

class Material {
  public:
    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& shader() const { return shader_; }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name, float def = 0) const;
    void SetColor(const std::string& name, Color value);
    Color GetColor(const std::string& name, Color def = {}) const;
    void SetTextureOffset(const std::string& name, Vec2 offset);
    Vec2 GetTextureOffset(const std::string& name) const;
    bool HasProperty(const std::string& name) const;
    // Bumped on every write, so a renderer can tell a changed look without comparing values.
    unsigned version() const { return version_; }

  private:
    template <class T>
    using Props = std::vector<std::pair<std::string, T>>;
    std::string shader_;
    Props<float> floats_;
    Props<Color> colors_;
    Props<Vec2> offsets_;
    unsigned version_ = 0;
};

}  // namespace sl
