// Growth by doubling; the old contents never need keeping since each frame rewrites them.
#include "platform/render_gles/vertex_stream.h"

#include <GLES2/gl2.h>

namespace sl {

// Keeps one GL buffer that Upload creates on first use, enlarges when needed and refills from
// offset 0. Release returns it to the empty state, from which Upload can start again.
VertexStream::~VertexStream() {
    Release();
}

void VertexStream::Release() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    capacity_ = 0;
}

void VertexStream::Bind(GlState& gl) const {
    gl.BindArrayBuffer(buffer_);
}

void VertexStream::Upload(GlState& gl, const void* data, size_t bytes) {
    if (!buffer_) glGenBuffers(1, &buffer_);
    gl.BindArrayBuffer(buffer_);
    if (bytes == 0) return;
    if (bytes > capacity_) {
        // From empty, 100000 bytes doubles 65536 once to 131072; a later 120000 then fits without
        // reallocation.
        size_t cap = capacity_ ? capacity_ : 64 * 1024;
        while (cap < bytes)
            cap *= 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap), nullptr, GL_DYNAMIC_DRAW);
        capacity_ = cap;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace sl
