// An open-addressed table keyed by the type's identity; a full table still answers, by casting.
#include "platform/render_gles/component_roles.h"

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sl {

namespace {

// The tests are separate, so a type deriving from two of these gets both bits: a text that is also
// a rectangle gives 4 | 8 = 12. The answer depends only on the dynamic type, so one instance can
// speak for all.
uint8_t Classify(const Component& c) {
    uint8_t roles = 0;
    if (dynamic_cast<const MeshRenderer*>(&c)) roles |= kRoleMesh;
    if (dynamic_cast<const ParticleBurst*>(&c)) roles |= kRoleBurst;
    if (dynamic_cast<const Text*>(&c)) roles |= kRoleText;
    if (dynamic_cast<const RectTransform*>(&c)) roles |= kRoleRect;
    if (dynamic_cast<const Camera*>(&c)) roles |= kRoleCamera;
    if (dynamic_cast<const Image*>(&c)) roles |= kRoleImage;
    if (dynamic_cast<const CanvasGroup*>(&c)) roles |= kRoleGroup;
    if (dynamic_cast<const Canvas*>(&c)) roles |= kRoleCanvas;
    return roles;
}

}  // namespace

uint8_t ComponentRoles::Of(const Component& c) {
    const std::type_info* type = &typeid(c);
    const uintptr_t key = reinterpret_cast<uintptr_t>(type);
    const size_t mask = slots_.size() - 1;
    // The top eight bits of the product give a start from 0 to 255, one per slot; wrapping by mask
    // needs a power-of-two size.
    size_t i = static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull >> 56) & mask;
    for (size_t probe = 0; probe < slots_.size(); ++probe, i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.type == type) return slot.roles;
        // Slots are never emptied, so the first free one proves the type is not stored further
        // along.
        if (slot.type) continue;
        slot.type = type;
        slot.roles = Classify(c);
        return slot.roles;
    }
    return Classify(c);
}

}  // namespace sl
