// Whole-game paths through a built level scene: one brick contact to the money readout, one
// purchase on the screen, a restart on the same save file, a long autoplayed run.
#include "core/number_format.h"
#include "game_fixture.h"
#include "platform/render/camera.h"
#include "platform/store/temp_dir.h"

using namespace sltest;

namespace {

// Adds two helpers to the scene fixture: the levels read from the asset folder, and the projection
// that lets a label on the canvas be compared with a ball on the field.
class LevelSceneTest : public GameSceneTest {
  protected:
    // A failed load marks the test as failed with the loader's message but does not stop it; the
    // caller then gets an empty list.
    std::vector<LevelData> Shipped() {
        std::string error;
        auto levels = LoadLevelList(SHATTERLOOP_ASSET_DIR "/levels", error);
        EXPECT_TRUE(levels) << error;
        return levels ? *levels : std::vector<LevelData>{};
    }
    // The camera gives the point as fractions of the view, so scaling by the canvas size puts it
    // in canvas units: (0.5, 0.5) becomes the middle of the canvas.
    sl::Vec2 CanvasPointOf(sl::Vec3 world) {
        auto* cam = scene.FindObject("Main Camera")->GetComponent<sl::Camera>();
        sl::Vec3 v = cam->WorldToViewportPoint(world);
        sl::Vec2 size = canvas().CanvasSize();
        return {v.x * size.x, v.y * size.y};
    }
};

}  // namespace

TEST_F(LevelSceneTest, OneBrickContactRunsFromThePhysicsStepToTheMoneyReadout) {
    struct Case {
        int hitPoints;
        bool breaks;
    };
    // A brick with 2 hit points survives the contact with 1 left, and a brick with 1 breaks. Each
    // case starts from its own fresh save and scene, so the counts and the money do not carry
    // over.
    for (const Case& c : {Case{2, false}, Case{1, true}}) {
        // Just short of every price, so the credit visibly switches the buttons on.
        FreshStart(TestLevel({RowShape("Row", 5, c.hitPoints)}),
                   [](sl::KeyValueStore& save) { save.SetFloat("MoneyTotalIncome", 99.5f); });
        // The hit and break sounds stay silent for the first 0.1 s after a scene loads, so the
        // contact has to come later than that for the sound count to hold.
        RunSeconds(0.5);
        ASSERT_FALSE(canvas().AddButton->GetButtonComp()->enabled());
        fleet().CreateNewBall();
        Ball& ball = *BallsInPlay().back();
        // A new ball draws its random start direction in its first frame. Aiming it before that
        // frame would be undone by the draw.
        Frames(1);
        Brick& target = *CurrentBricks().at(2);
        // The handle goes empty when the brick is destroyed, whereas the plain reference would
        // dangle. That is why `target` is read again only where the brick survived.
        sl::Ref<Brick> targetRef(&target);
        const sl::Vec3 at = target.transform().position();
        // The ball keeps its own height and starts 1.5 short of the brick on the same x, flying
        // straight along z, so the expected bounce is an exact reversal to (0, 0, -1).
        ball.SetPosition({at.x, ball.transform().position().y, at.z - 1.5f});
        ball.SetMoveDir({0, 0, 1});
        const int sounds = SoundsStarted();
        const std::string row = c.breaks ? "breaking" : "surviving";

        // A broken brick is removed at the end of its frame, so only the handle tells of it.
        int frames = 0;
        // Stops on the contact frame itself, when the brick is gone or its hit count has changed.
        // The handle is tested first, so a destroyed brick is not read. The limit of 120 frames
        // turns a miss into a failed assertion below instead of an endless loop.
        while (targetRef && targetRef->HitCount == c.hitPoints && frames++ < 120)
            Frames(1);
        if (c.breaks) {
            ASSERT_FALSE(targetRef) << row;
        } else {
            ASSERT_TRUE(targetRef) << row;
            ASSERT_EQ(target.HitCount, c.hitPoints - 1) << row;
        }

        // The contact frame: damage, look, effects, sound, the label, the bounce; no money yet.
        EXPECT_TRUE(NearVec(ball.MoveDir(), {0, 0, -1})) << row;
        EXPECT_EQ(ball.GetPenetrationUsedCount(), 0) << row;
        EXPECT_EQ(RootsNamed("VFX_BrickShutter"), 1) << row;
        EXPECT_EQ(RootsNamed("VFX_BrickDestruction"), c.breaks ? 1 : 0) << row;
        EXPECT_EQ(SoundsStarted() - sounds, c.breaks ? 2 : 1) << "hit, and break, " << row;
        auto labels = PlayUiChildren("IncomeText");
        ASSERT_EQ(labels.size(), 1u) << row;
        EXPECT_EQ(labels[0]->GetComponentInChildren<sl::Text>()->text, "+1.0") << row;
        // It starts over the ball and has risen for one frame since.
        const sl::Vec2 label = labels[0]->GetComponent<sl::RectTransform>()->anchoredPosition();
        // The ball's position is read after the contact frame, so the label is allowed up to 20
        // canvas units of rise above it, but no drop below.
        const sl::Vec2 contact = CanvasPointOf(ball.transform().position());
        EXPECT_NEAR(label.x, contact.x, 0.5f) << row;
        EXPECT_GE(label.y, contact.y) << row;
        EXPECT_LE(label.y, contact.y + 20) << row;
        if (c.breaks) {
            // One brick of the five in the row is 20 %, and four are left.
            EXPECT_EQ(canvas().PercentageCountText->text, "20.0 %") << row;
            EXPECT_EQ(CurrentBricks().size(), 4u) << row;
        } else {
            EXPECT_EQ(target.NumberText->text, "1") << row;
            const sl::Color look = target.Renderer->material().GetColor(sl::prop::kColor);
            EXPECT_NEAR(look.g, 0.9f, 1e-5f) << row;
            EXPECT_FLOAT_EQ(look.r, 1) << row;
            EXPECT_EQ(canvas().PercentageCountText->text, "0.0 %") << row;
        }
        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 99.5f) << row;

        // 0.41 s later the credit lands: money, save, readout and every button.
        RunSeconds(0.45);
        // 99.5 from the save plus the 1 announced by the label. Both are exact in binary, so the
        // float in the store and the double in memory agree.
        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 100.5f) << row;
        EXPECT_DOUBLE_EQ(gc().CollectedMoney, 1) << row;
        EXPECT_FLOAT_EQ(engine.store().GetFloat("MoneyTotalIncome"), 100.5f) << row;
        // The readout leaves out the half that the money and the save keep: 100.5 shows as 100.
        EXPECT_EQ(canvas().MoneyText->text, "100") << row;
        for (UpgradeButton* b :
             {canvas().AddButton.Get(), canvas().PowerButton.Get(), canvas().IncomeButton.Get()})
            EXPECT_TRUE(b->GetButtonComp()->enabled()) << b->gameObject().name() << ", " << row;
    }
}

