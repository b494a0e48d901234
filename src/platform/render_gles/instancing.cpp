// The instancing entry points come from EGL's lookup (Emscripten's EGL maps the suffixed names to
// the WebGL extension), since GLES 2 headers declare none of them.
#include "platform/render_gles/instancing.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <string>

namespace sl {

// A plain strstr would accept a name that is only part of a longer one, so a hit counts only with
// a space or a list end on both sides.
bool HasGlExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        // At the start of the list p[-1] would lie before the string, so p == list is tested
        // first.
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[n] == '\0' || p[n] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// Needs a current context, since both strings come from glGetString. "OpenGL ES 3.2" matches in
// its first 11 characters and gives ""; "OpenGL ES 2.0" goes on to the offers, whose order sets
// the preference.
const char* GlEntrySuffix(std::initializer_list<GlExtension> offers) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::strncmp(version, "OpenGL ES 3", 11) == 0) return "";
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    for (const GlExtension& e : offers) {
        if (HasGlExtension(ext, e.name) || (e.otherName && HasGlExtension(ext, e.otherName)))
            return e.suffix;
    }
    return nullptr;
}

void Instancing::Detect(bool allow) {
    draw_ = nullptr;
    divisor_ = nullptr;
    if (!allow) return;
    const char* suffix =
        GlEntrySuffix({{"GL_EXT_instanced_arrays", nullptr, "EXT"},
                       {"GL_ANGLE_instanced_arrays", "ANGLE_instanced_arrays", "ANGLE"}});
    // Only null means no support; the empty suffix is a valid answer and leaves the core names
    // unchanged.
    if (!suffix) return;
    const std::string draw = std::string("glDrawElementsInstanced") + suffix;
    const std::string divisor = std::string("glVertexAttribDivisor") + suffix;
    draw_ = reinterpret_cast<DrawFn>(eglGetProcAddress(draw.c_str()));
    divisor_ = reinterpret_cast<DivisorFn>(eglGetProcAddress(divisor.c_str()));
    // Keeps both pointers or neither, so a half-found pair is never used.
    if (!available()) draw_ = nullptr, divisor_ = nullptr;
}

// Calls through draw_ unchecked, so available() must be true first; the same holds for Divisor.
void Instancing::DrawElements(unsigned mode, int count, unsigned type, const void* indices,
                              int instances) const {
    draw_(mode, count, type, indices, instances);
}

void Instancing::Divisor(unsigned slot, unsigned divisor) const {
    divisor_(slot, divisor);
}

}  // namespace sl
