// A linked GLES2 program with fixed attribute slots, so every batch can bind its vertex layout
// without looking locations up. Needs a current GL context; holds no scene knowledge.
#pragma once

#include <initializer_list>
#include <string>

namespace sl {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; attribute i of `attributes` is bound to slot i. A compile or link
    // error is logged with `name` and the driver's message.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               std::initializer_list<const char*> attributes);
    void Release();

    unsigned id() const { return program_; }
    int Uniform(const char* name) const;

  private:
    unsigned program_ = 0;
};

}  // namespace sl
