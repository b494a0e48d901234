// The desktop host: a GLFW window with an OpenGL ES 2.0 context through EGL, input fed to the
// engine, one engine frame per displayed frame. Committing the save is left to the caller.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/input/input.h"
#include "platform/render/render_art.h"
#include "platform/scene/math.h"

namespace sl {

class Engine;

// How the window runs: its size, a fixed-length run with a screenshot, its text and art.
struct DesktopOptions {
    int width = 540, height = 960;  // window size in screen coordinates, portrait
    // With `seconds`: exactly round(seconds * 60) frames of 1/60 s, as fast as possible, then
    // the last frame goes to `screenshotPath` when given.
    std::optional<double> seconds;
    std::optional<std::string> screenshotPath;
    std::string title = "Shatterloop";
    std::string fontPath;  // empty for the renderer's default
    RenderArt art;         // the sprites, box faces and box palette the renderer draws with
};

// RunDesktop's result when there is no display to open a window on.
constexpr int kNoDisplayExitCode = 3;
constexpr const char* kNoDisplayMessage =
    "shatterloop: no display found; run with --headless, or under xvfb-run";

// Runs until the window is closed or the engine asks to quit (or for the fixed frame count).
// Returns 0, kNoDisplayExitCode after printing kNoDisplayMessage when no window can be opened,
// or 1 if the renderer cannot start on the context it got or the screenshot cannot be written.
int RunDesktop(Engine& engine, const DesktopOptions& options);

// A cursor position in window coordinates (origin top left) as framebuffer pixels from the
// lower left, which is what the engine's input takes.
Vec2 WindowToFramebuffer(double x, double y, int windowWidth, int windowHeight, int fbWidth,
                         int fbHeight);

// Every standard gamepad button, from GLFW's gamepad state (15 buttons, 6 axes).
struct GamepadSnapshot {
    std::array<bool, static_cast<int>(GamepadButton::Count)> held{};
};
GamepadSnapshot MapGamepad(const unsigned char buttons[15], const float axes[6]);
// Queues a press or release for every button that changed between two snapshots.
void QueueGamepadChanges(Input& input, const GamepadSnapshot& before, const GamepadSnapshot& now);

}  // namespace sl
