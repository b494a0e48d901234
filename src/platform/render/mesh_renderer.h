// A visible mesh in the world, a box or a sphere under the object's transform, with its own
// material instance. What the mesh stands for is the caller's; the renderer sees only its shape.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/material.h"

namespace sl {

// Box: the unit cube, drawn from above as a bevelled block with a face texture and a shadow.
// Sphere: the unit sphere, drawn as a lit ball with a soft shadow.
enum class MeshKind { Box, Sphere };

class MeshRenderer : public Component {
    // First, so that the kind lands right behind the material's version: a renderer's frame over
    // a hundred thousand balls reads those two alone, from one cache line.
    Material material_;

  public:
    explicit MeshRenderer(MeshKind meshKind = MeshKind::Box, Material material = Material())
        : material_(std::move(material)), kind(meshKind) {}
    MeshKind kind;
    // The object's own instance: writing it never changes another object's look.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
};

}  // namespace sl
