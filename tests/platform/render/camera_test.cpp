// Tests for the camera's projection: a projection asked for again after anything it depends on
// has changed (the camera or its parent moved or turned, its lens or the screen changed) gives
// what the camera's matrices give now, never the last frame's. (The clip planes change only the
// depth, which a viewport point leaves out.)
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

namespace sl {
namespace {

// The projection as the camera's own matrices give it, made afresh.
Vec3 Fresh(const Camera& cam, Vec3 world) {
    const Vec3 view = cam.ViewMatrix().TransformPoint(world);
    float w = 1;
    Vec3 clip = cam.ProjectionMatrix().TransformPointW(view, w);
    if (w != 0) clip = clip * (1.f / w);
    return {clip.x * 0.5f + 0.5f, clip.y * 0.5f + 0.5f, -view.z};
}

TEST(CameraTest, ProjectionFollowsEveryChangeItDependsOn) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.screen().width = 1080;
    scene.screen().height = 1920;
    GameObject* rig = scene.CreateObject("Rig");
    GameObject* o = scene.CreateObject("Camera", &rig->transform());
    auto* cam = o->AddComponent<Camera>();
    o->transform().SetLocalPosition({0, 10, -3});
    o->transform().SetLocalEulerAngles({70, 0, 0});
    const Vec3 world{1.5f, 0.2f, 2.f};

    const struct {
        const char* change;
        std::function<void()> apply;
    } kCases[] = {
        {"nothing", [] {}},
        {"moved",
         [&] {
             o->transform().SetLocalPosition({0.5f, 10, -3});
         }},
        {"turned",
         [&] {
             o->transform().SetLocalEulerAngles({60, 5, 0});
         }},
        {"parent moved",
         [&] {
             rig->transform().SetLocalPosition({0, 0, 1});
         }},
        {"zoomed", [&] { cam->orthographicSize = 6; }},
        {"screen turned", [&] { std::swap(scene.screen().width, scene.screen().height); }},
        {"screen narrowed", [&] { scene.screen().width -= 120; }},
        {"perspective", [&] { cam->orthographic = false; }},
        {"field of view", [&] { cam->fieldOfView = 40; }},
    };
    EXPECT_EQ(cam->WorldToViewportPoint(world), Fresh(*cam, world));
    for (const auto& c : kCases) {
        const Vec3 before = cam->WorldToViewportPoint(world);
        c.apply();
        const Vec3 after = cam->WorldToViewportPoint(world);
        EXPECT_EQ(after, Fresh(*cam, world)) << c.change;
        if (std::string(c.change) != "nothing") {
            EXPECT_NE(after, before) << c.change;
        }
    }
    engine.Shutdown();
}

}  // namespace
}  // namespace sl