TEST_F(LevelSceneTest, TheFirstBallIsBoughtOnTheScreenAndPaysItsWayToTheNext) {
    Load(Shipped());
    RunSeconds(1.5);
    EXPECT_EQ(canvas().MoneyText->text, "34");
    UpgradeButton& add = *canvas().AddButton;
    ASSERT_TRUE(add.GetButtonComp()->enabled());
    ASSERT_FALSE(canvas().PowerButton->GetButtonComp()->enabled());
    ASSERT_FALSE(canvas().IncomeButton->GetButtonComp()->enabled());
    // Taken before the press, because the purchase multiplies the price and the checks below need
    // the amount that was paid.
    const float price = addTrack().GetPrice();
    const int sounds = SoundsStarted(), pulses = HapticPulses();

    Press(add);
    ASSERT_EQ(BallsInPlay().size(), 1u);
    EXPECT_EQ(SoundsStarted(), sounds + 1);
    EXPECT_EQ(Sounds().back()->clip, clips.newBall);
    EXPECT_EQ(HapticPulses(), pulses + 1);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 34 - price);
    EXPECT_EQ(canvas().MoneyText->text, FormatMoney(34 - price));
    EXPECT_EQ(add.LevelText->text, "LVL 1");
    EXPECT_EQ(add.PriceText->text, FormatPrice(price * addTrack().Multiplier));
    EXPECT_FALSE(add.GetButtonComp()->enabled());
    EXPECT_EQ(canvas().BallCountText->text, " X 1");
    // The bump is an animation over time, so a few frames must pass before the scale differs from
    // 1.
    Frames(3);
    EXPECT_GT(add.transform().localScale().x, 1.f) << "the button bumps";

    // The ball earns the rest by itself.
    for (int i = 0; i < 120 && !add.GetButtonComp()->enabled(); ++i)
        RunSeconds(0.5);
    // The loop above ends as soon as the button is enabled, or after 120 waits of 0.5 s, one
    // minute of game time.
    EXPECT_TRUE(add.GetButtonComp()->enabled());
    EXPECT_GE(gc().MoneyTotalIncome, addTrack().GetPrice());
    EXPECT_GT(gc().CollectedMoney, 0);
}

