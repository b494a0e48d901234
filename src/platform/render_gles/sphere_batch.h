// The batch of every sphere mesh in a frame: all soft shadows first, then all spheres, as
// camera-facing quads that the fragment shader turns into lit spheres. One draw call, from one
// record per quad where the context draws instances, else from four vertices per quad.
#pragma once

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

// One quad of a sphere or of its shadow, as the instanced sphere shader reads it; the shader
// places the corners as Build would.
struct SphereInstance {
    float x, y, z, radius;
    uint8_t color[4];
    float shadow;  // 1 for the shadow quad
    float pixel;   // as in SphereVertex
};

// A colour as the sphere shaders read it, a byte a channel; the draw list keeps each ball's, so
// the conversion runs when a look changes rather than every frame.
struct SphereColor {
    uint8_t rgba[4];
};
SphereColor PackSphereColor(Color c);

// One sphere as seen: its centre, radius and colour.
struct SphereDraw {
    Vec3 center;
    float radius;
    SphereColor color;
};

// Turns sphere draws into quads, each after its shadow.
class SphereBatch {
  public:
    void Clear() { spheres_.clear(); }
    void Add(const SphereDraw& b) { spheres_.push_back(b); }
    size_t sphereCount() const { return spheres_.size(); }

    // `right` and `up` are the camera's axes in the world, `away` its viewing direction;
    // `worldPerPixel` the size of a screen pixel in world units.
    void Build(Vec3 right, Vec3 up, Vec3 away, float worldPerPixel);
    const std::vector<SphereVertex>& vertices() const { return vertices_; }
    size_t quadCount() const { return vertices_.size() / 4; }

    // The same quads, one record each, for the instanced path.
    void BuildInstances(float worldPerPixel);
    const std::vector<SphereInstance>& instances() const { return instances_; }

  private:
    std::vector<SphereDraw> spheres_;
    std::vector<SphereVertex> vertices_;
    std::vector<SphereInstance> instances_;
};

}  // namespace sl
