// The browser loop. GLFW (as built into Emscripten) gives the WebGL context and the keys; touch
// and mouse come from the page's pointer events, because Emscripten 3.1.6's GLFW drops the
// position of a touch. The page's side of it is web/web_host.js; natively only the haptics build.
#include "platform/backend/web_host.h"

#ifndef __EMSCRIPTEN__

namespace sl {

void WebHaptics::MediumImpact() {
    Haptics::MediumImpact();
}

}  // namespace sl

#else

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/backend/glfw_keys.h"
#include "platform/backend/web_host_state.h"
#define GLFW_INCLUDE_NONE
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/audio_openal/openal_device.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/scene/log.h"

namespace sl {

WebHost* gHost = nullptr;

std::string TakeJsString(char* raw) {
    std::string s = raw ? raw : "";
    std::free(raw);
    return s;
}

// Follows the canvas's CSS size, the pixel ratio and the safe-area insets, which change on
// resize, rotation and zoom; checked every frame, as that costs less than missing one, in one
// call to the page.
void WebHost::FitCanvas() {
    double layout[7] = {0, 0, 1, 0, 0, 0, 0};
    const char* sel = options.canvasSelector.c_str();
    sl_page_canvas_layout(sel, layout);
    const double cssW = layout[0], cssH = layout[1];
    PixelSize want = CanvasPixelSize(cssW, cssH, layout[2]);
    if (!(want == size)) {
        emscripten_set_canvas_element_size(sel, want.width, want.height);
        size = want;
    }
    Screen screen{size.width, size.height};
    const double dpr = cssW > 0 ? size.width / cssW : 1;
    auto px = [dpr](double css) { return static_cast<int>(std::ceil(css * dpr)); };
    screen.safeLeft = px(layout[3]);
    screen.safeTop = px(layout[4]);
    screen.safeRight = px(layout[5]);
    screen.safeBottom = px(layout[6]);
    engine->screen() = screen;
}

bool WebHost::StartRenderer() {
    RendererOptions ro;
    ro.fontPath = options.fontPath;
    ro.art = options.art;
    renderer = std::make_unique<Renderer>(ro);
    if (renderer->Init()) return true;
    renderer.reset();
    return false;
}

void WebHost::Frame() {
    const double now = emscripten_get_now();
    // A hidden page gets no frames; the gap it leaves is not game time.
    double dt = restartClock ? 1.0 / 60 : (now - lastFrameMs) / 1000.0;
    restartClock = false;
    lastFrameMs = now;
    dt = std::clamp(dt, 0.0, 0.1);  // a stalled tab must not become one giant step
    if (options.fixedFrameSeconds > 0) dt = options.fixedFrameSeconds;
    engine->RunFrame(dt);
    if (options.afterFrame) options.afterFrame();
    const double took = emscripten_get_now() - now;
    frameMs[static_cast<size_t>(frames % kTimedFrames)] = took;
    frameMsTotal += took;
    ++frames;
    if (firstFrameAtMs < 0 && renderer) firstFrameAtMs = emscripten_get_now();
}

namespace {

void OnKey(GLFWwindow*, int key, int, int action, int) {
    if (!gHost || action == GLFW_REPEAT) return;
    Key k;
    if (!MapGlfwKey(key, k)) return;
    gHost->engine->input().QueueKey(k, action == GLFW_PRESS);
}

void RunHostFrame(void*) {
    if (gHost) gHost->Frame();
}

}  // namespace

void WebHaptics::MediumImpact() {
    Haptics::MediumImpact();
    sl_page_vibrate(20);
}

std::string PageQueryParameter(const std::string& name) {
    return TakeJsString(sl_page_query_parameter(name.c_str()));
}

bool RunWeb(std::unique_ptr<Engine> engine, WebOptions options) {
    if (gHost) {
        Log::Error("web host: already running");
        return false;
    }
    if (!glfwInit()) {
        Log::Error("web host: GLFW did not start");
        return false;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // An opaque canvas: the page behind never shows through, and compositing it costs less.
    glfwWindowHint(GLFW_ALPHA_BITS, 0);

    auto* host = new WebHost;  // lives as long as the page
    host->engine = std::move(engine);
    host->options = std::move(options);
    gHost = host;
    host->FitCanvas();
    host->window =
        glfwCreateWindow(host->size.width, host->size.height, "Shatterloop", nullptr, nullptr);
    if (!host->window) {
        Log::Error("web host: this browser gives no WebGL context");
        return false;
    }
    glfwMakeContextCurrent(host->window);
    glfwSetKeyCallback(host->window, OnKey);
    host->FitCanvas();  // creating the window set the canvas to the size it was given
    if (!host->StartRenderer()) {
        Log::Error("web host: the renderer cannot start on this WebGL context");
        return false;
    }

    Engine& e = *host->engine;
    e.onInput = [host] { host->FitCanvas(); };
    e.onDraw = [host] {
        if (host->renderer && !host->contextLost) {
            const double start = emscripten_get_now();
            host->renderer->Draw(host->engine->scene(), host->size.width, host->size.height);
            host->drawMsTotal += emscripten_get_now() - start;
            host->prepareMsTotal += host->renderer->stats().prepareMs;
        }
    };
    sl_page_install_hooks(host->options.canvasSelector.c_str());
    emscripten_set_main_loop_arg(RunHostFrame, nullptr, 0, false);
    return true;
}

}  // namespace sl

// The page's way in: called by the listeners that sl_page_install_hooks adds and by
// window.shatterloop. The probes' own work is in web_probes.cpp.
extern "C" {

// kind: 0 down, 1 up, 2 move, 3 cancelled (the system took the touch).
EMSCRIPTEN_KEEPALIVE void sl_web_pointer(int kind, double x, double y, double cssW, double cssH) {
    using namespace sl;
    if (!gHost) return;
    Input& input = gHost->engine->input();
    Vec2 p = CssToCanvasPixels(x, y, cssW, cssH, gHost->size.width, gHost->size.height);
    switch (kind) {
        case 0:
            input.QueuePointerDown(p);
            break;
        case 1:
            input.QueuePointerUp(p);
            break;
        case 2:
            input.QueuePointerMove(p);
            break;
        default:
            // Released far off the screen: neither a click on the pressed button nor a tap.
            input.QueuePointerUp({-1e6f, -1e6f});
            break;
    }
}

EMSCRIPTEN_KEEPALIVE void sl_web_visibility(int shown) {
    using namespace sl;
    if (!gHost) return;
    gHost->engine->services().social->ReportVisibility(shown != 0);
    if (shown) {
        gHost->restartClock = true;
        if (gHost->audioOpened) sl_page_resume_audio();
    } else {
        sl_page_suspend_audio();
    }
}

// Returns 1 when sound runs (or never will), so the page stops offering gestures.
EMSCRIPTEN_KEEPALIVE int sl_web_unlock_audio() {
    using namespace sl;
    if (!gHost) return 0;
    if (!gHost->audioOpened) {
        // Opened inside the gesture: Safari lets a context start only there.
        gHost->engine->SetAudioDevice(OpenDefaultAudioDevice());
        gHost->audioOpened = true;
    }
    return sl_page_resume_audio();
}

EMSCRIPTEN_KEEPALIVE void sl_web_context_lost(int lost) {
    using namespace sl;
    if (!gHost) return;
    gHost->contextLost = lost != 0;
    if (!lost) {
        // Every GL object died with the old context; the renderer makes its own afresh. Freeing
        // the dead ones raises errors that the new renderer must not take for its own.
        gHost->renderer.reset();
        while (glGetError() != GL_NO_ERROR) {
        }
        if (!gHost->StartRenderer()) Log::Error("web host: the renderer cannot restart");
    }
}

// Read through window.shatterloop: JSON, or "" for nothing to tell.

EMSCRIPTEN_KEEPALIVE const char* sl_web_state() {
    using namespace sl;
    if (!gHost) return "";
    return gHost->Reply(gHost->options.stateJson ? gHost->options.stateJson() : "{}");
}

EMSCRIPTEN_KEEPALIVE const char* sl_web_stats() {
    using namespace sl;
    if (!gHost) return "";
    return gHost->Reply(gHost->StatsJson());
}

EMSCRIPTEN_KEEPALIVE const char* sl_web_widget_rect(const char* name) {
    using namespace sl;
    if (!gHost || !name) return "";
    return gHost->Reply(gHost->WidgetRectJson(name));
}

EMSCRIPTEN_KEEPALIVE const char* sl_web_object_point(const char* name) {
    using namespace sl;
    if (!gHost || !name) return "";
    return gHost->Reply(gHost->ObjectPointJson(name));
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
