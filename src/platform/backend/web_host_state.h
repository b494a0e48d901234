// What the web host's two files share: its state, kept by the frame loop and the page's way in
// (web_host.cpp) and read by the probes (web_probes.cpp), and the page's own functions, which
// web/web_host.js defines. Emscripten only; not part of the host's contract.
#pragma once

#ifdef __EMSCRIPTEN__

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/backend/web_host.h"
#include "platform/render_gles/renderer.h"

extern "C" {
void sl_page_install_hooks(const char* canvasSelector);
int sl_page_resume_audio();
void sl_page_suspend_audio();
char* sl_page_audio_state();  // malloc'd
void sl_page_vibrate(int ms);
// CSS width, height, pixel ratio, then the safe-area insets: left, top, right, bottom.
void sl_page_canvas_layout(const char* canvasSelector, double* out);
char* sl_page_query_parameter(const char* name);  // malloc'd
}

namespace sl {

// A string the page's side made with malloc, taken over and freed.
std::string TakeJsString(char* raw);

struct WebHost {
    static constexpr int kTimedFrames = 120;

    std::unique_ptr<Engine> engine;
    WebOptions options;
    std::unique_ptr<Renderer> renderer;
    GLFWwindow* window = nullptr;
    PixelSize size;
    double lastFrameMs = 0;
    bool restartClock = true;
    bool contextLost = false;
    bool audioOpened = false;
    long long frames = 0;
    double firstFrameAtMs = -1;
    std::array<double, kTimedFrames> frameMs{};
    // Of every frame so far, of the drawing within them and of the drawing's preparation before
    // its first GL call: a measuring page takes differences.
    double frameMsTotal = 0;
    double drawMsTotal = 0;
    double prepareMsTotal = 0;
    std::string reply;  // the last string handed to the page; it copies it at once

    void FitCanvas();
    bool StartRenderer();
    void Frame();

    // The probes (web_probes.cpp): JSON for window.shatterloop, "" for nothing to tell.
    std::string StatsJson();
    // The named widget's bounds on the page in CSS pixels.
    std::string WidgetRectJson(const std::string& name);
    // The named object's centre on the page in CSS pixels.
    std::string ObjectPointJson(const std::string& name);
    // The named object's bounds on screen, for a widget; nullopt for anything else.
    std::optional<Rect> WidgetPixels(const std::string& name);
    Rect ToCss(const Rect& pixels);

    // Keeps `text` until the next reply, for the page to copy.
    const char* Reply(std::string text) {
        reply = std::move(text);
        return reply.c_str();
    }
};

// The page's one host, made by RunWeb; null before.
extern WebHost* gHost;

}  // namespace sl

#endif  // __EMSCRIPTEN__
