// Instanced drawing where the context offers it: core in OpenGL ES 3, GL_EXT_instanced_arrays or
// GL_ANGLE_instanced_arrays on ES 2, ANGLE_instanced_arrays on WebGL 1. Found once per context;
// where none is offered the renderer writes every quad's vertices instead.
#pragma once

namespace sl {

// Whether the space-separated extension list `list` (null for none) names `name` whole.
bool HasGlExtension(const char* list, const char* name);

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
