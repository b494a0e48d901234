// The value popup: its text and log line, following its bone, camera choice and its life.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "widget_fixture.h"
#include "widgets/collectable_value_ui.h"

namespace {

// Creates popups through the canvas, as the game does, and checks their text, position and
// lifetime. SetUp gives the canvas a template that builds a text with its CollectableValueUI, and
// makes a bone for the popup to follow. Position tests add their own cameras and compare the popup
// with a point computed separately from the bone and camera positions. Lifetime tests hold a
// reference that turns false when the popup is destroyed.
class CollectableValueUITest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        canvas = NewMainCanvas();
        canvas->m_CollectableValueUI = sl::Template("CollectableValueUI", [](sl::GameObject& o) {
            auto* rt = o.AddComponent<sl::RectTransform>();
            rt->SetAnchor({0, 0});
            rt->sizeDelta = {200, 60};
            auto* text = o.AddComponent<sl::Text>();
            o.AddComponent<CollectableValueUI>()->m_ValueText = text;
        });
        bone = scene.CreateObject("Bone");
    }
    // Finds one popup in the scene, or null if there is none; the position helpers below need one
    // to exist.
    CollectableValueUI* Popup() const { return scene.FindObjectOfType<CollectableValueUI>(); }
    sl::Vec2 PopupPosition() const {
        return Popup()->gameObject().GetComponent<sl::RectTransform>()->anchoredPosition();
    }
    void ExpectOver(sl::Vec3 world, sl::Vec3 cameraPosition = {0, 0, 0}) const {
        sl::Vec2 expected = widgettest::ExpectedCanvasPoint(world, cameraPosition);
        EXPECT_NEAR(PopupPosition().x, expected.x, 1e-2f);
        EXPECT_NEAR(PopupPosition().y, expected.y, 1e-2f);
    }

    MainCanvas* canvas = nullptr;
    sl::GameObject* bone = nullptr;
};

TEST_F(CollectableValueUITest, ShowsTheValueWithItsSignAndLogsIt) {
    struct Case {
        int value;
        std::string shown;
    };
    // Zero takes a plus like a positive value, while a negative one brings its own minus. The two
    // limits check that no digit is lost at either end of the int range.
    const std::vector<Case> cases = {
        {25, "+25"}, {-7, "-7"}, {0, "+0"}, {INT_MAX, "+2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        canvas->AddCollectabeValue(c.value, &bone->transform());
        std::vector<CollectableValueUI*> popups;
        canvas->gameObject().GetComponentsInChildren(popups);
        // No frame runs between cases, so earlier popups are still under the canvas and the newest
        // is the last in the list.
        ASSERT_FALSE(popups.empty());
        EXPECT_EQ(popups.back()->m_ValueText->text, c.shown);
        // The log carries the bare number: 25 is shown as +25 but logged as 25.
        EXPECT_TRUE(logLines.Contains("Value = " + std::to_string(c.value)));
    }
}

TEST_F(CollectableValueUITest, PlacedOverItsBoneFromItsFirstFrameAndFollowsIt) {
    NewCamera(true);
    const sl::Vec3 start{widgettest::kHalfWidth / 2, widgettest::kHalfHeight / 2, 10};
    bone->transform().SetPosition(start);
    canvas->AddCollectabeValue(3, &bone->transform());
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->transform().parent(), &canvas->transform());
    Frames(1);
    ExpectOver(start);

    const sl::Vec3 moved{-1, 2, 10};
    bone->transform().SetPosition(moved);
    Frames(1);
    ExpectOver(moved);
    Frames(5);
    ExpectOver(moved);  // no rise of its own
}

class CameraChoiceTest : public CollectableValueUITest,
                         public ::testing::WithParamInterface<bool> {};

TEST_P(CameraChoiceTest, PrefersTheMainCameraAndElseTakesTheFirstOneFound) {
    const bool withMain = GetParam();
    // The plain camera comes first in the scene, so only a preference for the main one
    // passes it over.
    const sl::Vec3 other{2, 1, 0};
    NewCamera(false, other);
    if (withMain) NewCamera(true);
    bone->transform().SetPosition({1, 1, 10});
    canvas->AddCollectabeValue(1, &bone->transform());
    Frames(1);
    // The two cameras stand at different points, so the same bone gives a different canvas
    // position for each and the wrong choice would show.
    ExpectOver({1, 1, 10}, withMain ? sl::Vec3{} : other);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraChoiceTest, ::testing::Bool(), [](const auto& testInfo) {
    return std::string(testInfo.param ? "WithMainCamera" : "WithoutMainCamera");
});

TEST_F(CollectableValueUITest, LivesHalfASecondOfGameTimeAndKeepsItsPlaceWhenItsBoneGoes) {
    NewCamera(true);
    bone->transform().SetPosition({1, 1, 10});
    canvas->AddCollectabeValue(9, &bone->transform());
    sl::Ref<sl::GameObject> popup = &Popup()->gameObject();
    constexpr double kStep = 0.125;  // exact in binary, so the frame count is exact too
    Frames(1, kStep);                // the popup's first frame starts its half second
    // From here the popup has no bone to read and must hold the last position it computed.
    scene.Destroy(bone);
    // These bring the popup to 0.375 s after its first frame, still alive; the fourth step reaches
    // 0.5 s and removes it.
    Frames(3, kStep);
    ASSERT_TRUE(popup);
    ExpectOver({1, 1, 10});
    Frames(1, kStep);
    EXPECT_FALSE(popup);
}

TEST_F(CollectableValueUITest, StopsWithTheClockWhenGameTimeIsFrozen) {
    canvas->AddCollectabeValue(9, &bone->transform());
    sl::Ref<sl::GameObject> popup = &Popup()->gameObject();
    engine.time().SetTimeScale(0);
    // Two seconds' worth of frames, four times the popup's life, pass without advancing game time.
    // Once the scale is back at 1, 0.6 s is enough to end it.
    Frames(120);
    EXPECT_TRUE(popup);
    engine.time().SetTimeScale(1);
    RunSeconds(0.6);
    EXPECT_FALSE(popup);
}

TEST_F(CollectableValueUITest, EmptyTemplateShowsNothing) {
    canvas->m_CollectableValueUI = sl::Template();
    canvas->AddCollectabeValue(4, &bone->transform());
    EXPECT_EQ(Popup(), nullptr);
    // Nothing is logged either, so the missing template has to be noticed before the value is
    // reported.
    EXPECT_FALSE(logLines.Contains("Value = "));
}

}  // namespace
