// The renderer against a real GLES2 context: what lands in the framebuffer for boxes, spheres,
// canvas images and texts, and how few draw calls it takes. Skipped without a display.
#include "platform/render_gles/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render_gles/gl_window.h"
#include "platform/render_gles/render_fixture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using sl::Color;
using sl::Vec2;
using sl::Vec3;
using sltest::Luma;
using sltest::Px;
using sltest::Saturation;

class RenderTest : public sltest::RenderFixture {};

// A box's look comes from its material and the art the renderer was given: the palette for a box
// without a base colour, the face strip's cell by the texture offset, the tint and the blend.
TEST_F(RenderTest, BoxLookFollowsItsMaterialAndTheArt) {
    options_.art.boxPalette = [](float, Vec3) { return Color{0.1f, 0.2f, 0.9f, 1}; };
    options_.art.boxFaces.cells = 2;
    options_.art.boxFaces.offsetPerCell = 0.5f;
    options_.art.boxFaces.paint = [] {
        // Cell 1 is marked dark all over; cell 0 is clear.
        sl::AtlasImage img(sl::BoxFaceStrip::kCell * sl::BoxFaceStrip::kCells,
                           sl::BoxFaceStrip::kCell);
        for (int y = 0; y < sl::BoxFaceStrip::kCell; ++y) {
            for (int x = sl::BoxFaceStrip::kCell; x < 2 * sl::BoxFaceStrip::kCell; ++x)
                img.Set(x, y, 0, 0, 0, 1);
        }
        return img;
    };
    renderer_ = std::make_unique<sl::Renderer>(options_);
    ASSERT_TRUE(renderer_->Init());
    sl::Camera* cam = MakeCamera();
    const Vec3 at{1.2f, 0, 1.5f};
    sl::Material& m = MakeMesh(sl::MeshKind::Box, at, {2.4f, 0.5f, 2.4f})->material();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void(const Px&)> check;
    };
    const Case cases[] = {
        {"palette", [] {}, [](const Px& p) { EXPECT_GT(p[2], p[0] + 100); }},
        {"base colour",
         [&] {
             m.SetColor(sl::prop::kBaseColor, {0.9f, 0.8f, 0.1f, 1});
         },
         [](const Px& p) { EXPECT_GT(p[0], p[2] + 100); }},
        {"blended to the tint",
         [&] {
             m.SetColor(sl::prop::kColor, {0.2f, 0.9f, 0.3f, 1});
             m.SetFloat(sl::prop::kVertexColorAlpha, 1);
         },
         [](const Px& p) {
             EXPECT_GT(p[1], p[0] + 60);
             EXPECT_GT(p[1], p[2] + 40);
         }},
        {"marked cell",
         [&] {
             m.SetTextureOffset(sl::prop::kMainTex, {0.5f, 0});
         },
         [](const Px& p) { EXPECT_LT(Luma(p), 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m = sl::Material();
        c.change();
        Draw();
        c.check(PixelAt(*cam, at));
    }
}

TEST_F(RenderTest, SphereIsDrawnInItsColourWhereTheCameraSeesIt) {
    sl::Camera* cam = MakeCamera();
    const Vec3 at{-1.5f, 0, -2};
    MakeMesh(sl::MeshKind::Sphere, at, {1.2f, 1.2f, 1.2f})
        ->material()
        .SetColor(sl::prop::kColor, {0.2f, 0.4f, 1, 1});
    Draw();
    const Px p = PixelAt(*cam, at);
    EXPECT_GT(p[2], p[0] + 60);
    EXPECT_GT(p[2], p[1] + 30);
    EXPECT_EQ(renderer_->stats().spheres, 1);
}

TEST_F(RenderTest, GreyedOutButtonImageIsDarkerAndLessSaturated) {
    sl::Canvas* canvas = MakeCanvas();
    sl::RectTransform* rt = MakeWidget(&canvas->transform(), {540, 960}, {600, 400});
    auto* img = rt->gameObject().AddComponent<sl::Image>();
    img->sprite = "rounded";
    img->color = {0.2f, 0.8f, 0.3f, 1};
    img->material().SetFloat(sl::prop::kFactor, 0);
    Draw();
    const Px usable = PixelAt(*canvas, {540, 960});
    img->material().SetFloat(sl::prop::kFactor, 1);
    Draw();
    const Px greyed = PixelAt(*canvas, {540, 960});
    EXPECT_LT(Luma(greyed), Luma(usable) - 20);
    EXPECT_LT(Saturation(greyed), Saturation(usable) / 2);
}

TEST_F(RenderTest, ImageFillShowsOnlyTheFilledPart) {
    sl::Canvas* canvas = MakeCanvas();
    sl::RectTransform* rt = MakeWidget(&canvas->transform(), {540, 960}, {720, 720});
    auto* img = rt->gameObject().AddComponent<sl::Image>();
    img->sprite = "white";
    img->color = {1, 0, 0, 1};
    struct Probe {
        Vec2 at;  // fraction of the rectangle from its lower left
        bool filled;
    };
    struct Case {
        const char* name;
        sl::FillMethod method;
        float amount;
        bool clockwise;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"horizontal half",
         sl::FillMethod::Horizontal,
         0.5f,
         true,
         {{{0.25f, 0.5f}, true}, {{0.75f, 0.5f}, false}}},
        {"radial quarter",
         sl::FillMethod::Radial360,
         0.25f,
         true,
         {{{0.75f, 0.75f}, true}, {{0.25f, 0.75f}, false}, {{0.75f, 0.25f}, false}}},
        {"radial quarter anticlockwise",
         sl::FillMethod::Radial360,
         0.25f,
         false,
         {{{0.25f, 0.75f}, true}, {{0.75f, 0.75f}, false}}},
        {"radial three quarters",
         sl::FillMethod::Radial360,
         0.75f,
         true,
         {{{0.75f, 0.75f}, true},
          {{0.75f, 0.25f}, true},
          {{0.25f, 0.25f}, true},
          {{0.25f, 0.75f}, false}}},
        {"empty", sl::FillMethod::Horizontal, 0, true, {{{0.1f, 0.5f}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        img->fillClockwise = c.clockwise;
        Draw();
        for (const Probe& p : c.probes) {
            Px px = PixelAt(*canvas, {180 + 720 * p.at.x, 600 + 720 * p.at.y});
            EXPECT_EQ(px[0] > 200 && px[1] < 40, p.filled) << p.at.x << ", " << p.at.y;
        }
    }
}

TEST_F(RenderTest, CanvasGroupsMultiplyTheirAlpha) {
    sl::Canvas* canvas = MakeCanvas();
    sl::RectTransform* outer = MakeWidget(&canvas->transform(), {540, 960}, {800, 800});
    outer->gameObject().AddComponent<sl::CanvasGroup>()->alpha = 0.5f;
    sl::RectTransform* inner = MakeWidget(&outer->transform(), {400, 400}, {600, 600});
    inner->gameObject().AddComponent<sl::CanvasGroup>()->alpha = 0.5f;
    auto* img = inner->gameObject().AddComponent<sl::Image>();
    img->sprite = "white";
    img->color = {1, 1, 1, 1};
    Draw();
    const Px p = PixelAt(*canvas, {540, 960});
    // A quarter of white over the default navy clear colour.
    const double expected = 255 * 0.25 + 0.08 * 255 * 0.75;
    EXPECT_NEAR(p[0], expected, 6);
}

TEST_F(RenderTest, TextsDrawGlyphsOnCanvasAndField) {
    sl::Camera* cam = MakeCamera();
    sl::Canvas* canvas = MakeCanvas();
    sl::RectTransform* rt = MakeWidget(&canvas->transform(), {540, 1500}, {800, 300});
    auto* text = rt->gameObject().AddComponent<sl::Text>();
    text->text = "88";
    text->fontSize = 260;
    text->color = {1, 1, 0, 1};
    sl::GameObject* label = scene.CreateObject("Label");
    label->transform().SetPosition({0, 1, -2});
    label->transform().SetLocalScale({0.02f, 0.02f, 0.02f});
    auto* world = label->AddComponent<sl::Text>();
    world->text = "0";
    world->fontSize = 150;  // 3 world units
    world->color = {0, 1, 1, 1};
    Draw();
    ASSERT_TRUE(renderer_->fontLoaded());
    EXPECT_EQ(renderer_->stats().glyphs, 3);

    auto count = [&](int x0, int y0, int x1, int y1, auto match) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += match(sltest::GlWindow::Pixel(x, y));
        }
        return n;
    };
    auto yellow = [](const Px& p) { return p[0] > 200 && p[1] > 200 && p[2] < 80; };
    auto cyan = [](const Px& p) { return p[0] < 80 && p[1] > 200 && p[2] > 200; };
    Vec2 a = canvas->CanvasToScreen({140, 1350}), b = canvas->CanvasToScreen({940, 1650});
    const int ax = static_cast<int>(a.x), ay = static_cast<int>(a.y);
    const int bx = static_cast<int>(b.x), by = static_cast<int>(b.y);
    EXPECT_GT(count(ax, ay, bx, by, yellow), 100);
    Vec3 v = cam->WorldToViewportPoint({0, 1, -2});
    const int cx = static_cast<int>(v.x * static_cast<float>(W())),
              cy = static_cast<int>(v.y * static_cast<float>(H()));
    EXPECT_GT(count(cx - 30, cy - 30, cx + 30, cy + 30, cyan), 50);

    text->text.clear();
    Draw();
    EXPECT_EQ(count(ax, ay, bx, by, yellow), 0);
}

TEST_F(RenderTest, MissingFontIsReportedAndTextIsSkipped) {
    sl::LogCapture log;
    sl::RendererOptions o;
    o.fontPath = "/nonexistent/font.ttf";
    sl::Renderer r(o);
    ASSERT_TRUE(r.Init());
    EXPECT_FALSE(r.fontLoaded());
    EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
    sl::Canvas* canvas = MakeCanvas();
    MakeWidget(&canvas->transform(), {540, 960}, {400, 200})
        ->gameObject()
        .AddComponent<sl::Text>()
        ->text = "still fine";
    r.Draw(engine.scene(), W(), H());
    EXPECT_EQ(r.stats().glyphs, 0);
}

TEST_F(RenderTest, DrawCallsDoNotGrowWithTheScene) {
    MakeCamera();
    sl::Canvas* canvas = MakeCanvas();
    auto image = [&](float x) {
        MakeWidget(&canvas->transform(), {x, 200}, {40, 40})
            ->gameObject()
            .AddComponent<sl::Image>();
    };
    MakeMesh(sl::MeshKind::Box, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    MakeMesh(sl::MeshKind::Sphere, {0, 0, -3}, {0.3f, 0.3f, 0.3f});
    image(100);
    Draw();
    const int small = renderer_->stats().drawCalls;
    for (int i = 0; i < 200; ++i)
        MakeMesh(sl::MeshKind::Box, {-4 + 0.04f * static_cast<float>(i), 0, 2}, {0.3f, 0.5f, 0.3f});
    for (int i = 0; i < 300; ++i)
        MakeMesh(sl::MeshKind::Sphere, {-4 + 0.03f * static_cast<float>(i), 0, -2},
                 {0.2f, 0.2f, 0.2f});
    for (int i = 0; i < 20; ++i)
        image(100 + 40.f * static_cast<float>(i));
    Draw();
    EXPECT_EQ(renderer_->stats().boxes, 201);
    EXPECT_EQ(renderer_->stats().spheres, 301);
    EXPECT_EQ(renderer_->stats().drawCalls, small);
    EXPECT_LE(small, 4);
}

// Inactive objects and switched-off components stay off the screen.
TEST_F(RenderTest, InactiveObjectsAreNotDrawn) {
    MakeCamera();
    sl::MeshRenderer* on = MakeMesh(sl::MeshKind::Box, {0, 0, 0}, {1, 1, 1});
    sl::MeshRenderer* off = MakeMesh(sl::MeshKind::Box, {2, 0, 0}, {1, 1, 1});
    sl::MeshRenderer* disabled = MakeMesh(sl::MeshKind::Sphere, {-2, 0, 0}, {1, 1, 1});
    off->gameObject().SetActive(false);
    disabled->SetEnabled(false);
    Draw();
    EXPECT_EQ(renderer_->stats().boxes, 1);
    EXPECT_EQ(renderer_->stats().spheres, 0);
    (void)on;
}

// The renderer keeps what it found in the tree between frames; each change of the tree, inside
// a kept root or beside it, shows in the next frame, and a frame without one walks nothing.
TEST_F(RenderTest, KeptDrawListFollowsEveryChangeOfTheTree) {
    sl::Camera* cam = MakeCamera();
    sl::GameObject* fleet = scene.CreateObject("Fleet");
    std::vector<sl::MeshRenderer*> balls;
    for (int i = 0; i < 100; ++i) {
        sl::GameObject* b = scene.CreateObject("Ball", &fleet->transform());
        b->transform().SetPosition({-3 + 0.06f * static_cast<float>(i), 0, -4});
        b->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        balls.push_back(b->AddComponent<sl::MeshRenderer>(sl::MeshKind::Sphere));
        balls.back()->material().SetColor(sl::prop::kColor, {0, 1, 0, 1});
    }
    Draw();
    ASSERT_TRUE(renderer_->stats().walked);
    ASSERT_EQ(renderer_->stats().spheres, 100);
    struct Step {
        const char* name;
        std::function<void()> change;
        bool walked;
        int spheres, boxes;
    };
    const Step steps[] = {
        {"nothing changes", [] {}, false, 100, 0},
        {"a ball moves",
         [&] {
             balls[0]->transform().SetPosition({0, 0, 2});
         },
         false, 100, 0},
        {"a box is made beside the fleet",
         [&] {
             MakeMesh(sl::MeshKind::Box, {3, 0, 3}, {0.5f, 0.5f, 0.5f});
         },
         true, 100, 1},
        {"a ball joins the fleet",
         [&] {
             sl::GameObject* b = scene.CreateObject("Ball", &fleet->transform());
             b->AddComponent<sl::MeshRenderer>(sl::MeshKind::Sphere);
         },
         true, 101, 1},
        {"a ball is switched off", [&] { balls[1]->gameObject().SetActive(false); }, true, 100, 1},
        {"a ball's mesh is switched off", [&] { balls[2]->SetEnabled(false); }, true, 99, 1},
        {"a ball is removed",
         [&] {
             scene.Destroy(&balls[3]->gameObject());
             scene.ProcessDestroys();
         },
         true, 98, 1},
        {"the fleet is switched off", [&] { fleet->SetActive(false); }, true, 0, 1},
        {"the fleet is switched on", [&] { fleet->SetActive(true); }, true, 98, 1},
        {"a ball leaves the fleet", [&] { balls[4]->transform().SetParent(nullptr); }, true, 98, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Draw();
        EXPECT_EQ(renderer_->stats().walked, step.walked);
        EXPECT_EQ(renderer_->stats().spheres, step.spheres);
        EXPECT_EQ(renderer_->stats().boxes, step.boxes);
    }
    // The moved ball is drawn where it went, from the kept list.
    const Px moved = PixelAt(*cam, {0, 0, 2});
    EXPECT_GT(moved[1], 120);
    EXPECT_LT(moved[0], 80);
    // So is a new colour, written or copied in with another material.
    balls[0]->material().SetColor(sl::prop::kColor, {1, 0, 0, 1});
    Draw();
    EXPECT_FALSE(renderer_->stats().walked);
    const Px red = PixelAt(*cam, {0, 0, 2});
    EXPECT_GT(red[0], 120);
    EXPECT_LT(red[1], 80);
    sl::Material blue;
    blue.SetColor(sl::prop::kColor, {0, 0, 1, 1});
    balls[0]->material() = blue;
    Draw();
    const Px copied = PixelAt(*cam, {0, 0, 2});
    EXPECT_GT(copied[2], 120);
    EXPECT_LT(copied[0], 80);
}

// Spheres are drawn from what the kept list holds of them: their parents, scaled and moved, and
// their colours by material version, which balls copied from one material share while others
// alternate with them. Each stands after the list is walked again and after a ball moves to
// another parent.
TEST_F(RenderTest, SpheresFollowTheirParentsAndLooksThroughTheKeptList) {
    sl::Camera* cam = MakeCamera();
    sl::GameObject* left = scene.CreateObject("Left");
    left->transform().SetPosition({-2, 0, 0});
    left->transform().SetLocalScale({2, 2, 2});
    sl::GameObject* right = scene.CreateObject("Right");
    right->transform().SetPosition({2, 0, 0});
    sl::Material red, green;
    red.SetColor(sl::prop::kColor, {1, 0, 0, 1});
    green.SetColor(sl::prop::kColor, {0, 1, 0, 1});
    // Red, green, red (a copy), green (a copy) along z under the doubling parent.
    std::vector<sl::GameObject*> balls;
    for (int i = 0; i < 4; ++i) {
        sl::GameObject* b = scene.CreateObject("Ball", &left->transform());
        b->transform().SetLocalPosition({0, 0, -1.5f + static_cast<float>(i)});
        b->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
        b->AddComponent<sl::MeshRenderer>(sl::MeshKind::Sphere)->material() = i % 2 ? green : red;
        balls.push_back(b);
    }
    auto expectColours = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int i = 0; i < 4; ++i) {
            const Px p = PixelAt(*cam, {-2, 0, 2 * (-1.5f + static_cast<float>(i))});
            const size_t on = i % 2 ? 1 : 0, off = 1 - on;
            EXPECT_GT(p[on], p[off] + 80) << "ball " << i;
        }
    };
    Draw();
    EXPECT_EQ(renderer_->stats().spheres, 4);
    expectColours("first frame");
    // A new object under the parent walks the list again.
    scene.CreateObject("Marker", &left->transform());
    Draw();
    ASSERT_TRUE(renderer_->stats().walked);
    expectColours("after the walk");
    // The parent's scale reaches the radius: 0.4 doubled covers 0.35 beside the centre.
    const Px edge = PixelAt(*cam, {-2 + 0.35f, 0, -3});
    EXPECT_GT(edge[0], 80);
    // A ball moved to the other parent, keeping its local place, is drawn there.
    balls[3]->transform().SetParent(&right->transform(), false);
    Draw();
    const Px moved = PixelAt(*cam, {2, 0, 1.5f});
    EXPECT_GT(moved[1], moved[0] + 80);
    const Px left3 = PixelAt(*cam, {-2, 0, 3});
    EXPECT_LT(left3[1], 80);
}

TEST_F(RenderTest, ParticleBurstsDrawTheirLiveParticles) {
    sl::Camera* cam = MakeCamera();
    sl::GameObject* o = scene.CreateObject("Burst");
    o->transform().SetPosition({0, 0.5f, 0});
    sl::ParticleSettings squares;
    squares.shape = sl::ParticleShape::Square;
    squares.count = 8;
    squares.speedMin = squares.speedMax = 0.5f;
    squares.sizeMin = squares.sizeMax = 0.6f;
    squares.spreadDegrees = 360;
    squares.lifetime = 5;
    squares.color = squares.endColor = {1, 0, 1, 1};
    o->AddComponent<sl::ParticleBurst>(squares);
    engine.RunFrame(1.0 / 60.0);  // the burst starts and makes its particles
    Draw();
    EXPECT_EQ(renderer_->stats().particles, 8);
    const Px p = PixelAt(*cam, {0, 0.5f, 0});
    EXPECT_GT(p[0], 180);
    EXPECT_LT(p[1], 80);
    EXPECT_GT(p[2], 180);
}

TEST_F(RenderTest, ScreenshotIsWrittenTopRowFirst) {
    sl::Canvas* canvas = MakeCanvas();
    auto band = [&](float y, Color c) {
        auto* img = MakeWidget(&canvas->transform(), {540, y}, {1080, 200})
                        ->gameObject()
                        .AddComponent<sl::Image>();
        img->sprite = "white";
        img->color = c;
    };
    band(1820, {1, 0, 0, 1});  // top
    band(100, {0, 0, 1, 1});   // bottom
    Draw();
    const std::string path =
        (std::filesystem::temp_directory_path() / "shatterloop_render_test.png").string();
    ASSERT_TRUE(renderer_->SaveScreenshot(path, W(), H()));
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, W());
    EXPECT_EQ(h, H());
    const auto width = static_cast<size_t>(w), mid = width / 2;
    const unsigned char* top = png + (2 * width + mid) * 4;
    const unsigned char* bottom = png + (static_cast<size_t>(h - 3) * width + mid) * 4;
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 50);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 50);
    EXPECT_EQ(top[3], 255);
    stbi_image_free(png);
    std::filesystem::remove(path);
}

