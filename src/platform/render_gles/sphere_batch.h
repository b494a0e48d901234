// The batch of every sphere mesh in a frame: all soft shadows first, then all spheres, as
// camera-facing quads that the fragment shader turns into lit spheres. One record per sphere
// serves both its shadow and its body where the context draws instances (drawn twice, shadows
// first); else four vertices per quad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/math.h"

namespace sl {

// One vertex of a sphere's quad or of its shadow, as the sphere shader reads it.
struct SphereVertex {
    float x, y, z;
    float u, v;  // -1..1 across the quad
    uint8_t color[4];
    float shadow;  // 1 for the shadow quad
    float pixel;   // one screen pixel in units of the radius, for the anti-aliased edge
};

// One sphere as the instanced sphere shader reads it, for its shadow and its body alike: which
// of the two a draw makes is the program's uniform, and the shader places the corners as Build
// would. A shadow reads only the colour's alpha.
struct SphereInstance {
    float x, y, z, radius;
    uint8_t color[4];
    float pixel;  // as in SphereVertex
};

// A colour as the sphere shaders read it, a byte a channel; the draw list keeps each ball's, so
// the conversion runs when a look changes rather than every frame.
struct SphereColor {
    uint8_t rgba[4];
};
SphereColor PackSphereColor(Color c);

// Collects the frame's spheres straight into their records, then turns them into quads, each
// after its shadow, for a context without instancing.
class SphereBatch {
  public:
    // Starts a frame of at most `most` spheres; `worldPerPixel` is the size of a screen pixel in
    // world units. The records are written in place, so a frame allocates nothing once the
    // storage has grown to the largest frame.
    void Begin(size_t most, float worldPerPixel) {
        if (records_.size() < most) records_.resize(most);
        count_ = 0;
        worldPerPixel_ = worldPerPixel;
        vertices_.clear();
    }
    void Add(Vec3 center, float radius, SphereColor color) {
        SphereInstance& o = records_[count_++];
        o.x = center.x;
        o.y = center.y;
        o.z = center.z;
        o.radius = radius;
        for (int k = 0; k < 4; ++k)
            o.color[k] = color.rgba[k];
        o.pixel = radius > 0 ? worldPerPixel_ / radius : 1.f;
    }
    size_t sphereCount() const { return count_; }
    // The frame's records, sphereCount() of them, for the instanced path.
    const SphereInstance* instances() const { return records_.data(); }

    // The same quads as four vertices each, every shadow before every sphere; `right` and `up`
    // are the camera's axes in the world, `away` its viewing direction.
    void Build(Vec3 right, Vec3 up, Vec3 away);
    const std::vector<SphereVertex>& vertices() const { return vertices_; }
    size_t quadCount() const { return vertices_.size() / 4; }

  private:
    std::vector<SphereInstance> records_;
    size_t count_ = 0;
    float worldPerPixel_ = 0.01f;
    std::vector<SphereVertex> vertices_;
};

}  // namespace sl
