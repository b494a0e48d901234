// The touch library's rules: what counts as a tap, when a press goes to a button instead of the
// field, and keys that report their press in one frame only.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "test_support.h"

using namespace sltest;

namespace {

// A frame time that sums exactly in binary, so a hold of 0.5 s is 0.5 s to the last bit.
constexpr double kStep = 0.0625;

class InputTest : public EngineTest {
  protected:
    std::vector<std::string> events;
    sl::Input& input = engine.input();
    sl::GameObject* canvas = nullptr;

    void SetUp() override {
        input.onFingerDown.AddListener([this](const sl::Finger&) { events.push_back("down"); });
        input.onFingerUp.AddListener([this](const sl::Finger&) { events.push_back("up"); });
        input.onFingerTap.AddListener([this](const sl::Finger&) { events.push_back("tap"); });
        // The default screen is the canvas's reference size, so canvas units are pixels.
        canvas = scene.CreateObject("canvas");
        canvas->AddComponent<sl::RectTransform>();
        canvas->AddComponent<sl::Canvas>();
    }

    // A widget whose rectangle spans [x, x + w] x [y, y + h] in screen pixels.
    sl::GameObject* Widget(float x, float y, float w, float h) {
        sl::GameObject* o = scene.CreateObject("widget", &canvas->transform());
        auto* rt = o->AddComponent<sl::RectTransform>();
        rt->SetAnchor({0, 0});
        rt->pivot = {0, 0};
        rt->SetAnchoredPosition({x, y});
        rt->sizeDelta = {w, h};
        return o;
    }
    sl::Button* NewButton(float x, float y, float w, float h, int* clicks) {
        auto* b = Widget(x, y, w, h)->AddComponent<sl::Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // Presses at `from`, holds for `heldFrames` frames of kStep, releases at `to`.
    void Press(sl::Vec2 from, sl::Vec2 to, int heldFrames = 1) {
        input.QueuePointerDown(from);
        Frames(1, kStep);
        Frames(heldFrames - 1, kStep);
        input.QueuePointerUp(to);
        Frames(1, kStep);
    }
};

struct TapCase {
    const char* name;
    sl::Vec2 to;     // release point; the press is at (100, 100)
    int heldFrames;  // frames of kStep between press and release
    bool taps;
};

TEST_F(InputTest, ATapIsAShortPressThatStaysNearWhereItBegan) {
    const TapCase cases[] = {
        {"in place at once", {100, 100}, 1, true},
        {"held exactly half a second", {100, 100}, 8, true},
        {"held one frame longer", {100, 100}, 9, false},
        {"moved exactly 40 pixels", {140, 100}, 1, true},
        {"moved 41 pixels", {100, 141}, 1, false},
        // Straight-line distance: 30 px on each axis is 42 px away.
        {"moved 30 pixels on both axes", {130, 130}, 1, false},
        {"moved 24 and 32 pixels, 40 in all", {76, 132}, 1, true},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Press({100, 100}, c.to, c.heldFrames);
        std::vector<std::string> expected{"down", "up"};
        if (c.taps) expected.push_back("tap");
        EXPECT_EQ(events, expected);
    }
}

TEST_F(InputTest, TheFingerReportsWhereItWentDownAndWhereItIsNow) {
    sl::Vec2 start, now;
    input.onFingerUp.AddListener([&](const sl::Finger& f) {
        start = f.startScreenPosition;
        now = f.screenPosition;
    });
    input.QueuePointerDown({10, 20});
    Frames(1, kStep);
    input.QueuePointerMove({300, 400});
    Frames(1, kStep);
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition().x, 300);
    input.QueuePointerUp({310, 420});
    Frames(1, kStep);
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(start.x, 10);
    EXPECT_EQ(start.y, 20);
    EXPECT_EQ(now.x, 310);
    EXPECT_EQ(now.y, 420);
}

TEST_F(InputTest, ASecondPressWhileHeldIsIgnored) {
    input.QueuePointerDown({100, 100});
    input.QueuePointerDown({500, 500});
    Frames(1, kStep);
    input.QueuePointerUp({100, 100});
    input.QueuePointerUp({100, 100});
    Frames(1, kStep);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "tap"}));
}

struct ButtonCase {
    const char* name;
    sl::Vec2 from, to;
    int clicks;
    std::vector<std::string> fingerEvents;
};

TEST_F(InputTest, APressOnAUsableButtonClicksItOnlyWhenReleasedOverIt) {
    int clicks = 0;
    NewButton(0, 0, 200, 200, &clicks);
    const ButtonCase cases[] = {
        {"press and release on it", {50, 50}, {150, 150}, 1, {}},
        {"slide off before release", {50, 50}, {400, 400}, 0, {}},
        // The press began on the field, so it stays the field's even over the button.
        {"press beside, release on it", {400, 400}, {50, 50}, 0, {"down", "up"}},
        {"beside it", {400, 400}, {400, 400}, 0, {"down", "up", "tap"}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        events.clear();
        Press(c.from, c.to);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(events, c.fingerEvents);
    }
}

TEST_F(InputTest, AButtonThatCannotBeUsedLetsThePressThroughToTheField) {
    int clicks = 0;
    sl::Button* b = NewButton(0, 0, 200, 200, &clicks);
    b->interactable = false;
    Press({50, 50}, {50, 50});
    b->interactable = true;
    b->SetEnabled(false);
    Press({50, 50}, {50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "tap", "down", "up", "tap"}));
}

TEST_F(InputTest, APanelThatCatchesPressesKeepsThemFromTheFieldAndFromButtonsBelow) {
    int clicks = 0;
    NewButton(0, 0, 200, 200, &clicks);
    // Drawn later, so over the button.
    Widget(0, 0, 300, 300)->AddComponent<sl::Image>()->raycastTarget = true;
    Press({50, 50}, {50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, AKeyIsDownInTheFrameOfItsPressOnlyAndHeldUntilReleased) {
    input.QueueKey(sl::Key::Space, true);
    Frames(1, kStep);
    EXPECT_TRUE(input.GetKeyDown(sl::Key::Space));
    EXPECT_TRUE(input.GetKey(sl::Key::Space));
    EXPECT_FALSE(input.GetKeyDown(sl::Key::Escape));
    // A repeat from the keyboard while held is no new press.
    input.QueueKey(sl::Key::Space, true);
    Frames(1, kStep);
    EXPECT_FALSE(input.GetKeyDown(sl::Key::Space));
    EXPECT_TRUE(input.GetKey(sl::Key::Space));
    input.QueueKey(sl::Key::Space, false);
    Frames(1, kStep);
    EXPECT_FALSE(input.GetKey(sl::Key::Space));
    // Pressed and released within one frame still counts as a press.
    input.QueueKey(sl::Key::Space, true);
    input.QueueKey(sl::Key::Space, false);
    Frames(1, kStep);
    EXPECT_TRUE(input.GetKeyDown(sl::Key::Space));
    EXPECT_FALSE(input.GetKey(sl::Key::Space));
}

}  // namespace
