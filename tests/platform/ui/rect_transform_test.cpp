// Widget rectangles: where anchors, pivot and size put a rectangle in its parent, and which
// canvas points a scaled or tilted rectangle covers.
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "test_support.h"

using namespace sltest;

namespace {

class RectTransformTest : public EngineTest {
  protected:
    sl::RectTransform* root = nullptr;    // the canvas: 1080 x 1920 units from (0, 0)
    sl::RectTransform* parent = nullptr;  // 400 x 200, lower left at (100, 300)

    void SetUp() override {
        sl::GameObject* c = scene.CreateObject("canvas");
        root = c->AddComponent<sl::RectTransform>();
        c->AddComponent<sl::Canvas>();
        parent = NewRect(root);
        parent->SetAnchor({0, 0});
        parent->pivot = {0, 0};
        parent->SetAnchoredPosition({100, 300});
        parent->sizeDelta = {400, 200};
    }
    sl::RectTransform* NewRect(sl::RectTransform* under) {
        return scene.CreateObject("rect", &under->transform())->AddComponent<sl::RectTransform>();
    }
    static sl::Rect Bounds(const sl::RectTransform& rt) {
        sl::Vec2 c[4];
        rt.GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

struct LayoutCase {
    const char* name;
    sl::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    sl::Rect expected;  // in canvas units
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
    const LayoutCase cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {250, 375, 100, 50}},
        {"upper right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {390, 430, 100, 50}},
        {"pivot off centre moves the box, not the anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {0, 0},
         {100, 40},
         {275, 370, 100, 40}},
        {"stretched with a 10 unit inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {110, 310, 380, 180}},
        // Width comes from the anchors, height from the size alone.
        {"stretched across, fixed height at the bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 5},
         {0, 30},
         {100, 305, 400, 30}},
        {"anchors spanning the middle half",
         {0.25f, 0.25f},
         {0.75f, 0.75f},
         {0.5f, 0.5f},
         {20, 0},
         {0, 0},
         {220, 350, 200, 100}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        sl::RectTransform* rt = NewRect(parent);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->sizeDelta = c.sizeDelta;
        sl::Rect r = Bounds(*rt);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
        EXPECT_NEAR(rt->size().x, c.expected.width, 1e-3f);
    }
}

TEST_F(RectTransformTest, AParentsScaleCarriesItsChildren) {
    parent->transform().SetLocalScale({2, 0.5f, 1});
    sl::RectTransform* rt = NewRect(parent);
    rt->SetAnchor({1, 1});
    rt->pivot = {1, 1};
    rt->sizeDelta = {100, 100};
    // The parent grows from its pivot, its lower left: 800 x 100 from (100, 300).
    sl::Rect r = Bounds(*rt);
    EXPECT_NEAR(r.x, 700, 1e-3f);
    EXPECT_NEAR(r.y, 350, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 50, 1e-3f);
}

struct HitCase {
    const char* name;
    sl::Vec2 point;
    bool inside;
};

TEST_F(RectTransformTest, TheHitTestFollowsScaleAndTilt) {
    // 200 x 40 centred on (300, 400), then doubled and turned a quarter anticlockwise: it covers
    // 80 x 400 units about its centre.
    sl::RectTransform* rt = NewRect(parent);
    rt->sizeDelta = {200, 40};
    rt->transform().SetLocalScale({2, 2, 1});
    rt->transform().SetLocalEulerAngles({0, 0, 90});
    const HitCase cases[] = {
        {"centre", {300, 400}, true},
        {"near the top end", {300, 599}, true},
        {"past the top end", {300, 601}, false},
        {"near the right edge", {339, 400}, true},
        {"past the right edge, inside the untilted box", {341, 400}, false},
        {"where only the untilted box would be", {450, 400}, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt->ContainsCanvasPoint(c.point), c.inside);
    }
}

TEST_F(RectTransformTest, AFlattenedRectangleCoversNothing) {
    sl::RectTransform* rt = NewRect(parent);
    rt->transform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rt->ContainsCanvasPoint({300, 400}));
}

// A rise drives the anchored position without writing it: every reader, the placement included,
// sees the rise's value for the factor it stands at, and its end once risen.
TEST_F(RectTransformTest, AnAnchoredPositionFollowingARiseIsWhatEveryReaderSees) {
    sl::RectTransform* rt = NewRect(parent);
    rt->sizeDelta = {10, 10};
    const sl::Vec2 start{13.7f, -0.3f}, end{13.7f, 84.7f};
    rt->SetAnchoredPosition(start);
    sl::SharedRise rise;
    rt->transform().FollowRise(rt->anchoredPoint(), rise, end);
    EXPECT_EQ(rt->anchoredPoint().rise(), &rise);
    for (float e : {0.0f, 0.3141f, 1.07f, 1.0f}) {
        SCOPED_TRACE(e);
        rise.factor = e;
        // The blend a tween of the position writes, component by component.
        const sl::Vec2 want{start.x + (end.x - start.x) * e, start.y + (end.y - start.y) * e};
        const sl::Vec2 got = rt->anchoredPosition();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got.x << "," << got.y;
        // Centred on the anchor at the parent's centre, (300, 400).
        EXPECT_FLOAT_EQ(Bounds(*rt).y, 400 + want.y - 5);
    }
    rise.risen = true;
    rise.factor = 0.5f;  // no longer read
    EXPECT_EQ(rt->anchoredPosition(), end);
    EXPECT_FLOAT_EQ(Bounds(*rt).y, 400 + end.y - 5);
    EXPECT_EQ(rise.released, 0u);
    rt->anchoredPoint().Keep();  // the rise goes before the scene does
}

struct RiseSettleCase {
    const char* name;
    void (*settle)(sl::Scene& scene, sl::RectTransform& rt);
    bool writes;        // the settling write leaves its own value, (4, 4)
    bool gone = false;  // the rectangle is no more, so only the count is left to see
};

class RiseSettleTest : public RectTransformTest,
                       public ::testing::WithParamInterface<RiseSettleCase> {};

TEST_P(RiseSettleTest, KeepsTheValueShownThenAndCountsTheRelease) {
    sl::RectTransform* rt = NewRect(parent);
    rt->SetAnchoredPosition({0, 10});
    sl::SharedRise rise;
    rt->transform().FollowRise(rt->anchoredPoint(), rise, {0, 90});
    rise.factor = 0.25f;
    GetParam().settle(scene, *rt);
    EXPECT_EQ(rise.released, 1u);
    if (GetParam().gone) return;
    EXPECT_EQ(rt->anchoredPoint().rise(), nullptr);
    rise.factor = 0.75f;  // no longer seen
    rise.risen = true;
    const sl::Vec2 kept = GetParam().writes ? sl::Vec2{4, 4} : sl::Vec2{0, 30};
    EXPECT_EQ(rt->anchoredPosition(), kept);
    // Let go once: what settles it again counts nothing.
    rt->anchoredPoint().Keep();
    scene.CreateObject("another child", &rt->transform());
    EXPECT_EQ(rise.released, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Settlers, RiseSettleTest,
    ::testing::Values(
        RiseSettleCase{"PositionWritten",
                       [](sl::Scene&, sl::RectTransform& r) {
                           r.SetAnchoredPosition({4, 4});
                       },
                       true},
        RiseSettleCase{"Kept", [](sl::Scene&, sl::RectTransform& r) { r.anchoredPoint().Keep(); },
                       false},
        RiseSettleCase{
            "ChildAdded",
            [](sl::Scene& s, sl::RectTransform& r) { s.CreateObject("child", &r.transform()); },
            false},
        RiseSettleCase{"ChildMovedUnder",
                       [](sl::Scene& s, sl::RectTransform& r) {
                           s.CreateObject("child")->transform().SetParent(&r.transform());
                       },
                       false},
        // Another rise takes the position over from where the first left it.
        RiseSettleCase{"AnotherRise",
                       [](sl::Scene&, sl::RectTransform& r) {
                           static sl::SharedRise other;
                           r.transform().FollowRise(r.anchoredPoint(), other, {0, 30});
                           r.anchoredPoint().Keep();
                       },
                       false},
        // A write of the scale leaves the position to its rise.
        RiseSettleCase{"RemovedAfterAScaleWrite",
                       [](sl::Scene& s, sl::RectTransform& r) {
                           r.transform().SetLocalScale({2, 2, 2});
                           EXPECT_NE(r.anchoredPoint().rise(), nullptr);
                           s.Destroy(&r.gameObject());
                           s.ProcessDestroys();
                       },
                       false, true}),
    [](const ::testing::TestParamInfo<RiseSettleCase>& p) { return std::string(p.param.name); });

// A label's rectangle and text are made per contact in pool slots that held earlier ones: every
// field starts at its own value, never at what the slot held before.
TEST_F(RectTransformTest, ARectangleAndTextMadeInAReusedSlotStartAtTheirOwnValues) {
    std::vector<const void*> used;
    for (int i = 0; i < 4; ++i) {
        sl::GameObject* o = scene.CreateObject("old", &root->transform());
        auto* rt = o->AddComponent<sl::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = rt->sizeDelta = {7, 9};
        rt->SetAnchoredPosition({7, 9});
        auto* t = o->AddComponent<sl::Text>();
        t->align = sl::TextAlign::Right;
        t->text = "a text too long to sit inside the string itself";
        t->fontSize = 3;
        t->color = {0, 0, 0, 0};
        t->outline = true;
        used.push_back(rt);
        used.push_back(t);
        scene.Destroy(o);
        // Removed objects are freed with the next batch of removals.
        scene.ProcessDestroys();
    }
    sl::GameObject* o = scene.CreateObject("new", &root->transform());
    auto* rt = o->AddComponent<sl::RectTransform>();
    const auto* t = o->AddComponent<sl::Text>();
    // Made where an earlier one was, or this would test nothing.
    ASSERT_NE(std::find(used.begin(), used.end(), static_cast<const void*>(rt)), used.end());
    ASSERT_NE(std::find(used.begin(), used.end(), static_cast<const void*>(t)), used.end());
    const sl::RectTransform plainRect;
    EXPECT_EQ(rt->anchorMin, plainRect.anchorMin);
    EXPECT_EQ(rt->anchorMax, plainRect.anchorMax);
    EXPECT_EQ(rt->pivot, plainRect.pivot);
    EXPECT_EQ(rt->anchoredPosition(), plainRect.anchoredPosition());
    EXPECT_EQ(rt->sizeDelta, plainRect.sizeDelta);
    EXPECT_EQ(rt->anchoredPosition(), (sl::Vec2{0, 0}));
    EXPECT_EQ(rt->anchoredPoint().rise(), nullptr);
    EXPECT_EQ(rt->sizeDelta, (sl::Vec2{100, 100}));
    const sl::Text plainText;
    EXPECT_EQ(t->align, sl::TextAlign::Center);
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(t->fontSize, plainText.fontSize);
    EXPECT_EQ(t->color, (sl::Color{1, 1, 1, 1}));
    EXPECT_FALSE(t->outline);
    EXPECT_TRUE(t->enabled());
}

}  // namespace
