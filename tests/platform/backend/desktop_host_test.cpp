// The desktop host: input mapping, the fixed-length run with its screenshot, and the refusal
// without a display. The window tests are skipped when there is no display.
#include "platform/backend/desktop_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stb/stb_image.h>

#include "platform/backend/glfw_keys.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render_gles/gl_window.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "test_support.h"

namespace {

// Checks the input mapping with tables of cases that need no window, then runs the whole host on
// small scenes. In those runs a Probe component counts updates and changes the scene or asks to
// quit at a chosen frame, and the test compares the exit code, the frame count and the saved
// picture. Each run that needs a window first opens a tiny GL window and skips if that fails. The
// refusal test instead hides the display through the environment.
TEST(DesktopHostTest, CursorPositionsBecomeFramebufferPixelsFromTheLowerLeft) {
    struct Case {
        double x, y;
        sl::Vec2 expected;
    };
    // A 100 x 200 window on a framebuffer of twice the density.
    const Case cases[] = {
        {0, 0, {0, 400}}, {50, 100, {100, 200}}, {100, 200, {200, 0}}, {10, 190, {20, 20}}};
    for (const Case& c : cases) {
        // The y axis is flipped and both axes are scaled by 2: the cursor at (10, 190) gives x =
        // 10 * 2 = 20 and y = (200 - 190) * 2 = 20.
        sl::Vec2 p = sl::WindowToFramebuffer(c.x, c.y, 100, 200, 200, 400);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << ", " << c.y;
    }
}

TEST(DesktopHostTest, GamepadStateMapsToTheStandardButtons) {
    using B = sl::GamepadButton;
    struct Case {
        const char* name;
        int pressedButton;  // GLFW gamepad button index, or -1
        float leftTrigger;
        B expected;
        bool held;
    };
    // The two trigger cases at 0.4 and 0.8 place the point where a trigger counts as held between
    // those values.
    const Case cases[] = {
        {"trigger at rest", -1, -1.f, B::LeftTrigger, false},
        {"trigger half way", -1, 0.4f, B::LeftTrigger, false},
        {"trigger pulled", -1, 0.8f, B::LeftTrigger, true},
        {"X is west", 2, -1.f, B::West, true},
        {"Y is north", 3, -1.f, B::North, true},
        {"A is not north", 0, -1.f, B::North, false},
        {"A is south", 0, -1.f, B::South, true},
        {"start", 7, -1.f, B::Start, true},
        {"d-pad left", 14, -1.f, B::DpadLeft, true},
        {"the right trigger is apart", -1, 0.8f, B::RightTrigger, false},
    };
    for (const Case& c : cases) {
        unsigned char buttons[15] = {};
        // GLFW triggers, axes 4 and 5, rest at -1 and reach 1 when fully pulled, while the sticks
        // rest at 0. Leaving the triggers at 0 would mean half pulled.
        float axes[6] = {0, 0, 0, 0, -1, -1};
        if (c.pressedButton >= 0) buttons[c.pressedButton] = 1;
        axes[4] = c.leftTrigger;
        sl::GamepadSnapshot s = sl::MapGamepad(buttons, axes);
        EXPECT_EQ(s.held[static_cast<size_t>(c.expected)], c.held) << c.name;
    }
}

TEST(DesktopHostTest, GlfwKeysMapToTheKeysOfTheSameName) {
    struct Case {
        int glfw;
        bool known;
        sl::Key key;
    };
    const Case cases[] = {
        {GLFW_KEY_A, true, sl::Key::A},           {GLFW_KEY_O, true, sl::Key::O},
        {GLFW_KEY_Z, true, sl::Key::Z},           {GLFW_KEY_0, true, sl::Key::Digit0},
        {GLFW_KEY_9, true, sl::Key::Digit9},      {GLFW_KEY_F1, true, sl::Key::F1},
        {GLFW_KEY_F12, true, sl::Key::F12},       {GLFW_KEY_SPACE, true, sl::Key::Space},
        {GLFW_KEY_ESCAPE, true, sl::Key::Escape}, {GLFW_KEY_KP_ENTER, true, sl::Key::Enter},
        {GLFW_KEY_DOWN, true, sl::Key::Down},     {GLFW_KEY_RIGHT_ALT, true, sl::Key::RightAlt},
        {GLFW_KEY_F13, false, sl::Key::Count},    {GLFW_KEY_UNKNOWN, false, sl::Key::Count},
    };
    for (const Case& c : cases) {
        // Starts at Count because an unknown key must return false and leave the output as it was;
        // the F13 case checks both.
        sl::Key got = sl::Key::Count;
        EXPECT_EQ(sl::MapGlfwKey(c.glfw, got), c.known) << c.glfw;
        EXPECT_EQ(got, c.key) << c.glfw;
    }
}

TEST(DesktopHostTest, GamepadChangesBecomePressesOnce) {
    sl::Engine engine;
    sl::Input& input = engine.input();
    sl::GamepadSnapshot up, down;
    down.held[static_cast<int>(sl::GamepadButton::West)] = true;
    // Only the difference between the two snapshots is queued, and the press shows up at the next
    // BeginFrame.
    sl::QueueGamepadChanges(input, up, down);
    input.BeginFrame(engine.scene(), 0.016f);
    EXPECT_TRUE(input.GetGamepadButtonDown(sl::GamepadButton::West));
    sl::QueueGamepadChanges(input, down, down);  // still held: nothing new
    input.BeginFrame(engine.scene(), 0.016f);
    EXPECT_FALSE(input.GetGamepadButtonDown(sl::GamepadButton::West));
}

// Restores an environment variable when the test ends.
class EnvOverride {
  public:
    explicit EnvOverride(const char* name) : name_(name) {
        // The value is copied before unsetenv, since the pointer from getenv may not survive a
        // change to the environment.
        if (const char* v = std::getenv(name)) old_ = v;
        unsetenv(name);
    }
    ~EnvOverride() {
        // A variable that was not set at the start needs nothing here, as the constructor left it
        // unset.
        if (old_) setenv(name_, old_->c_str(), 1);
    }