// Beyond 16384 quads the 16-bit path splits a draw of vertices; every ball must still arrive,
// drawn as instances or as vertices.
struct IndexWidthCase {
    bool wide, instancing;
};

class IndexWidthTest : public RenderTest, public ::testing::WithParamInterface<IndexWidthCase> {
  protected:
    void SetUp() override {
        options_.allow32BitIndices = GetParam().wide;
        options_.allowInstancing = GetParam().instancing;
        RenderTest::SetUp();
    }
};

TEST_P(IndexWidthTest, EverySphereOfAHugeBatchIsDrawn) {
    sl::Camera* cam = MakeCamera();
    // 9000 balls are 18000 quads with their shadows; only the first and the last are on screen,
    // one in each chunk of the 16-bit path. The second frame starts from the first chunk again
    // after the last frame ended on the second.
    const Vec3 firstAt{-1, 0, -1}, lastAt{1, 0, 1};
    MakeMesh(sl::MeshKind::Sphere, firstAt, {1, 1, 1})
        ->material()
        .SetColor(sl::prop::kColor, {0.1f, 1, 0.1f, 1});
    for (int i = 0; i < 8998; ++i)
        MakeMesh(sl::MeshKind::Sphere, {100, 0, 100}, {0.2f, 0.2f, 0.2f});
    MakeMesh(sl::MeshKind::Sphere, lastAt, {1, 1, 1})
        ->material()
        .SetColor(sl::prop::kColor, {1, 0.1f, 0.1f, 1});
    for (int frame = 0; frame < 2; ++frame) {
        Draw();
        const Px first = PixelAt(*cam, firstAt), last = PixelAt(*cam, lastAt);
        EXPECT_GT(first[1], first[0] + 60) << "frame " << frame;
        EXPECT_GT(last[0], last[1] + 60) << "frame " << frame;
        EXPECT_EQ(renderer_->stats().spheres, 9000);
    }
}

