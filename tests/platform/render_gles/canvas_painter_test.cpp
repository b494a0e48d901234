// The canvas painter's text quads: each widget placed from its parent as the walk comes down
// lands where the widget's own placement puts it, and glyphs kept between frames follow every
// change of what they were laid out from. The painter makes no GL call, so no window is needed.
#include "platform/render_gles/canvas_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "test_support.h"

using namespace sltest;

namespace {

class CanvasPainterTest : public EngineTest {
  protected:
    sl::AtlasImage atlas{1024, 1024};
    sl::SpriteAtlas sprites;
    sl::FontAtlas font;
    sl::CanvasPainter painter{sprites, font};
    sl::Canvas* canvas = nullptr;

    void SetUp() override {
        if (!sprites.Paint(atlas) || !font.Load(sl::DefaultFontPath(), atlas)) {
            GTEST_SKIP() << "font not installed: " << sl::DefaultFontPath();
        }
        scene.screen() = {540, 960};
        sl::GameObject* c = scene.CreateObject("canvas");
        c->AddComponent<sl::RectTransform>();
        canvas = c->AddComponent<sl::Canvas>();
    }

    sl::RectTransform* Rect(sl::Transform& under, sl::Vec2 anchorMin, sl::Vec2 anchorMax,
                            sl::Vec2 pos, sl::Vec2 size) {
        auto* rt = scene.CreateObject("rect", &under)->AddComponent<sl::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->SetAnchoredPosition(pos);
        rt->sizeDelta = size;
        return rt;
    }
    static sl::Text* Label(sl::RectTransform& rt, const char* s) {
        auto* t = rt.gameObject().AddComponent<sl::Text>();
        t->text = s;
        t->fontSize = 40;
        return t;
    }

    std::vector<sl::OverlayVertex> Paint() {
        sl::OverlayBatch batch;
        painter.Paint(*canvas, batch);
        return batch.vertices();
    }
    // The quads of `text` as its own rectangle, laid out afresh, places them.
    std::vector<sl::Vec2> Expected(const sl::Text& text) {
        const auto* rt = text.gameObject().GetComponent<sl::RectTransform>();
        const sl::Rect r = rt->rect();
        const sl::Affine2 m = rt->LocalToCanvas();
        const float f = canvas->scaleFactor();
        std::vector<sl::GlyphQuad> glyphs;
        font.Layout(text.text, text.fontSize, text.align, r.width, glyphs);
        std::vector<sl::Vec2> out;
        const float ox = r.x, oy = r.y + r.height * 0.5f;
        for (const sl::GlyphQuad& g : glyphs) {
            out.push_back(m.Apply({ox + g.x0, oy + g.y0}) * f);
            out.push_back(m.Apply({ox + g.x0, oy + g.y1}) * f);
            out.push_back(m.Apply({ox + g.x1, oy + g.y1}) * f);
            out.push_back(m.Apply({ox + g.x1, oy + g.y0}) * f);
        }
        return out;
    }
    static void ExpectSame(const std::vector<sl::OverlayVertex>& got, size_t from,
                           const std::vector<sl::Vec2>& want, const char* what) {
        ASSERT_GE(got.size(), from + want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            // Bit for bit, as the screen must not change by a pixel.
            EXPECT_EQ(0, std::memcmp(&got[from + i].x, &want[i].x, sizeof(float))) << what << i;
            EXPECT_EQ(0, std::memcmp(&got[from + i].y, &want[i].y, sizeof(float))) << what << i;
        }
    }
};

TEST_F(CanvasPainterTest, WidgetsPlacedDownTheWalkLandWhereTheirOwnPlacementPutsThem) {
    sl::Transform& root = canvas->transform();
    // A stretched, scaled and tilted parent with a pivot off centre.
    sl::RectTransform* panel = Rect(root, {0.1f, 0.2f}, {0.9f, 0.6f}, {13, -7}, {-30, 10});
    panel->pivot = {0.3f, 0.7f};
    panel->transform().SetLocalScale({1.3f, 0.8f, 1});
    panel->transform().SetLocalEulerAngles({0, 0, 17});
    struct Case {
        const char* name;
        sl::Vec2 anchorMin, anchorMax, pos, size, scale;
        float tilt;
    };
    const Case cases[] = {
        {"point anchor, plain", {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 30}, {220, 70}, {1, 1}, 0},
        {"stretched across", {0, 0.5f}, {1, 0.5f}, {0, -40}, {-20, 60}, {0.7f, 0.7f}, 0},
        {"tilted back", {1, 0}, {1, 0}, {-50, 25}, {180, 50}, {1.1f, 0.9f}, -9},
        {"negative zero tilt", {0, 1}, {0, 1}, {40, -30}, {160, 60}, {1, 1}, -0.f},
    };
    std::vector<sl::Text*> texts;
    for (const Case& c : cases) {
        sl::RectTransform* rt = Rect(panel->transform(), c.anchorMin, c.anchorMax, c.pos, c.size);
        rt->transform().SetLocalScale({c.scale.x, c.scale.y, 1});
        rt->transform().SetLocalEulerAngles({0, 0, c.tilt});
        texts.push_back(Label(*rt, "+1.2"));
    }
    // Under an object with no rectangle, a widget has no parent rectangle: it is placed from
    // the canvas's origin.
    sl::GameObject* bare = scene.CreateObject("bare", &panel->transform());
    sl::RectTransform* loose =
        Rect(bare->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 500}, {200, 80});
    texts.push_back(Label(*loose, "LOOSE"));

