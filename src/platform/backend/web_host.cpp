// The browser loop. GLFW (as built into Emscripten) gives the WebGL context and the keys; touch
// and mouse come from the page's pointer events, because Emscripten 3.1.6's GLFW drops the
// position of a touch. The coordinate helpers at the top build everywhere, for native tests.
#include "platform/backend/web_host.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <emscripten/html5.h>
#include "platform/backend/glfw_keys.h"
#define GLFW_INCLUDE_NONE
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/audio_openal/openal_device.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render_gles/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#endif

namespace sl {

Vec2 CssToCanvasPixels(double x, double y, double cssWidth, double cssHeight, int pixelWidth,
                       int pixelHeight) {
    if (cssWidth <= 0 || cssHeight <= 0) return {};
    const double sx = pixelWidth / cssWidth, sy = pixelHeight / cssHeight;
    return {static_cast<float>(x * sx), static_cast<float>((cssHeight - y) * sy)};
}

PixelSize CanvasPixelSize(double cssWidth, double cssHeight, double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    auto side = [ratio](double css) {
        return std::max(1, static_cast<int>(std::lround(std::max(0.0, css) * ratio)));
    };
    return {side(cssWidth), side(cssHeight)};
}

Rect CanvasPixelsToCssRect(const Rect& p, double cssWidth, double cssHeight, int pixelWidth,
                           int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    const double sx = cssWidth / pixelWidth, sy = cssHeight / pixelHeight;
    return {static_cast<float>(p.x * sx),
            static_cast<float>((static_cast<float>(pixelHeight) - p.y - p.height) * sy),
            static_cast<float>(p.width * sx), static_cast<float>(p.height * sy)};
}

#ifndef __EMSCRIPTEN__

void WebHaptics::MediumImpact() {
    Haptics::MediumImpact();
}

}  // namespace sl

#else

namespace {

using json = nlohmann::json;

// The JavaScript halves below are kept out of clang-format's hands: it splits JS operators such
// as !== into C++ tokens.
// clang-format off

// Installs the page side: pointer, visibility, gesture and WebGL context listeners that call
// back into the exported functions below, and window.shatterloop for scripts and bug reports.
EM_JS(void, InstallPageHooks, (const char* selectorText), {
    var canvas = document.querySelector(UTF8ToString(selectorText));
    var call = function(name, ret, types, args) { return Module.ccall(name, ret, types, args); };

    // The engine follows one finger, as the touch library does: the first one down.
    var finger = null;
    var send = function(kind, e) {
        var r = canvas.getBoundingClientRect();
        Module._sl_web_pointer(kind, e.clientX - r.left, e.clientY - r.top, r.width, r.height);
    };
    canvas.addEventListener("pointerdown", function(e) {
        if (finger !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
        finger = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        send(0, e);
        e.preventDefault();
    });
    canvas.addEventListener("pointermove", function(e) {
        if (finger === null ? e.pointerType === "mouse" : e.pointerId === finger) send(2, e);
    });
    canvas.addEventListener("pointerup", function(e) {
        if (e.pointerId !== finger) return;
        finger = null;
        send(1, e);
    });
    canvas.addEventListener("pointercancel", function(e) {
        if (e.pointerId !== finger) return;
        finger = null;
        send(3, e);
    });
    canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });

    document.addEventListener("visibilitychange", function() {
        Module._sl_web_visibility(document.hidden ? 0 : 1);
    });

    // Sound may start only inside a gesture; these are the events that count as one.
    var gestures = ["pointerdown", "pointerup", "touchend", "click", "keydown"];
    var unlock = function() {
        if (!Module._sl_web_unlock_audio()) return;
        gestures.forEach(function(t) { document.removeEventListener(t, unlock, true); });
    };
    gestures.forEach(function(t) { document.addEventListener(t, unlock, true); });

    canvas.addEventListener("webglcontextlost", function(e) {
        e.preventDefault();  // without it the browser never restores the context
        Module._sl_web_context_lost(1);
    });
    canvas.addEventListener("webglcontextrestored", function() {
        // A restored context starts with no extension switched on, and Emscripten switches
        // them on only when it makes a context: ask it again.
        if (typeof GL !== "undefined" && GL.currentContext) {
            GL.currentContext.initExtensionsDone = false;
            GL.initExtensions(GL.currentContext);
        }
        Module._sl_web_context_lost(0);
    });

    var parse = function(text) { return text ? JSON.parse(text) : null; };
    // Places on the canvas are told in the page's CSS pixels, as pointer events count them.
    var onPage = function(place) {
        if (!place) return null;
        var r = canvas.getBoundingClientRect();
        place.x += r.left;
        place.y += r.top;
        return place;
    };
    window.shatterloop = Object.freeze({
        state: function() { return parse(call("sl_web_state", "string", [], [])); },
        stats: function() { return parse(call("sl_web_stats", "string", [], [])); },
        widgetRect: function(name) {
            return onPage(parse(call("sl_web_widget_rect", "string", ["string"], [String(name)])));
        },
        objectPoint: function(name) {
            return onPage(parse(call("sl_web_object_point", "string", ["string"], [String(name)])));
        },
    });
});

