// The HUD's geometry at phone sizes, in landscape and in wide windows: every widget at the
// largest scale its animation reaches stays inside the safe area and inside its panel, the HUD
// keeps to the portrait column over the field, and the small readouts stay readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "level_scene_fixture.h"
#include "platform/render/camera.h"
#include "platform/tween/ease.h"
#include "platform/ui/image.h"

using namespace sltest;

namespace {

// The screen lists width and height in device pixels, then the safe-area insets where there are
// any. Of the four insets the second is the top and the fourth the bottom, as the notched-phone
// test below relies on.
struct Size {
    const char* name;
    sl::Screen screen;
};

const Size kSizes[] = {
    {"9:16", {1080, 1920}},
    {"360x640", {360, 640}},
    {"390x844", {390, 844}},
    {"412x915", {412, 915}},
    // A notched phone at three device pixels per CSS pixel.
    {"390x844 notched", {1170, 2532, 0, 141, 0, 102}},
    {"landscape 844x390", {844, 390}},
    {"landscape notched", {2532, 1170, 141, 0, 141, 63}},
    {"wide 1920x1080", {1920, 1080}},
    {"ultrawide 2560x1080", {2560, 1080}},
};

// The highest value an ease reaches from 0 to 1, sampled finely.
float Peak(sl::Ease ease) {
    float best = 0;
    // Both ends are sampled, 1001 points in steps of 0.001. An ease that overshoots before
    // settling at 1 therefore gives a result above 1, which is the size its widget briefly has on
    // screen.
    for (int i = 0; i <= 1000; ++i)
        best = std::max(best, sl::Evaluate(ease, static_cast<float>(i) / 1000.f));
    return best;
}

// Two opposite corners in canvas units, with y growing upward, so y1 is the top edge.
struct Box {
    float x0, y0, x1, y1;
};

// Only two opposite corners are used, so the box is right for widgets that are not rotated. A
// widget from x 0 to 100 with its pivot at 0.5 and scale 1.12 gives 50 - 56 = -6 to 50 + 56 = 106;
// with its pivot at 0 it would give 0 to 112.
Box Corners(const sl::RectTransform& rt, float scale = 1) {
    sl::Vec2 c[4];
    rt.GetWorldCorners(c);
    // Scaled about the pivot, as the animations scale the widget.
    sl::Vec2 p{c[0].x + (c[2].x - c[0].x) * rt.pivot.x, c[0].y + (c[2].y - c[0].y) * rt.pivot.y};
    return {p.x + (c[0].x - p.x) * scale, p.y + (c[0].y - p.y) * scale,
            p.x + (c[2].x - p.x) * scale, p.y + (c[2].y - p.y) * scale};
}

::testing::AssertionResult Inside(const Box& a, const Box& outer, const std::string& what) {
    // Half a canvas unit of slack, so that rounding in the layout does not fail a widget lying
    // flush with the edge.
    const float eps = 0.5f;
    if (a.x0 >= outer.x0 - eps && a.y0 >= outer.y0 - eps && a.x1 <= outer.x1 + eps &&
        a.y1 <= outer.y1 + eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << ": (" << a.x0 << ", " << a.y0 << ")-(" << a.x1 << ", " << a.y1
           << ") is not inside (" << outer.x0 << ", " << outer.y0 << ")-(" << outer.x1 << ", "
           << outer.y1 << ")";
}

class HudLayoutTest : public LevelSceneTest {
  protected:
    // Searches the canvas's tree, switched-off screens included.
    static sl::RectTransform* Under(sl::Transform& t, const std::string& name) {
        // Depth first, and the first object of that name ends the search of its branch. If it has
        // no rectangle the result is null, and the caller goes on with the next sibling.
        if (t.gameObject().name() == name) return t.gameObject().GetComponent<sl::RectTransform>();
        for (sl::Transform* c : t.children())
            if (sl::RectTransform* r = Under(*c, name)) return r;
        return nullptr;
    }
    sl::RectTransform* Rect(const std::string& name) { return Under(canvas().transform(), name); }
    void Resize(const sl::Screen& s) {
        // The frame gives the canvas its chance to lay itself out for the new screen before a test
        // reads corners.
        engine.screen() = s;
        Frames(1);
    }
    Box SafeBox() {
        sl::Rect r = canvas().gameObject().GetComponent<sl::Canvas>()->SafeRect();
        return {r.x, r.y, r.x + r.width, r.y + r.height};
    }
};

}  // namespace

TEST_F(HudLayoutTest, EveryWidgetAtItsLargestScaleStaysInsideTheSafeAreaAndItsPanel) {
    Start();
    // The pop-ups scale to 1.1 with an overshooting ease, so the overshoot multiplies the whole
    // target.
    const float pop = 1.1f * Peak(sl::Ease::OutBack);
    // The banner starts at 0.2 and the ease drives only the remaining 0.8. With a peak of 1.1 it
    // would reach 0.2 + 0.88 = 1.08, not 1.1.
    const float banner = 0.2f + 0.8f * Peak(sl::Ease::OutBack);
    struct Widget {
        const char* name;
        float scale;
        const char* panel;  // nullptr: the safe area only
    };
    // Scales other than 1 are the largest the widget's animation reaches: 1.3 for the money
    // panel's beat, 1.12 for a bumped upgrade button.
    const Widget widgets[] = {
        {"TopBar", 1, nullptr},
        {"MoneyPanel", 1.3f, "TopBar"},
        {"LevelBG", 1, "TopBar"},
        {"BallCount", 1, "TopBar"},
        {"Percentage", 1, "TopBar"},
        {"SettingsButton", 1, "TopBar"},
        {"AddButton", 1.12f, nullptr},
        {"PowerButton", 1.12f, nullptr},
        {"IncomeButton", 1.12f, nullptr},
        {"NotEnoughMoney", pop, nullptr},
        {"CheeringMessage", pop, nullptr},
        {"PerfectUI", banner, nullptr},
        {"ContinueButton", 1, nullptr},
        {"RetryButton", 1, nullptr},
        {"Box", 1, nullptr},
        {"LevelNameBanner", Peak(sl::Ease::OutBack), nullptr},
    };
    for (const Size& size : kSizes) {
        Resize(size.screen);
        const Box safe = SafeBox();
        for (const Widget& w : widgets) {
            sl::RectTransform* rt = Rect(w.name);
            // A missing widget is reported and skipped, so the others are still measured at this
            // size.
            if (!rt) ADD_FAILURE() << w.name << " is missing";
            if (!rt) continue;
            const Box box = Corners(*rt, w.scale);
            const std::string what = std::string(size.name) + " " + w.name;
            EXPECT_TRUE(Inside(box, safe, what));
            if (w.panel) {
                EXPECT_TRUE(Inside(box, Corners(*Rect(w.panel)), what + " in its panel"));
            }
        }
        // A bumped upgrade button does not run into its neighbours at rest.
        const Box add = Corners(*Rect("AddButton")), power = Corners(*Rect("PowerButton")),
                  income = Corners(*Rect("IncomeButton"));
        // One button is enlarged while its neighbour stays at scale 1. The outer two have a
        // neighbour on one side, the middle one on both.
        EXPECT_LE(Corners(*Rect("AddButton"), 1.12f).x1, power.x0) << size.name;
        EXPECT_GE(Corners(*Rect("PowerButton"), 1.12f).x0, add.x1) << size.name;
        EXPECT_LE(Corners(*Rect("PowerButton"), 1.12f).x1, income.x0) << size.name;
        EXPECT_GE(Corners(*Rect("IncomeButton"), 1.12f).x0, power.x1) << size.name;
    }
}

TEST_F(HudLayoutTest, OnWideScreensTheHudStaysWithTheFieldsColumn) {
    Start();
    for (const Size& size : kSizes) {
        Resize(size.screen);
        const sl::Vec2 canvasSize = canvas().CanvasSize();
        const float mid = canvasSize.x / 2;
        const Box top = Corners(*Rect("TopBar"));
        const Box money = Corners(*Rect("MoneyPanel"));
        const Box add = Corners(*Rect("AddButton")), income = Corners(*Rect("IncomeButton"));
        // The column is centred like the field and at most a portrait screen wide.
        EXPECT_NEAR((top.x0 + top.x1) / 2, mid, 1) << size.name;
        // The portrait column is 1080 units wide, 540 to each side of the middle; a bar of 1040
        // leaves 20 units free at either end.
        EXPECT_LE(top.x1 - top.x0, 1040 + 0.5f) << size.name;
        EXPECT_LT(money.x1, mid + 540) << size.name << ": the money sits in the bar";
        EXPECT_NEAR((add.x0 + income.x1) / 2, mid, 1) << size.name;
    }
}

TEST_F(HudLayoutTest, TheHudMovesInsideTheInsetsOfANotchedPhone) {
    Start();
    // The same pixels without insets come first, so that any shift measured afterwards is due to
    // the insets alone.
    Resize({1170, 2532});
    const Box plain = Corners(*Rect("TopBar"));
    const Box plainAdd = Corners(*Rect("AddButton"));
    Resize({1170, 2532, 0, 141, 0, 102});
    // Insets are in device pixels and corners in canvas units, so the inset is divided by the
    // pixels per unit. At a factor of 1.5, 141 pixels would be a shift of 94 units.
    const float f = canvas().gameObject().GetComponent<sl::Canvas>()->scaleFactor();
    EXPECT_NEAR(plain.y1 - Corners(*Rect("TopBar")).y1, 141 / f, 0.5f);
    EXPECT_NEAR(Corners(*Rect("AddButton")).y0 - plainAdd.y0, 102 / f, 0.5f);
}

TEST_F(HudLayoutTest, SmallReadoutsAreLargeAndContrastedEnoughOnAPhone) {
    Start();
    Resize({390, 844});
    // This screen has one device pixel per CSS pixel, so the scale factor is also CSS pixels per
    // canvas unit.
    const float cssPerUnit = canvas().gameObject().GetComponent<sl::Canvas>()->scaleFactor();
    // The relative luminance of WCAG: each channel is made linear, then weighted by how bright the
    // eye sees it.
    auto luminance = [](sl::Color c) {
        auto lin = [](float v) {
            return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    // The bar's colour over the field's background.
    sl::Color bar = scene.FindObject("TopBar")->GetComponent<sl::Image>()->color;
    sl::Color field = scene.FindObject("Main Camera")->GetComponent<sl::Camera>()->backgroundColor;
    // The bar is translucent, so the text is judged against the blend: a channel of 1 at alpha 0.5
    // over 0.2 gives 0.5 + 0.1 = 0.6.
    sl::Color under{bar.r * bar.a + field.r * (1 - bar.a), bar.g * bar.a + field.g * (1 - bar.a),
                    bar.b * bar.a + field.b * (1 - bar.a), 1};
    for (sl::Text* t : {canvas().BallCountText.Get(), canvas().PercentageCountText.Get()}) {
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->fontSize * cssPerUnit, 14.f) << t->gameObject().name();
        float a = luminance(t->color), b = luminance(under);
        // The lighter colour goes on top, so the ratio runs from 1 for equal colours to 1.05 /
        // 0.05 = 21 for white on black, whichever of text and bar is lighter.
        float contrast = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
        EXPECT_GE(contrast, 4.5f) << t->gameObject().name();
    }
    sl::Image* icon = nullptr;
    for (sl::Transform* t : scene.FindObject("BallCount")->transform().children())
        if (t->gameObject().name() == "Icon") icon = t->gameObject().GetComponent<sl::Image>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite, "ball") << "a ball, not a coin";
}

TEST_F(HudLayoutTest, BallsTouchTheWallsButNeverSinkIntoThem) {
    // Stored before Start so that the value is already there when the scene comes up.
    engine.store().SetInt("Level_Add", 30);
    Start();
    Resize({390, 844});
    // The x of the wall's face towards the field. Side is -1 for the left wall and 1 for the
    // right: a right wall at 5 with width 1 gives 4.5.
    auto face = [&](const char* name, float side) {
        sl::Transform& t = scene.FindObject(name)->transform();
        return t.position().x - side * t.localScale().x / 2;
    };
    const float left = face("WallLeft", -1), right = face("WallRight", 1);
    // The extremes start out of reach, so the first ball sets both. Were no ball ever in play, the
    // two reach checks at the end would fail instead of passing on nothing.
    float minEdge = 1e9f, maxEdge = -1e9f;
    for (int i = 0; i < 60 * 40; ++i) {
        Frames(1);
        for (Ball* b : BallsInPlay()) {
            const float x = b->transform().position().x, r = b->transform().localScale().x / 2;
            minEdge = std::min(minEdge, x - r);
            maxEdge = std::max(maxEdge, x + r);
        }
    }
    // The first pair of checks allows 0.01 of overlap with a wall; the second needs a ball to come
    // within 0.1 of each, without which the first pair would prove little.
    EXPECT_GE(minEdge, left - 0.01f);
    EXPECT_LE(maxEdge, right + 0.01f);
    EXPECT_LT(minEdge, left + 0.1f) << "the balls do reach the left wall";
    EXPECT_GT(maxEdge, right - 0.1f) << "and the right one";
}