    const std::vector<sl::OverlayVertex> got = Paint();
    size_t at = 0;
    const char* names[] = {"point anchor, plain", "stretched across", "tilted back",
                           "negative zero tilt", "under an object with no rectangle"};
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::vector<sl::Vec2> want = Expected(*texts[i]);
        ASSERT_FALSE(want.empty());
        ExpectSame(got, at, want, names[i]);
        at += want.size();
    }
    EXPECT_EQ(at, got.size());
}

TEST_F(CanvasPainterTest, KeptGlyphsFollowEveryChangeOfWhatTheyWereLaidOutFrom) {
    sl::RectTransform* rt = Rect(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 80});
    sl::Text* text = Label(*rt, "+1.2");
    // A second label of the same string at another size and width in the same frame: the two
    // must not share glyphs.
    sl::RectTransform* other =
        Rect(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {300, 80});
    sl::Text* twin = Label(*other, "+1.2");
    twin->fontSize = 64;
    twin->align = sl::TextAlign::Left;
    struct Change {
        const char* name;
        void (*apply)(sl::Text&, sl::RectTransform&);
    };
    const Change changes[] = {
        {"unchanged", [](sl::Text&, sl::RectTransform&) {}},
        {"string", [](sl::Text& t, sl::RectTransform&) { t.text = "+12.5"; }},
        {"string of the same length", [](sl::Text& t, sl::RectTransform&) { t.text = "+17.5"; }},
        {"size", [](sl::Text& t, sl::RectTransform&) { t.fontSize = 52; }},
        {"alignment", [](sl::Text& t, sl::RectTransform&) { t.align = sl::TextAlign::Right; }},
        {"box width", [](sl::Text&, sl::RectTransform& r) { r.sizeDelta.x = 260; }},
        {"two lines", [](sl::Text& t, sl::RectTransform&) { t.text = "+1\n.2"; }},
    };
    for (const Change& c : changes) {
        c.apply(*text, *rt);
        const std::vector<sl::OverlayVertex> got = Paint();
        const std::vector<sl::Vec2> want = Expected(*text);
        ExpectSame(got, 0, want, c.name);
        ExpectSame(got, want.size(), Expected(*twin), c.name);
    }
}

TEST_F(CanvasPainterTest, AFontLoadedAgainIsReadAfresh) {
    sl::RectTransform* rt = Rect(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 80});
    Label(*rt, "+1.2");
    const std::vector<sl::OverlayVertex> first = Paint();
    // Baked into an atlas with a region already taken, the glyphs sit elsewhere.
    sl::AtlasImage second(1024, 1024);
    sl::AtlasRegion taken;
    ASSERT_TRUE(second.Pack(300, 200, 0, taken));
    ASSERT_TRUE(font.Load(sl::DefaultFontPath(), second));
    const std::vector<sl::OverlayVertex> again = Paint();
    std::vector<sl::GlyphQuad> glyphs;
    font.Layout("+1.2", 40, sl::TextAlign::Center, 400, glyphs);
    ASSERT_EQ(again.size(), glyphs.size() * 4);
    ASSERT_EQ(first.size(), again.size());
    EXPECT_NE(first[0].u, again[0].u);
    EXPECT_EQ(again[0].u, glyphs[0].u0);
    EXPECT_EQ(again[0].v, glyphs[0].v0);
}

}  // namespace

TEST_F(CanvasPainterTest, OnlyAWidgetFlattenedToNothingIsLeftOut) {
    sl::RectTransform* rt = Rect(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 80});
    Label(*rt, "+1.2");
    struct Case {
        const char* name;
        sl::Vec3 scale;
        bool drawn;
    };
    const Case cases[] = {
        {"zero", {0, 0, 0}, false},
        {"flat across", {0, 1, 1}, false},
        {"flat upright", {1, 0, 1}, false},
        // Thin along one axis, yet its area is well above what the painter turns away.
        {"very thin", {1e-7f, 1, 1}, true},
        {"small", {1e-3f, 1e-3f, 1}, true},
    };
    for (const Case& c : cases) {
        rt->transform().SetLocalScale(c.scale);
        EXPECT_EQ(!Paint().empty(), c.drawn) << c.name;
    }
}
