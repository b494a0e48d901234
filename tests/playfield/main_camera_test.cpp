// The camera's two glides to fixed world positions.
#include "playfield/main_camera.h"

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "test_support.h"

using namespace sltest;

// Moves a plain object carrying MainCamera to each of its two destinations and checks its position
// halfway through and after the end.
class MainCameraTest : public EngineTest {};

TEST_F(MainCameraTest, EachMoveGlidesToItsPointInHalfASecondEasingInAndOut) {
    struct Case {
        const char* move;
        sl::Vec3 from, halfway, to;
    };
    // The last case starts at its destination, so it must stay there throughout.
    for (const Case& c : {Case{"coffee", {3, 0, 0}, {1.5f, 0, 0}, {0, 0, 0}},
                          Case{"tea", {0, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}},
                          Case{"coffee", {3, 4, -2}, {1.5f, 2, -1}, {0, 0, 0}},
                          Case{"tea", {3, 0, 0}, {3, 0, 0}, {3, 0, 0}}}) {
        sl::GameObject* cam = scene.CreateObject("Camera");
        cam->transform().SetPosition(c.from);
        cam->transform().SetLocalEulerAngles({90, 0, 0});
        auto* mc = cam->AddComponent<MainCamera>();
        if (std::string(c.move) == "tea")
            mc->MoveToTeaMachine();
        else
            mc->MoveToCoffeeMachine();
        // Two frames of 0.125 s reach the middle of the half second, where the easing has covered
        // half the way: from (3, 4, -2) to the origin that is (1.5, 2, -1). Three more pass the
        // end.
        Frames(2, 0.125);
        EXPECT_TRUE(NearVec(cam->transform().position(), c.halfway)) << c.move;
        Frames(3, 0.125);
        EXPECT_TRUE(NearVec(cam->transform().position(), c.to)) << c.move;
        EXPECT_TRUE(NearVec(cam->transform().localEulerAngles(), {90, 0, 0})) << c.move;
        scene.Destroy(cam);
        Frames(1);
    }
}
