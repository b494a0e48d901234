// The names of the material properties that the renderer reads, as constants of their own type,
// so a misspelt name fails to compile instead of reading as a property that was never set.
#pragma once

#include <string_view>

namespace sl {

// A material property's name. Made only explicitly, so Material's setters and getters take the
// constants below and never a bare string.
class MaterialProperty {
  public:
    explicit constexpr MaterialProperty(std::string_view name) : name_(name) {}
    constexpr std::string_view name() const { return name_; }

  private:
    std::string_view name_;
};

namespace prop {
// Colour a mesh is tinted with (white when unset).
inline constexpr MaterialProperty kColor{"_Color"};
// A box's own colour before tint and blend; without it the renderer's box palette decides.
inline constexpr MaterialProperty kBaseColor{"_BaseColor"};
// How far a box's face has blended from its base colour over to the plain tint, 0..1.
inline constexpr MaterialProperty kVertexColorAlpha{"_VertexColorAlpha"};
// The box face texture; its horizontal offset picks the cell of the face strip.
inline constexpr MaterialProperty kMainTex{"_MainTex"};
// A canvas image greyed out: 0 as painted, 1 desaturated and darker.
inline constexpr MaterialProperty kFactor{"_Factor"};
}  // namespace prop

}  // namespace sl
