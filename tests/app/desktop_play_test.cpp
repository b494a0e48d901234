// Real play in a window: a press on the Add button, as the window's mouse handler queues it,
// buys a ball and the drawn frame shows the field and the HUD.
#include <gtest/gtest.h>

#include "art/game_art.h"
#include "core/game_controller.h"
#include "level_scene_fixture.h"
#include "platform/backend/desktop_host.h"
#include "platform/render_gles/gl_window.h"
#include "playfield/balls_controller.h"

using namespace sltest;

class DesktopPlayTest : public LevelSceneTest {};

TEST_F(DesktopPlayTest, PressingAddInTheWindowBuysABall) {
    {
        sltest::GlWindow probe(8, 8);
        if (!probe.ok()) GTEST_SKIP() << "no display with OpenGL ES 2.0 through EGL";
    }
    engine.SetSceneList(MakeSceneList(levels, MakeGameClips(), {}));
    engine.LoadScene(0);
    int pressFrame = 0;
    sl::Vec2 at;
    // Queued the way the host's mouse callback queues a left button press and release.
    auto* probe = engine.scene().CreateObject("Presser")->AddComponent<sltest::Probe>();
    probe->onUpdate = [&](sltest::Probe& p) {
        sl::RectTransform* rt =
            MainCanvas::Instance()->AddButton->gameObject().GetComponent<sl::RectTransform>();
        sl::Vec2 c[4];
        rt->GetWorldCorners(c);
        at = rt->canvas()->CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        if (p.updates == 5) {
            engine.input().QueuePointerDown(at);
            pressFrame = p.updates;
        }
        if (p.updates == 6) engine.input().QueuePointerUp(at);
    };
    sl::DesktopOptions o;
    o.seconds = 1;
    o.art = MakeGameArt();
    int rc = sl::RunDesktop(engine, o);
    if (rc == sl::kNoDisplayExitCode) GTEST_SKIP() << "no usable display";
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(pressFrame, 5);
    GameController* gc = GameController::Instance();
    EXPECT_EQ(gc->AddIncrementSystem->GetLevel(), 1);
    EXPECT_DOUBLE_EQ(gc->MoneyTotalIncome, 34 - 25 + gc->CollectedMoney);
    EXPECT_EQ(BallsController::Instance()->BallsInPlay(), 1);
    EXPECT_EQ(engine.input().buttonClicks(), 1);
}
