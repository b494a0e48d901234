// A vertex buffer refilled every frame: one GL buffer kept for the renderer's life, grown
// (never shrunk) when a frame needs more, so steady frames allocate nothing.
#pragma once

#include <cstddef>

#include "platform/render_gles/gl_state.h"

namespace sl {

class VertexStream {
  public:
    VertexStream() = default;
    ~VertexStream();
    VertexStream(const VertexStream&) = delete;
    VertexStream& operator=(const VertexStream&) = delete;

    // Uploads `bytes` and leaves the buffer bound to GL_ARRAY_BUFFER.
    void Upload(GlState& gl, const void* data, size_t bytes);
    void Bind(GlState& gl) const;
    void Release();
    size_t capacity() const { return capacity_; }
    unsigned id() const { return buffer_; }

  private:
    unsigned buffer_ = 0;
    size_t capacity_ = 0;
};

}  // namespace sl
