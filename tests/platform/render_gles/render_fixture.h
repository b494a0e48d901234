// The fixture of the tests that draw for real: a hidden window, a renderer and a scene, with
// helpers that place meshes, canvases and widgets and read the framebuffer back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render_gles/gl_window.h"
#include "platform/render_gles/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace sltest {

using Px = std::array<int, 4>;
using sl::Vec2;
using sl::Vec3;

inline int Luma(const Px& p) {
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}
inline int Saturation(const Px& p) {
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}

// A GLES2 window shared by a suite's tests, a renderer made from `options_` for each test (set
// them before SetUp runs), and the scene it draws with helpers that place things and read
// pixels back.
class RenderFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { window_ = new GlWindow(180, 320); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        if (!window_->ok()) GTEST_SKIP() << "no display with OpenGL ES 2.0 through EGL";
        renderer_ = std::make_unique<sl::Renderer>(options_);
        ASSERT_TRUE(renderer_->Init());
        engine.screen() = {window_->width(), window_->height()};
    }
    void TearDown() override {
        engine.Shutdown();
        renderer_.reset();
    }

    int W() const { return window_->width(); }
    int H() const { return window_->height(); }
    void Draw() { renderer_->Draw(engine.scene(), W(), H()); }

    sl::Camera* MakeCamera() {
        sl::GameObject* o = scene.CreateObject("Camera");
        o->transform().SetPosition({0, 20, 0});
        o->transform().SetLocalEulerAngles({90, 0, 0});
        auto* cam = o->AddComponent<sl::Camera>();
        cam->orthographicSize = 5;
        return cam;
    }
    sl::MeshRenderer* MakeMesh(sl::MeshKind kind, Vec3 pos, Vec3 scale) {
        sl::GameObject* o = scene.CreateObject(kind == sl::MeshKind::Box ? "Box" : "Sphere");
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(scale);
        return o->AddComponent<sl::MeshRenderer>(kind);
    }
    sl::Canvas* MakeCanvas() {
        sl::GameObject* o = scene.CreateObject("Canvas");
        return o->AddComponent<sl::Canvas>();
    }
    // A widget anchored at the canvas's lower left, `pos` and `size` in canvas units.
    sl::RectTransform* MakeWidget(sl::Transform* parent, Vec2 pos, Vec2 size) {
        sl::GameObject* o = scene.CreateObject("Widget", parent);
        auto* rt = o->AddComponent<sl::RectTransform>();
        rt->SetAnchor({0, 0});
        rt->SetAnchoredPosition(pos);
        rt->sizeDelta = size;
        return rt;
    }
    // Framebuffer pixel of a world point, through the camera.
    Px PixelAt(const sl::Camera& cam, Vec3 world) const {
        Vec3 v = cam.WorldToViewportPoint(world);
        return GlWindow::Pixel(static_cast<int>(v.x * static_cast<float>(W())),
                               static_cast<int>(v.y * static_cast<float>(H())));
    }
    // Framebuffer pixel of a canvas point.
    Px PixelAt(const sl::Canvas& canvas, Vec2 p) const {
        Vec2 s = canvas.CanvasToScreen(p);
        return GlWindow::Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // Mean luma over a square of `half` pixels around a world point.
    double MeanLuma(const sl::Camera& cam, Vec3 world, int half) const {
        Vec3 v = cam.WorldToViewportPoint(world);
        int cx = static_cast<int>(v.x * static_cast<float>(W())),
            cy = static_cast<int>(v.y * static_cast<float>(H()));
        double sum = 0;
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                sum += Luma(GlWindow::Pixel(x, y));
                ++n;
            }
        }
        return sum / n;
    }

    static inline GlWindow* window_ = nullptr;
    sl::RendererOptions options_;
    std::unique_ptr<sl::Renderer> renderer_;
    sl::Engine engine;
    sl::Scene& scene = engine.scene();
};

}  // namespace sltest
