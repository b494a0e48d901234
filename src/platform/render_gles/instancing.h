// Instanced drawing where the context offers it: core in OpenGL ES 3, GL_EXT_instanced_arrays or
// GL_ANGLE_instanced_arrays on ES 2, ANGLE_instanced_arrays on WebGL 1. Found once per context;
// where none is offered the renderer writes every quad's vertices instead.
#pragma once

#include <initializer_list>

namespace sl {

// Whether the space-separated extension list `list` (null for none) names `name` whole.
bool HasGlExtension(const char* list, const char* name);

// A feature's extension as a context may list it (under up to two names, null for none) and the
// suffix of its entry points.
struct GlExtension {
    const char* name;
    const char* otherName;
    const char* suffix;
};

// The suffix of the current context's entry points for a feature that is core in OpenGL ES 3
// (""), else of the first of `offers` the context lists; null when it has none of them.
const char* GlEntrySuffix(std::initializer_list<GlExtension> offers);

class Instancing {
  public:
    // Looks the entry points up in the current context; `allow` false leaves them unused.
    void Detect(bool allow);
    bool available() const { return draw_ && divisor_; }

    // glDrawElementsInstanced and glVertexAttribDivisor, whichever name the context gives them.
    void DrawElements(unsigned mode, int count, unsigned type, const void* indices,
                      int instances) const;
    void Divisor(unsigned slot, unsigned divisor) const;

  private:
    using DrawFn = void (*)(unsigned, int, unsigned, const void*, int);
    using DivisorFn = void (*)(unsigned, unsigned);
    DrawFn draw_ = nullptr;
    DivisorFn divisor_ = nullptr;
};

}  // namespace sl