// Every AudioContext Emscripten's OpenAL made; 1 once all of them run (or there are none to
// wait for), else asks the suspended ones to resume and returns 0.
EM_JS(int, ResumeAudioContexts, (), {
    if (typeof AL === "undefined" || !AL.contexts) return 1;
    var running = true;
    for (var id in AL.contexts) {
        var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
        if (!ctx || ctx.state === "running" || ctx.state === "closed") continue;
        running = false;
        ctx.resume();
    }
    return running ? 1 : 0;
});

EM_JS(void, SuspendAudioContexts, (), {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
        var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
        if (ctx && ctx.state === "running") ctx.suspend();
    }
});

// The state of the first sound context: "none" before the first gesture opened one.
EM_JS(char*, AudioStateText, (), {
    var state = "none";
    if (typeof AL !== "undefined" && AL.contexts) {
        for (var id in AL.contexts) {
            if (AL.contexts[id] && AL.contexts[id].audioCtx) {
                state = AL.contexts[id].audioCtx.state;
                break;
            }
        }
    }
    var size = lengthBytesUTF8(state) + 1;
    var copy = _malloc(size);
    stringToUTF8(state, copy, size);
    return copy;
});

EM_JS(void, Vibrate, (int ms), {
    // Before the page's first gesture browsers refuse, with a console warning per call.
    var active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (active && typeof navigator.vibrate === "function") navigator.vibrate(ms);
});

// The page's safe-area insets (its #safe-area probe is padded with them) where they overlap the
// canvas, in CSS pixels: left, top, right, bottom.
EM_JS(void, SafeInsetsCss, (double* out), {
    var probe = document.getElementById("safe-area");
    var canvas = Module["canvas"];
    var edges = [0, 0, 0, 0];
    if (probe && canvas) {
        var cs = getComputedStyle(probe);
        var r = canvas.getBoundingClientRect();
        var vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
        edges = [parseFloat(cs.paddingLeft) - r.left, parseFloat(cs.paddingTop) - r.top,
                 parseFloat(cs.paddingRight) - (vw - r.right),
                 parseFloat(cs.paddingBottom) - (vh - r.bottom)];
    }
    for (var i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = Math.max(0, edges[i] || 0);
});

EM_JS(char*, QueryParameter, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    var size = lengthBytesUTF8(value) + 1;
    var copy = _malloc(size);
    stringToUTF8(value, copy, size);
    return copy;
});

// clang-format on

std::string TakeJsString(char* raw) {
    std::string s = raw ? raw : "";
    std::free(raw);
    return s;
}

constexpr int kTimedFrames = 120;

struct WebHost {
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
    std::string reply;  // the last string handed to the page; it copies it at once

    // Follows the canvas's CSS size and the pixel ratio, which change on resize, rotation and
    // zoom; checked every frame, as that costs less than missing one.
    void FitCanvas() {
        double cssW = 0, cssH = 0;
        const char* sel = options.canvasSelector.c_str();
        emscripten_get_element_css_size(sel, &cssW, &cssH);
        PixelSize want = CanvasPixelSize(cssW, cssH, emscripten_get_device_pixel_ratio());
        if (!(want == size)) {
            emscripten_set_canvas_element_size(sel, want.width, want.height);
            size = want;
        }
        Screen screen{size.width, size.height};
        double insets[4] = {0, 0, 0, 0};
        SafeInsetsCss(insets);
        const double dpr = cssW > 0 ? size.width / cssW : 1;
        auto px = [dpr](double css) { return static_cast<int>(std::ceil(css * dpr)); };
        screen.safeLeft = px(insets[0]);
        screen.safeTop = px(insets[1]);
        screen.safeRight = px(insets[2]);
        screen.safeBottom = px(insets[3]);
        engine->screen() = screen;
    }

    bool StartRenderer() {
        RendererOptions ro;
        ro.fontPath = options.fontPath;
        ro.art = options.art;
        renderer = std::make_unique<Renderer>(ro);
        if (renderer->Init()) return true;
        renderer.reset();
        return false;
    }

