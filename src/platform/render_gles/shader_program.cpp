// Shader compilation with the driver's log kept for the error line.
#include "platform/render_gles/shader_program.h"

#include <GLES2/gl2.h>

#include <vector>

#include "platform/scene/log.h"

namespace sl {

namespace {
// Builds a GL program from two sources: Build compiles each stage through Compile, fixes the
// attribute slots, links, and stores the id only on success. Compile logs the driver's message and
// returns 0 on failure, which Build tests. Release and the destructor make GL calls, so a held
// program needs its context current.
GLuint Compile(const std::string& name, GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A reported length of 0 still gives one zero byte, so log.data() is a terminated string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    Release();
}

void ShaderProgram::Release() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

bool ShaderProgram::Build(const std::string& name, const char* vs, const char* fs,
                          std::initializer_list<const char*> attributes) {
    // The old program goes first, so a failed build leaves program_ at 0.
    Release();
    GLuint v = Compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = Compile(name, GL_FRAGMENT_SHADER, fs);
    // Tested after both compiles, so errors in both stages are logged in one run.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    GLuint slot = 0;
    // Bindings take effect at the next link, so they must come before glLinkProgram.
    for (const char* a : attributes)
        glBindAttribLocation(p, slot++, a);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("shader " + name + " does not link: " + log.data());
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

}  // namespace sl