TEST_F(LevelSceneTest, ARestartOnTheSameSaveFileResumesWhereThePlayerLeft) {
    sl::test::TempDir dir;
    const std::string path = dir / "save.db";
    auto levels = Shipped();
    // The file store has to be in place before the scene loads, since the scene takes its starting
    // money from it.
    engine.SetStore(sl::OpenSqliteStore(path));
    engine.store().SetFloat("MoneyTotalIncome", 500);
    Load(levels);
    RunSeconds(1.5);
    Press(*canvas().AddButton);
    Press(*canvas().PowerButton);
    BreakCurrentShape();
    // Leaves time for delayed income to land and for the second shape to take over, so that the
    // values read next are settled.
    RunSeconds(5);
    const double money = gc().MoneyTotalIncome;
    const float addPrice = addTrack().GetPrice(), powerPrice = powerTrack().GetPrice();
    // The expected values were copied out above while this engine was still running. It ends
    // before the second engine opens the same file, so what that one shows has to come from the
    // save.
    engine.Shutdown();

    sl::Engine next;
    next.SetStore(sl::OpenSqliteStore(path));
    next.SetSceneList(MakeSceneList(levels, clips, {}));
    next.LoadScene(0);
    // The scene's start steps run with this first frame; the restored levels, labels and balls are
    // checked after it.
    next.RunFrame(kFrame);
    GameController* g = GameController::Instance();
    EXPECT_DOUBLE_EQ(g->MoneyTotalIncome, money);
    EXPECT_EQ(g->AddIncrementSystem->GetLevel(), 1);
    EXPECT_FLOAT_EQ(g->AddIncrementSystem->GetPrice(), addPrice);
    EXPECT_EQ(g->PowerIncrementSystem->GetLevel(), 1);
    EXPECT_FLOAT_EQ(g->PowerIncrementSystem->GetPrice(), powerPrice);
    BricksController* b = BricksController::Instance();
    // Index 1 is the second shape: the first was broken before the shutdown and must not come
    // back.
    EXPECT_EQ(b->BricksShapeIndex, 1);
    EXPECT_TRUE(b->BricksShapeList[1]->gameObject().activeSelf());
    EXPECT_FALSE(b->BricksShapeList[0]->gameObject().activeSelf());
    EXPECT_EQ(MainCanvas::Instance()->AddButton->LevelText->text, "LVL 1");
    EXPECT_EQ(BallsController::Instance()->BallsInPlay(), 1) << "one ball per Add level";
    next.Shutdown();
}

TEST_F(LevelSceneTest, TheShippedLevelsPlayOnForTenMinutesWithConsistentReadouts) {
    engine.SetSceneList(MakeSceneList(Shipped(), clips, {.autoplay = true}));
    engine.LoadScene(0);
    int checks = 0;
    for (int minute = 0; minute < 10; ++minute) {
        for (int s = 0; s < 60; s += 5) {
            RunSeconds(5);
            // Counted before the early `continue` below, so a sample taken between levels still
            // adds to the 120 (10 minutes of 12 samples).
            ++checks;
            // Game seconds, one number: GCC 12 at -O3 warns falsely (-Wrestrict) about the
            // inlined concatenation of two numbers around a colon here.
            const std::string when = std::to_string(minute * 60 + s + 5) + " s";
            EXPECT_GE(gc().MoneyTotalIncome, 0) << when;
            EXPECT_EQ(canvas().MoneyText->text, FormatMoney(gc().MoneyTotalIncome)) << when;
            EXPECT_EQ(canvas().BallCountText->text, " X " + std::to_string(fleet().BallsInPlay()))
                << when;
            BricksShape* shape = bricks().GetCurrentBrickShape();
            if (!shape) {
                // Between a level's last shape and the next scene only the win is shown.
                EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), EGameStates::GAMEWIN)
                    << when;
                continue;
            }
            // Strictly less, because a shape that has lost its last brick must no longer be the
            // current one.
            EXPECT_LT(shape->GetBricksDestroyedCount(), shape->BricksCount) << when;
            if (shape->gameObject().activeSelf()) {
                // Standing and destroyed bricks must add up to the shape's total: with 1 of 5
                // destroyed, 4 are listed.
                EXPECT_EQ(static_cast<int>(shape->Bricks().size()),
                          shape->BricksCount - shape->GetBricksDestroyedCount())
                    << when;
            }
            for (Ball* b : BallsInPlay()) {
                // A ball made in this frame's timed sequences starts before its first step.
                if (b->MoveDir() == sl::Vec3{}) continue;
                // The penetration level is one above the Power level, so it is 1 before the first
                // Power purchase. Balls already in play must follow each purchase too.
                EXPECT_EQ(b->GetPenetrationLevel(), powerTrack().GetLevel() + 1) << when;
                sl::Vec3 p = b->transform().position();
                // The field is centred on the origin, so the absolute value covers both opposite
                // walls; 0.01 allows for rounding.
                EXPECT_LE(std::fabs(p.x), kFieldHalfWidth + 0.01f) << when;
                EXPECT_LE(std::fabs(p.z), kFieldHalfDepth + 0.01f) << when;
            }
        }
    }
    EXPECT_EQ(checks, 120);
    // Levels end and give way to the next scene, so count the hand-overs in the log.
    EXPECT_GE(logged.Count("Shape fully destroyed"), 2);
    EXPECT_GT(addTrack().GetLevel(), 1);
    EXPECT_EQ(logged.Count("[Singleton] Something went really wrong"), 0);
    // Goes through the whole log of the run, so an error between two samples fails the test as
    // well.
    for (const sl::LogLine& l : logged.lines)
        EXPECT_NE(l.level, sl::LogLevel::Error) << l.text;
}
