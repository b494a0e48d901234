// The virtual joystick: its one-axis vector, the knob's range, placement and the two fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "widget_fixture.h"
#include "widgets/joystick_panel.h"

namespace {

// Steps a JoystickPanel through frames and checks what it yields: a vector, a knob offset and a
// group alpha. Build() makes the canvas, panel and knob and must run before the pointers are used,
// as they are null until then. SetPosition() moves the panel, records the point that
// UpdateJoystick() measures from and starts the fade in; HideJoystick() starts the fade out. The
// fades move on with the clock, so the tests step Frames() in fractions or multiples of the 0.2 s
// fade.
class JoystickPanelTest : public widgettest::WidgetTest {
  protected:
    void Build() {
        sl::GameObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<sl::RectTransform>();
        canvas->AddComponent<sl::Canvas>();
        panelRect = NewRect("JoystickPanel", canvas, {200, 200});
        group = panelRect->gameObject().AddComponent<sl::CanvasGroup>();
        knob = NewRect("Knob", &panelRect->gameObject(), {60, 60}, {0.5f, 0.5f});
        panel = panelRect->gameObject().AddComponent<JoystickPanel>();
        panel->m_Joystick = knob;
        Frames(1);  // the panel looks up its group and canvas before its first frame
    }

    sl::RectTransform* panelRect = nullptr;
    sl::RectTransform* knob = nullptr;
    sl::CanvasGroup* group = nullptr;
    JoystickPanel* panel = nullptr;
};

TEST_F(JoystickPanelTest, VectorHasOneAxisAndOneSenseAndTheKnobStaysInRange) {
    Build();
    struct Case {
        std::string name;
        sl::Vec2 finger;
        float vectorX;
        float knobX;
    };
    // Ten units of finger travel are full travel and put the knob at 30. The offset (6, 8) gives 6
    // / 10 = 0.6 and a knob at 0.6 x 30 = 18; 300 to the right is held at 1 and 30. Leftward
    // movement gives 0, and vertical movement never reaches the result.
    const std::vector<Case> cases = {
        {"at the start point", {100, 100}, 0, 0},
        {"half the travel to the right", {105, 100}, 0.5f, 15},
        {"full travel up and to the right", {106, 108}, 0.6f, 18},
        {"far beyond full travel to the right", {400, 100}, 1, 30},
        {"far to the left", {50, 100}, 0, 0},
        {"straight up", {100, 120}, 0, 0},
        {"straight down", {100, 80}, 0, 0},
    };
    // One start point serves the whole table: UpdateJoystick() leaves it alone, so no case depends
    // on the one before.
    panel->SetPosition({100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->UpdateJoystick(c.finger);
        EXPECT_NEAR(panel->GetJoystickVector().x, c.vectorX, 1e-6f);
        EXPECT_EQ(panel->GetJoystickVector().y, 0);
        EXPECT_NEAR(knob->anchoredPosition().x, c.knobX, 1e-4f);
        EXPECT_EQ(knob->anchoredPosition().y, 0);
    }
}

struct ScreenCase {
    int width, height;
    sl::Vec2 expected;
};

class JoystickPlacementTest : public JoystickPanelTest,
                              public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(JoystickPlacementTest, PlacedWhereTheFingerWentDownInCanvasUnits) {
    // Set before Build() so that the canvas starts on this screen. At 2160x3840 a canvas unit
    // covers two pixels, so the finger at (300, 500) lands at (150, 250).
    engine.screen() = {GetParam().width, GetParam().height};
    Build();
    panel->SetPosition({300, 500});
    EXPECT_FLOAT_EQ(panelRect->anchoredPosition().x, GetParam().expected.x);
    EXPECT_FLOAT_EQ(panelRect->anchoredPosition().y, GetParam().expected.y);
}

INSTANTIATE_TEST_SUITE_P(Screens, JoystickPlacementTest,
                         ::testing::Values(ScreenCase{1080, 1920, {300, 500}},
                                           ScreenCase{2160, 3840, {150, 250}}),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param.width) + "x" +
                                    std::to_string(testInfo.param.height);
                         });

TEST_F(JoystickPanelTest, StartsInvisibleButSwitchedOn) {
    Build();
    // The panel hides by alpha alone. Its object has to stay active, because a switched-off panel
    // runs no fade.
    EXPECT_EQ(group->alpha, 0);
    EXPECT_TRUE(panel->gameObject().activeSelf());
}

TEST_F(JoystickPanelTest, FadesInOverAFifthOfASecond) {
    Build();
    panel->SetPosition({100, 100});
    EXPECT_EQ(group->alpha, 0);
    // Each 0.05 s frame is a quarter of the 0.2 s fade, hence steps of 0.25.
    for (float expected : {0.25f, 0.5f, 0.75f, 1.f}) {
        Frames(1, 0.05);
        EXPECT_NEAR(group->alpha, expected, 1e-5f);
    }
    Frames(3, 0.05);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(JoystickPanelTest, HideDuringTheShowStopsItAndFallsFromFull) {
    Build();
    // Asked from a frame step, as a touch handler would, so the running show fade would
    // still get its turn in the same frame if the hide left it running.
    bool hideNow = false;
    auto* caller = scene.CreateObject("Caller")->AddComponent<sltest::Probe>();
    // The lambda holds the test's locals by reference, so frames may run only while this body is
    // live.
    caller->onUpdate = [&](sltest::Probe&) {
        if (!hideNow) return;
        hideNow = false;
        panel->HideJoystick();
    };
    panel->SetPosition({100, 100});
    // Two frames bring the show to 0.5; a show left running would write 0.75 in the next one,
    // where 1 is expected.
    Frames(2, 0.05);
    hideNow = true;
    Frames(1, 0.05);
    EXPECT_EQ(group->alpha, 1);
    for (float expected : {0.75f, 0.5f, 0.25f, 0.f}) {
        Frames(1, 0.05);
        EXPECT_NEAR(group->alpha, expected, 1e-5f);
    }
    Frames(5, 0.05);
    EXPECT_NEAR(group->alpha, 0, 1e-5f);
}

TEST_F(JoystickPanelTest, LongFrameGivesEachFadeItsFirstThenItsLastValue) {
    Build();
    panel->SetPosition({100, 100});
    EXPECT_EQ(group->alpha, 0);
    // One frame longer than the whole fade must end exactly on the last value, without
    // overshooting.
    Frames(1, 0.25);
    EXPECT_EQ(group->alpha, 1);
    panel->HideJoystick();
    EXPECT_EQ(group->alpha, 1);
    Frames(1, 0.25);
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(JoystickPanelTest, SwitchedOffPanelMovesButNeverFades) {
    Build();
    panel->SetPosition({100, 100});
    Frames(2, 0.05);
    panel->gameObject().SetActive(false);
    // Half-way through the show, at about 0.5. Neither the jump to 1 that starts a hide nor any
    // later step may change it.
    const float alpha = group->alpha;
    panel->SetPosition({40, 60});
    panel->HideJoystick();
    Frames(10, 0.05);
    EXPECT_EQ(group->alpha, alpha);
    EXPECT_EQ(panelRect->anchoredPosition(), sl::Vec2(40, 60));
    panel->UpdateJoystick({45, 60});  // measured from the point recorded while off
    EXPECT_NEAR(panel->GetJoystickVector().x, 0.5f, 1e-6f);
}

}  // namespace
