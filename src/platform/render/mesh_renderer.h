// A visible mesh in the world (a block or a ball) with its own material instance.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/material.h"

namespace sl {

enum class MeshKind { Block, Ball };

class MeshRenderer : public Component {
  public:
    explicit MeshRenderer(MeshKind meshKind = MeshKind::Block, Material material = Material())
        : kind(meshKind), material_(std::move(material)) {}
    MeshKind kind;
    // The object's own instance: writing it never changes another object's look.
    Material& material() { return material_; }
    const Material& material() const { return material_; }

  private:
    Material material_;
};

}  // namespace sl
