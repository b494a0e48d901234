// The index buffer every batch shares (two triangles per quad of four vertices) and the draw
// call over it. Knows no vertex layout: the caller's layout points the attributes.
//
// GLES2 core has only 16-bit indices; with OES_element_index_uint (WebGL 1 browsers, Mesa) one
// draw takes any number of quads, without it draws are split at 16384 quads.
#pragma once

#include <cstddef>

namespace sl {

class GlState;
class Instancing;
class VertexLayout;

class QuadIndices {
  public:
    QuadIndices() = default;
    ~QuadIndices();
    QuadIndices(const QuadIndices&) = delete;
    QuadIndices& operator=(const QuadIndices&) = delete;

    void Init(GlState& gl, bool allow32Bit);
    void Release();

    // Draws quads [first, first + count) of the layout's vertices, pointing the layout at each
    // chunk. Returns the number of draw calls made.
    int Draw(GlState& gl, size_t first, size_t count, VertexLayout& layout);
    // Draws the first quad `instances` times, for attributes that advance per instance.
    int DrawInstanced(GlState& gl, size_t instances, const Instancing& instancing,
                      VertexLayout& layout);
    bool uses32Bit() const { return wide_; }

  private:
    void Reserve(GlState& gl, size_t quads);

    unsigned buffer_ = 0;
    size_t quads_ = 0;
    bool wide_ = false;
};

}  // namespace sl
