// The widget tests' fixture: a headless engine with a stepped clock, plus builders for a HUD
// canvas, cameras and widget rectangles. Holds no widget logic of its own.
#pragma once

#include <string>

#include "hud/main_canvas.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "playfield/main_camera.h"
#include "test_support.h"

namespace widgettest {

// The camera below sits at the origin and looks along +z with the default orthographic size
// on the default 1080 x 1920 screen: half the view is 8.5 units high and 8.5 x 0.5625 wide.
constexpr float kHalfHeight = 8.5f;
constexpr float kHalfWidth = 8.5f * 1080.f / 1920.f;

class WidgetTest : public sltest::EngineTest {
  protected:
    // Keeps the singletons' and widgets' log lines out of the test output, and readable.
    sl::LogCapture logLines;

    sl::RectTransform* NewRect(const std::string& name, sl::GameObject* parent, sl::Vec2 size,
                               sl::Vec2 anchor = {0, 0}, sl::Vec2 pivot = {0.5f, 0.5f}) {
        sl::GameObject* o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
        auto* rt = o->AddComponent<sl::RectTransform>();
        rt->SetAnchor(anchor);
        rt->pivot = pivot;
        rt->sizeDelta = size;
        return rt;
    }

    // The HUD canvas as the level scene has it: a rectangle fitted to the screen, the canvas
    // and the MainCanvas singleton.
    MainCanvas* NewMainCanvas() {
        sl::GameObject* o = scene.CreateObject("MainCanvas");
        o->AddComponent<sl::RectTransform>();
        o->AddComponent<sl::Canvas>();
        return o->AddComponent<MainCanvas>();
    }

    // An orthographic camera at `position` looking along +z; `main` makes it the scene's
    // main camera.
    sl::Camera* NewCamera(bool main, sl::Vec3 position = {0, 0, 0}) {
        sl::GameObject* o = scene.CreateObject(main ? "Main Camera" : "Camera");
        o->transform().SetPosition(position);
        auto* camera = o->AddComponent<sl::Camera>();
        if (main) o->AddComponent<MainCamera>();
        return camera;
    }
};

// Canvas units of a world point seen by a camera at `cameraPosition` (see NewCamera), on the
// default screen and canvas.
inline sl::Vec2 ExpectedCanvasPoint(sl::Vec3 world, sl::Vec3 cameraPosition = {0, 0, 0}) {
    float vx = 0.5f + (world.x - cameraPosition.x) / (2 * kHalfWidth);
    float vy = 0.5f + (world.y - cameraPosition.y) / (2 * kHalfHeight);
    return {vx * 1080.f, vy * 1920.f};
}

}  // namespace widgettest
