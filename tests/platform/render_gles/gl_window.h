// A small hidden GLFW window with an OpenGL ES 2.0 context through EGL, for tests and
// benchmarks that draw for real (under Xvfb on machines without a display).
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace sltest {

class GlWindow {
  public:
    GlWindow(int width, int height) {
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if (!((x && *x) || (wl && *wl)) || !glfwInit()) return;
        initialised_ = true;
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        window_ = glfwCreateWindow(width, height, "test", nullptr, nullptr);
        if (!window_) return;
        glfwMakeContextCurrent(window_);
        glfwSwapInterval(0);
        glfwGetFramebufferSize(window_, &width_, &height_);
        KeepLoadedLibrariesResident();
    }

    // The GL driver keeps some allocations until the process ends and is unloaded when GLFW
    // terminates; LeakSanitizer then cannot tell whose they were. Pinning every library loaded
    // so far keeps the driver's name on them, so tests/lsan.supp can suppress exactly those.
    static void KeepLoadedLibrariesResident() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name && *info->dlpi_name) {
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                }
                return 0;
            },
            nullptr);
    }
    ~GlWindow() {
        if (window_) glfwDestroyWindow(window_);
        if (initialised_) glfwTerminate();
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ok() const { return window_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    void Swap() { glfwSwapBuffers(window_); }

    // One framebuffer pixel, from the lower left.
    static std::array<int, 4> Pixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

  private:
    GLFWwindow* window_ = nullptr;
    bool initialised_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace sltest