// Spheres go out as instances where the context offers them and as four vertices a quad where
// not; each batch's attributes are kept in a vertex array object of its own where the context
// offers those and set up every pass where not (both forced off here by the switches).
// Overlapping spheres of several sizes and colours, with their shadows over other spheres, a box,
// a label on the field and a canvas image must come out pixel for pixel the same every way, in
// the second frame too, when the kept set-ups are used again.
TEST_F(RenderTest, EveryWayOfFeedingTheAttributesDrawsTheSamePixels) {
    MakeCamera();
    for (int i = 0; i < 40; ++i) {
        const float f = static_cast<float>(i);
        const float size = 0.3f + 0.05f * static_cast<float>(i % 7);
        MakeMesh(sl::MeshKind::Sphere,
                 {-3.f + 0.15f * f, 0.1f * static_cast<float>(i % 3),
                  -2.f + 0.37f * static_cast<float>((i * 7) % 11)},
                 {size, size, size})
            ->material()
            .SetColor(sl::prop::kColor,
                      {0.2f + 0.02f * f, 1.f - 0.02f * f, static_cast<float>(i % 2), 1});
    }
    MakeMesh(sl::MeshKind::Box, {1.5f, 0, 3}, {1.2f, 0.5f, 0.8f});
    sl::GameObject* label = scene.CreateObject("Label");
    label->transform().SetPosition({-2, 0.5f, 3.5f});
    label->AddComponent<sl::Text>()->text = "42";
    sl::Canvas* canvas = MakeCanvas();
    MakeWidget(&canvas->transform(), {20, 20}, {40, 40})->gameObject().AddComponent<sl::Image>();

    struct Way {
        bool instancing, vertexArrays;
    };
    const Way ways[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    std::vector<unsigned char> first;
    for (const Way& way : ways) {
        sl::RendererOptions options = options_;
        options.allowInstancing = way.instancing;
        options.allowVertexArrays = way.vertexArrays;
        sl::Renderer renderer(options);
        ASSERT_TRUE(renderer.Init());
        for (int frame = 0; frame < 2; ++frame) {
            renderer.Draw(engine.scene(), W(), H());
            const std::string where = "instancing " + std::to_string(way.instancing) +
                                      ", vertex arrays " + std::to_string(way.vertexArrays) +
                                      ", frame " + std::to_string(frame);
            if (!way.instancing) {
                EXPECT_FALSE(renderer.stats().instancedSpheres) << where;
            }
            if (!way.vertexArrays) {
                EXPECT_FALSE(renderer.stats().vertexArrays) << where;
            }
            EXPECT_GT(renderer.stats().glyphs, 0) << where;
            std::vector<unsigned char> px(static_cast<size_t>(W() * H() * 4));
            glReadPixels(0, 0, W(), H(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            if (first.empty()) {
                first = px;
                continue;
            }
            ASSERT_EQ(px.size(), first.size());
            size_t differing = 0;
            for (size_t i = 0; i < px.size(); ++i)
                differing += px[i] != first[i];
            EXPECT_EQ(differing, 0u) << where;
        }
        std::printf("instancing %s, vertex arrays %s\n",
                    renderer.stats().instancedSpheres ? "used" : "not used",
                    renderer.stats().vertexArrays ? "used" : "not used");
    }
    // The scene is on screen, so the comparison compares something.
    size_t lit = 0;
    for (size_t i = 0; i < first.size(); i += 4)
        lit += first[i + 1] > 120;
    EXPECT_GT(lit, 500u);
}

INSTANTIATE_TEST_SUITE_P(Indices, IndexWidthTest,
                         ::testing::Values(IndexWidthCase{true, true}, IndexWidthCase{false, true},
                                           IndexWidthCase{true, false},
                                           IndexWidthCase{false, false}),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.wide ? "Wide" : "Short") +
                                    (testInfo.param.instancing ? "Instances" : "Vertices");
                         });

}  // namespace
