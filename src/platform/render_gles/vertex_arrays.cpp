// The vertex array entry points come from EGL's lookup, like the instancing ones: GLES 2 headers
// declare none of them, and Emscripten's EGL maps the suffixed names to the WebGL extension.
#include "platform/render_gles/vertex_arrays.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <string>

#include "platform/render_gles/gl_state.h"
#include "platform/render_gles/instancing.h"

namespace sl {

void VertexArrays::Detect(bool allow) {
    make_ = nullptr;
    bind_ = nullptr;
    delete_ = nullptr;
    if (!allow) return;
    const char* suffix =
        GlEntrySuffix({{"GL_OES_vertex_array_object", "OES_vertex_array_object", "OES"}});
    if (!suffix) return;
    auto find = [suffix](const char* name) {
        return eglGetProcAddress((std::string(name) + suffix).c_str());
    };
    make_ = reinterpret_cast<MakeFn>(find("glGenVertexArrays"));
    bind_ = reinterpret_cast<BindFn>(find("glBindVertexArray"));
    delete_ = reinterpret_cast<DeleteFn>(find("glDeleteVertexArrays"));
    if (!available()) make_ = nullptr, bind_ = nullptr, delete_ = nullptr;
}

unsigned VertexArrays::Make() const {
    unsigned array = 0;
    make_(1, &array);
    return array;
}

void VertexArrays::Delete(unsigned array) const {
    delete_(1, &array);
}

void VertexArrays::Bind(unsigned array) const {
    bind_(array);
}

VertexLayout::~VertexLayout() {
    Release();
}

void VertexLayout::Init(const VertexArrays& arrays, unsigned attributes, PointFn point,
                        const void* context) {
    Release();
    arrays_ = &arrays;
    attributes_ = attributes;
    point_ = point;
    context_ = context;
    if (arrays.available()) array_ = arrays.Make();
}

void VertexLayout::Release() {
    // Deleting a bound array binds the context's own back; the GL state memory must be reset
    // by whoever releases, as after any deletion.
    if (array_) arrays_->Delete(array_);
    array_ = 0;
    enabled_ = pointed_ = false;
    elements_ = 0;
}

void VertexLayout::Use(GlState& gl, unsigned elements, size_t firstVertex) {
    if (!array_) {
        gl.UseAttributes(attributes_);
        gl.BindElementBuffer(elements);
        point_(gl, context_, firstVertex);
        return;
    }
    gl.BindVertexArray(*arrays_, array_);
    if (!enabled_) {
        gl.UseAttributes(attributes_);
        enabled_ = true;
    }
    if (elements_ == elements) {
        gl.AssumeElementBuffer(elements);
    } else {
        gl.BindElementBuffer(elements);
        elements_ = elements;
    }
    if (!pointed_ || firstVertex_ != firstVertex) {
        point_(gl, context_, firstVertex);
        pointed_ = true;
        firstVertex_ = firstVertex;
    }
}

}  // namespace sl
