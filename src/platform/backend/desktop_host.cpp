// The GLFW loop. Events are polled in the engine's input hook and the renderer runs in its
// draw hook, so the frame keeps the engine's order; the loop itself only times and swaps.
#include "platform/backend/desktop_host.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/backend/glfw_keys.h"
#include "platform/backend/stop_signal.h"
#include "platform/engine/engine.h"
#include "platform/render_gles/renderer.h"
#include "platform/scene/log.h"
#include "platform/services/services.h"

namespace sl {

namespace {

int NoDisplay() {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return kNoDisplayExitCode;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

void OnGlfwError(int code, const char* text) {
    Log::Debug("glfw: error " + std::to_string(code) + ": " + (text ? text : ""));
}

// What the window callbacks need; reached through the window's user pointer.
struct HostState {
    Engine& engine;
    GLFWwindow* window;
    GLFWcursor* cursor = nullptr;
    GamepadSnapshot pad;
    double cursorX = 0, cursorY = 0;
    unsigned cursorVersion = 0;  // the engine's cursor as last applied

    Vec2 Pointer() const {
        int ww = 0, wh = 0, fw = 0, fh = 0;
        glfwGetWindowSize(window, &ww, &wh);
        glfwGetFramebufferSize(window, &fw, &fh);
        return WindowToFramebuffer(cursorX, cursorY, ww, wh, fw, fh);
    }
};

// Null once the loop has ended, while the window is being torn down.
HostState* State(GLFWwindow* w) {
    return static_cast<HostState*>(glfwGetWindowUserPointer(w));
}

void OnCursor(GLFWwindow* w, double x, double y) {
    HostState* s = State(w);
    if (!s) return;
    s->cursorX = x;
    s->cursorY = y;
    s->engine.input().QueuePointerMove(s->Pointer());
}

void OnMouseButton(GLFWwindow* w, int button, int action, int) {
    HostState* s = State(w);
    if (!s || button != GLFW_MOUSE_BUTTON_LEFT) return;
    glfwGetCursorPos(w, &s->cursorX, &s->cursorY);
    if (action == GLFW_PRESS) {
        s->engine.input().QueuePointerDown(s->Pointer());
    } else if (action == GLFW_RELEASE) {
        s->engine.input().QueuePointerUp(s->Pointer());
    }
}

void OnKey(GLFWwindow* w, int key, int, int action, int) {
    HostState* s = State(w);
    if (!s || action == GLFW_REPEAT) return;
    Key k;
    if (!MapGlfwKey(key, k)) return;
    s->engine.input().QueueKey(k, action == GLFW_PRESS);
}

// Minimising hides the app from the social platform; losing focus alone does not, as on a
// phone's split screen.
void OnIconify(GLFWwindow* w, int iconified) {
    if (HostState* s = State(w)) s->engine.services().social->ReportVisibility(!iconified);
}

void PollGamepad(HostState& s) {
    Input& input = s.engine.input();
    GamepadSnapshot now;
    GLFWgamepadstate state;
    const bool present =
        glfwJoystickIsGamepad(GLFW_JOYSTICK_1) && glfwGetGamepadState(GLFW_JOYSTICK_1, &state);
    input.SetGamepadConnected(present);
    if (present) now = MapGamepad(state.buttons, state.axes);
    // A pad pulled out mid-press releases its buttons.
    QueueGamepadChanges(input, s.pad, now);
    s.pad = now;
}

// Applies the cursor the engine holds, when it has changed since the last frame.
void ApplyCursor(HostState& s) {
    const CursorState& c = s.engine.cursor();
    if (c.version == s.cursorVersion) return;
    s.cursorVersion = c.version;
    GLFWcursor* next = nullptr;
    const bool valid =
        c.width > 0 && c.height > 0 &&
        c.rgba.size() == static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4;
    if (valid) {
        // GLFW copies the pixels at once and never writes them.
        GLFWimage img{c.width, c.height, const_cast<unsigned char*>(c.rgba.data())};
        next = glfwCreateCursor(&img, c.hotX, c.hotY);
        if (!next) Log::Warning("cursor image not accepted by the window system");
    }
    glfwSetCursor(s.window, next);
    glfwSetInputMode(s.window, GLFW_CURSOR, c.visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
    if (s.cursor) glfwDestroyCursor(s.cursor);
    s.cursor = next;
}

int RunWindow(Engine& engine, GLFWwindow* window, const DesktopOptions& opts) {
    RendererOptions ro;
    ro.fontPath = opts.fontPath;
    ro.art = opts.art;
    Renderer renderer(ro);
    if (!renderer.Init()) {
        Log::Error("shatterloop: the renderer cannot start on this OpenGL ES context");
        return 1;
    }
    HostState state{engine, window, nullptr, GamepadSnapshot{}, 0, 0};
    glfwSetWindowUserPointer(window, &state);
    glfwSetCursorPosCallback(window, OnCursor);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetKeyCallback(window, OnKey);
    glfwSetWindowIconifyCallback(window, OnIconify);

    int fbWidth = 0, fbHeight = 0;
    auto readSize = [&] {
        glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
        if (fbWidth > 0 && fbHeight > 0) engine.screen() = {fbWidth, fbHeight};
    };
    readSize();
    auto previousInput = std::move(engine.onInput);
    auto previousDraw = std::move(engine.onDraw);
    const bool fixed = opts.seconds.has_value();
    engine.onInput = [&] {
        // Minimised there is nothing to show: wait for events a frame's time rather than spin
        // through empty frames; the engine keeps ticking at about the usual rate.
        if (!fixed && glfwGetWindowAttrib(window, GLFW_ICONIFIED)) {
            glfwWaitEventsTimeout(1.0 / 60.0);
        } else {
            glfwPollEvents();
        }
        readSize();
        PollGamepad(state);
        ApplyCursor(state);
    };
    engine.onDraw = [&] { renderer.Draw(engine.scene(), fbWidth, fbHeight); };

    int result = 0;
    StopSignals stop;
    if (fixed) {
        // Counted in frames, as the headless host does, so a run's length never drifts.
        const long long frames = std::max(0LL, std::llround(*opts.seconds * 60.0));
        bool drawn = false;
        for (long long i = 0; i < frames && !glfwWindowShouldClose(window) &&
                              !engine.quitRequested() && !StopSignals::Requested();
             ++i) {
            engine.RunFrame(1.0 / 60.0);
            drawn = true;
            if (i + 1 < frames) glfwSwapBuffers(window);
        }
        if (opts.screenshotPath) {
            if (!drawn) renderer.Draw(engine.scene(), fbWidth, fbHeight);
            // A picture that was asked for and not written is a failed run, not a quiet one.
            if (!renderer.SaveScreenshot(*opts.screenshotPath, fbWidth, fbHeight)) result = 1;
        }
        glfwSwapBuffers(window);
    } else {
        double last = glfwGetTime();
        while (!glfwWindowShouldClose(window) && !engine.quitRequested() &&
               !StopSignals::Requested()) {
            const double now = glfwGetTime();
            // A long stall (a dragged window, a debugger) must not become one giant step.
            const double dt = std::clamp(now - last, 0.0, 0.1);
            last = now;
            engine.RunFrame(dt);
            glfwSwapBuffers(window);
        }
    }

    engine.onInput = std::move(previousInput);
    engine.onDraw = std::move(previousDraw);
    if (state.cursor) glfwDestroyCursor(state.cursor);
    glfwSetWindowUserPointer(window, nullptr);
    return result;
}

}  // namespace

Vec2 WindowToFramebuffer(double x, double y, int ww, int wh, int fw, int fh) {
    if (ww <= 0 || wh <= 0) return {};
    const double sx = static_cast<double>(fw) / ww, sy = static_cast<double>(fh) / wh;
    return {static_cast<float>(x * sx), static_cast<float>((wh - y) * sy)};
}

GamepadSnapshot MapGamepad(const unsigned char buttons[15], const float axes[6]) {
    GamepadSnapshot s;
    // GLFW numbers the standard buttons in the input room's order, from A (South) to the d-pad's
    // left, the checks below hold that true.
    static_assert(GLFW_GAMEPAD_BUTTON_A == static_cast<int>(GamepadButton::South) &&
                  GLFW_GAMEPAD_BUTTON_B == static_cast<int>(GamepadButton::East) &&
                  GLFW_GAMEPAD_BUTTON_X == static_cast<int>(GamepadButton::West) &&
                  GLFW_GAMEPAD_BUTTON_Y == static_cast<int>(GamepadButton::North) &&
                  GLFW_GAMEPAD_BUTTON_LEFT_BUMPER == static_cast<int>(GamepadButton::LeftBumper) &&
                  GLFW_GAMEPAD_BUTTON_GUIDE == static_cast<int>(GamepadButton::Guide) &&
                  GLFW_GAMEPAD_BUTTON_DPAD_UP == static_cast<int>(GamepadButton::DpadUp) &&
                  GLFW_GAMEPAD_BUTTON_DPAD_LEFT == static_cast<int>(GamepadButton::DpadLeft) &&
                  GLFW_GAMEPAD_BUTTON_LAST + 1 == static_cast<int>(GamepadButton::LeftTrigger));
    for (size_t i = 0; i <= GLFW_GAMEPAD_BUTTON_LAST; ++i)
        s.held[i] = buttons[i] == GLFW_PRESS;
    // Triggers rest at -1 and read +1 fully pulled.
    s.held[static_cast<int>(GamepadButton::LeftTrigger)] =
        axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] > 0.5f;
    s.held[static_cast<int>(GamepadButton::RightTrigger)] =
        axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] > 0.5f;
    return s;
}

void QueueGamepadChanges(Input& input, const GamepadSnapshot& before, const GamepadSnapshot& now) {
    for (size_t i = 0; i < static_cast<size_t>(GamepadButton::Count); ++i) {
        if (before.held[i] != now.held[i]) {
            input.QueueGamepadButton(static_cast<GamepadButton>(i), now.held[i]);
        }
    }
}

int RunDesktop(Engine& engine, const DesktopOptions& opts) {
    if (!HasDisplay()) return NoDisplay();
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) return NoDisplay();
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* window =
        glfwCreateWindow(opts.width, opts.height, opts.title.c_str(), nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return NoDisplay();
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(opts.seconds ? 0 : 1);
    const int result = RunWindow(engine, window, opts);
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window);
    glfwTerminate();
    return result;
}

}  // namespace sl