  private:
    // The pointer is kept without a copy, so the name must outlive this object, as a string
    // literal does.
    const char* name_;
    // Being optional, it tells a variable that was not set from one set to an empty string.
    std::optional<std::string> old_;
};

TEST(DesktopHostTest, WithoutADisplayItSaysSoOnceAndReturnsItsCode) {
    // Both are cleared because either X11 or Wayland could offer a display.
    EnvOverride x("DISPLAY"), wl("WAYLAND_DISPLAY");
    sl::Engine engine;
    testing::internal::CaptureStderr();
    int rc = sl::RunDesktop(engine, {});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, sl::kNoDisplayExitCode);
    // Comparing the whole output proves that the message came exactly once and that nothing else
    // was written to stderr.
    EXPECT_EQ(err, std::string(sl::kNoDisplayMessage) + "\n");
}

TEST(DesktopHostTest, FixedRunPlaysExactFramesAndSavesTheLastOne) {
    {
        // Loads the GL driver once and keeps it resident, so the leak checker can still see
        // the driver's own allocations for what they are after the host has shut GLFW down.
        sltest::GlWindow probe(8, 8);
        if (!probe.ok()) GTEST_SKIP() << "no display with OpenGL ES 2.0 through EGL";
    }
    sl::Engine engine;
    sl::GameObject* root = engine.scene().CreateObject("Canvas");
    root->AddComponent<sl::Canvas>();
    auto* rt =
        engine.scene().CreateObject("Fill", &root->transform())->AddComponent<sl::RectTransform>();
    // The fill covers the whole canvas, so the middle pixel read below is certain to show its
    // colour.
    rt->Stretch();
    auto* img = rt->gameObject().AddComponent<sl::Image>();
    img->sprite = "white";
    img->color = {0, 1, 0, 1};
    auto* probe = engine.scene().CreateObject("Probe")->AddComponent<sltest::Probe>();
    // The last frame turns the screen red, so the picture must be of that frame.
    probe->onUpdate = [&](sltest::Probe& p) {
        // Update 30 is the last one: 0.5 s at 60 frames a second is 30 frames. A picture taken one
        // frame early would still be green.
        if (p.updates == 30) img->color = {1, 0, 0, 1};
    };

    const std::string path =
        (std::filesystem::temp_directory_path() / "shatterloop_desktop_test.png").string();
    sl::DesktopOptions o;
    o.width = 90;
    o.height = 160;
    o.seconds = 0.5;
    o.screenshotPath = path;
    int rc = sl::RunDesktop(engine, o);
    // The probe window may open and the host still find no usable display, so this code skips the
    // test before the result is asserted.
    if (rc == sl::kNoDisplayExitCode) GTEST_SKIP() << "no usable display";
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(probe->updates, 30);
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives four bytes per pixel whatever the file holds, which the offset
    // below relies on.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    // Compared with the engine's screen instead of the 90 x 160 asked for, since the framebuffer
    // can be denser than the window.
    EXPECT_EQ(w, engine.screen().width);
    EXPECT_EQ(h, engine.screen().height);
    const unsigned char* mid =
        png +
        (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4;
    // The limits leave room for small colour differences, yet the green of the earlier frames
    // would fail both.
    EXPECT_GT(mid[0], 200);
    EXPECT_LT(mid[1], 50);
    stbi_image_free(png);
    std::filesystem::remove(path);
    engine.Shutdown();
}

TEST(DesktopHostTest, ScreenshotThatCannotBeWrittenFailsTheRun) {
    {
        sltest::GlWindow probe(8, 8);
        if (!probe.ok()) GTEST_SKIP() << "no display with OpenGL ES 2.0 through EGL";
    }
    sl::Engine engine;
    sl::LogCapture log;
    sl::DesktopOptions o;
    o.width = 40;
    o.height = 60;
    // One frame is enough to reach the saving of the screenshot.
    o.seconds = 1.0 / 60.0;
    o.screenshotPath = "/nonexistent-dir/shot.png";
    // The frames themselves succeed; the picture alone makes the exit code 1, and the log must
    // name the path.
    EXPECT_EQ(sl::RunDesktop(engine, o), 1);
    EXPECT_TRUE(log.Contains("/nonexistent-dir/shot.png"));
    engine.Shutdown();
}

TEST(DesktopHostTest, RealTimeLoopRunsUntilTheGameQuits) {
    {
        sltest::GlWindow probe(8, 8);
        if (!probe.ok()) GTEST_SKIP() << "no display with OpenGL ES 2.0 through EGL";
    }
    sl::Engine engine;
    auto* probe = engine.scene().CreateObject("Probe")->AddComponent<sltest::Probe>();
    float longest = 0;
    probe->onUpdate = [&](sltest::Probe& p) {
        longest = std::max(longest, engine.time().unscaledDeltaTime());
        // The request is made during the fifth update, and the loop must end with that frame: a
        // sixth update would fail the count below.
        if (p.updates == 5) engine.RequestQuit();
    };
    sl::DesktopOptions o;
    o.width = 60;
    o.height = 100;
    // No length is set in the options, so the run is paced by real time and ends only through the
    // quit request.
    ASSERT_EQ(sl::RunDesktop(engine, o), 0);
    EXPECT_EQ(probe->updates, 5);
    EXPECT_GT(longest, 0.f);
    EXPECT_LE(longest, 0.1f);      // measured frame times are clamped
    EXPECT_FALSE(engine.onInput);  // the host's hooks are gone with it
    EXPECT_FALSE(engine.onDraw);
    engine.Shutdown();
}

}  // namespace