    void Frame() {
        const double now = emscripten_get_now();
        // A hidden page gets no frames; the gap it leaves is not game time.
        double dt = restartClock ? 1.0 / 60 : (now - lastFrameMs) / 1000.0;
        restartClock = false;
        lastFrameMs = now;
        dt = std::clamp(dt, 0.0, 0.1);  // a stalled tab must not become one giant step
        engine->RunFrame(dt);
        if (options.afterFrame) options.afterFrame();
        const double took = emscripten_get_now() - now;
        frameMs[static_cast<size_t>(frames % kTimedFrames)] = took;
        ++frames;
        if (firstFrameAtMs < 0 && renderer) firstFrameAtMs = emscripten_get_now();
    }

    std::string StatsJson() {
        const auto n = static_cast<size_t>(std::min<long long>(frames, kTimedFrames));
        double sum = 0, worst = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += frameMs[i];
            worst = std::max(worst, frameMs[i]);
        }
        json j;
        j["frames"] = frames;
        j["frameMs"] = n ? sum / static_cast<double>(n) : 0;
        j["frameMsMax"] = worst;
        j["firstFrameAtMs"] = firstFrameAtMs;
        j["canvas"] = {{"width", size.width}, {"height", size.height}};
        j["devicePixelRatio"] = emscripten_get_device_pixel_ratio();
        j["audio"] = TakeJsString(AudioStateText());
        j["contextLost"] = contextLost;
        j["timeScale"] = engine->time().timeScale();
        j["gameTime"] = engine->time().timeExact();
        return j.dump();
    }

    // The named object's bounds on screen, for a widget; nullopt for anything else.
    std::optional<Rect> WidgetPixels(const std::string& name) {
        GameObject* o = engine->scene().FindObject(name);
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        Canvas* canvas = rt ? rt->canvas() : nullptr;
        if (!canvas) return std::nullopt;
        Vec2 corners[4];
        rt->GetWorldCorners(corners);
        Vec2 lo = canvas->CanvasToScreen(corners[0]), hi = lo;
        for (Vec2 c : corners) {
            Vec2 s = canvas->CanvasToScreen(c);
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    Rect ToCss(const Rect& pixels) {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(options.canvasSelector.c_str(), &cssW, &cssH);
        return CanvasPixelsToCssRect(pixels, cssW, cssH, size.width, size.height);
    }

    const char* Reply(std::string text) {
        reply = std::move(text);
        return reply.c_str();
    }
};

WebHost* gHost = nullptr;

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
    Vibrate(20);
}

std::string PageQueryParameter(const std::string& name) {
    return TakeJsString(QueryParameter(name.c_str()));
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
            host->renderer->Draw(host->engine->scene(), host->size.width, host->size.height);
        }
    };
    InstallPageHooks(host->options.canvasSelector.c_str());
    emscripten_set_main_loop_arg(RunHostFrame, nullptr, 0, false);
    return true;
}

}  // namespace sl

// The page's way in: called by the listeners InstallPageHooks adds.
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
        if (gHost->audioOpened) ResumeAudioContexts();
    } else {
        SuspendAudioContexts();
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
    return ResumeAudioContexts();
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
    std::optional<Rect> px = gHost->WidgetPixels(name);
    if (!px) return "";
    Rect css = gHost->ToCss(*px);
    return gHost->Reply(
        json{{"x", css.x}, {"y", css.y}, {"width", css.width}, {"height", css.height}}.dump());
}

// A named object's centre on screen in CSS pixels: a widget's middle, or a world object's
// position through the first camera.
EMSCRIPTEN_KEEPALIVE const char* sl_web_object_point(const char* name) {
    using namespace sl;
    if (!gHost || !name) return "";
    if (std::optional<Rect> px = gHost->WidgetPixels(name)) {
        Rect css = gHost->ToCss(*px);
        return gHost->Reply(
            json{{"x", css.x + css.width / 2}, {"y", css.y + css.height / 2}}.dump());
    }
    Scene& scene = gHost->engine->scene();
    GameObject* o = scene.FindObject(name);
    auto* camera = scene.FindObjectOfType<Camera>();
    if (!o || !camera) return "";
    Vec3 v = camera->WorldToViewportPoint(o->transform().position());
    Rect css = gHost->ToCss({v.x * static_cast<float>(gHost->size.width),
                             v.y * static_cast<float>(gHost->size.height), 0, 0});
    return gHost->Reply(json{{"x", css.x}, {"y", css.y}}.dump());
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
