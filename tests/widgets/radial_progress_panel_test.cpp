// The radial gauge: creation on the HUD canvas, fill, and placement over a world point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "widget_fixture.h"
#include "widgets/radial_progress_panel.h"

namespace {

// Checks the gauge that MainCanvas makes from a template: it starts hidden, takes a fill between 0
// and 1 and follows a world point only while shown. SetUp() gives the canvas a camera and a
// template whose builder wires the fill image into the panel, then runs a frame so the canvas has
// started. Each test creates its own panel through the canvas and reads its position in canvas
// units.
class RadialProgressPanelTest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        canvas = NewMainCanvas();
        NewCamera(true);
        canvas->RadialProgressPanelTemplate =
            sl::Template("RadialProgressPanel", [](sl::GameObject& o) {
                auto* rt = o.AddComponent<sl::RectTransform>();
                // Anchored to the canvas's lower left corner, so anchoredPosition() counts from
                // there and the canvas centre reads (540, 960).
                rt->SetAnchor({0, 0});
                rt->sizeDelta = {120, 120};
                sl::GameObject* fill = o.scene().CreateObject("Fill", &o.transform());
                fill->AddComponent<sl::RectTransform>()->Stretch();
                auto* image = fill->AddComponent<sl::Image>();
                image->fillMethod = sl::FillMethod::Radial360;
                o.AddComponent<RadialProgressPanel>()->ProgressBarImage = image;
            });
        Frames(1);
    }
    sl::Vec2 PanelPosition(RadialProgressPanel* panel) const {
        return panel->gameObject().GetComponent<sl::RectTransform>()->anchoredPosition();
    }

    MainCanvas* canvas = nullptr;
    // Half-way from the view's centre to its right and top edges, so three quarters of the canvas
    // each way: 0.75 x 1080 = 810 and 0.75 x 1920 = 1440.
    const sl::Vec3 worldPoint{widgettest::kHalfWidth / 2, widgettest::kHalfHeight / 2, 10};
};

TEST_F(RadialProgressPanelTest, CreatedHiddenUnderTheCanvas) {
    RadialProgressPanel* panel = canvas->CreateRadialProgressPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform().parent(), &canvas->transform());
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(RadialProgressPanelTest, PlacedOverAWorldPointOnlyWhileShown) {
    RadialProgressPanel* panel = canvas->CreateRadialProgressPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetPosition(worldPoint);
    // The panel is still hidden, so the call is ignored and not kept for later.
    EXPECT_EQ(PanelPosition(panel), sl::Vec2(0, 0));

    // Shown and placed in the same call, before the panel's first frame has looked up its
    // rectangle.
    panel->Show();
    panel->SetPosition(worldPoint);
    sl::Vec2 expected = widgettest::ExpectedCanvasPoint(worldPoint);
    EXPECT_NEAR(PanelPosition(panel).x, expected.x, 1e-2f);
    EXPECT_NEAR(PanelPosition(panel).y, expected.y, 1e-2f);
    // Fixed numbers guard against the helper and the panel being wrong in the same way.
    EXPECT_NEAR(expected.x, 810, 1e-2f);
    EXPECT_NEAR(expected.y, 1440, 1e-2f);

    Frames(1);
    panel->SetProgress(0.4f);
    panel->Hide();
    // Ignored again: the panel keeps its last shown place, and its fill also survives the hide.
    panel->SetPosition({0, 0, 10});
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_NEAR(PanelPosition(panel).x, expected.x, 1e-2f);
    EXPECT_FLOAT_EQ(panel->ProgressBarImage->fillAmount, 0.4f);

    panel->Show();
    panel->SetPosition({0, 0, 10});
    EXPECT_NEAR(PanelPosition(panel).x, 540, 1e-2f);
    EXPECT_NEAR(PanelPosition(panel).y, 960, 1e-2f);
}

TEST_F(RadialProgressPanelTest, FillStaysWithinTheImagesRange) {
    RadialProgressPanel* panel = canvas->CreateRadialProgressPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        float progress, fill;
    };
    // The panel stays hidden and no frame runs here, so SetProgress() must work without either.
    // Values beyond the ends are held there: 1.5 gives 1 and -0.2 gives 0.
    for (Case c : std::vector<Case>{{0.25f, 0.25f}, {0, 0}, {1, 1}, {1.5f, 1}, {-0.2f, 0}}) {
        SCOPED_TRACE(c.progress);
        panel->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(panel->ProgressBarImage->fillAmount, c.fill);
    }
}

TEST_F(RadialProgressPanelTest, EmptyTemplateMakesNothing) {
    canvas->RadialProgressPanelTemplate = sl::Template();
    size_t before = scene.objectCount();
    EXPECT_EQ(canvas->CreateRadialProgressPanel(), nullptr);
    // The count shows that no half-made object is left behind when null is returned.
    EXPECT_EQ(scene.objectCount(), before);
}

}  // namespace
