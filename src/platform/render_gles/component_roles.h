// What a component means to the renderer's walks (mesh, burst, text, widget rectangle, camera,
// image, canvas group, canvas), decided once per component type and remembered by type: with
// thousands of objects each carrying several components, a chain of dynamic casts per component per
// frame is a walk's main cost.
#pragma once

#include <array>
#include <cstdint>
#include <typeinfo>

namespace sl {

class Component;

enum ComponentRole : uint8_t {
    kRoleMesh = 1,
    kRoleBurst = 2,
    kRoleText = 4,
    kRoleRect = 8,
    kRoleCamera = 16,
    kRoleImage = 32,
    kRoleGroup = 64,
    kRoleCanvas = 128,
};

class ComponentRoles {
  public:
    // The roles of `c`'s type, as a mask of ComponentRole; 0 for a type no walk draws.
    uint8_t Of(const Component& c);

  private:
    struct Slot {
        const std::type_info* type = nullptr;
        uint8_t roles = 0;
    };
    std::array<Slot, 256> slots_{};
};

}  // namespace sl
