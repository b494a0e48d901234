// The brick shapes and their round: start shape, destruction percentage, hand-over with the
// stored index, the level's end after its last shape, and the hit and break effects.
#include "game_fixture.h"

using namespace sltest;

namespace {

// Fixture whose tests drive the brick controller directly, mostly without balls. The helpers give
// a level of three shapes, read back which of them are active, and carry the round across one
// hand-over.
class BrickShapesTest : public GameSceneTest {
  protected:
    // The shapes differ in both brick count and hit points (2 of 2, 3 of 3, 4 of 1), so a
    // hand-over to the wrong index fails the checks on the bricks as well as those on the flags.
    static LevelData ThreeShapes() {
        return TestLevel({RowShape("S0", 2, 2), RowShape("S1", 3, 3), RowShape("S2", 4, 1)});
    }
    // One flag per entry, in list order. Comparing the whole vector also catches an old shape left
    // on beside the new one.
    std::vector<bool> Shown() {
        std::vector<bool> out;
        for (auto& s : bricks().BricksShapeList)
            out.push_back(s->gameObject().activeSelf());
        return out;
    }
    // Breaks the current shape and waits until the next one is shown.
    void FinishShape() {
        BreakCurrentShape();
        // The hand-over runs on game time, so the wait has to outlast it; a shorter one would read
        // the state between two shapes.
        RunSeconds(4.6);
    }
};

}  // namespace

TEST_F(BrickShapesTest, ShapesCycleInOrderAndTheStoreKeepsTheNextIndex) {
    Load(ThreeShapes());
    Frames(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    struct Step {
        int stored;
        std::vector<bool> shown;
        int bricks, hitPoints;
    };
    // Shape 0 is already up, so the first finish leads to index 1 (3 bricks of 3) and the second
    // to index 2 (4 bricks of 1).
    for (const Step& s :
         {Step{1, {false, true, false}, 3, 3}, Step{2, {false, false, true}, 4, 1}}) {
        FinishShape();
        // The default of -1 tells a key that was never written from a stored 0, which matters
        // after the last shape, where 0 is the expected value.
        EXPECT_EQ(engine.store().GetInt("BricksShapeIndex", -1), s.stored);
        EXPECT_EQ(bricks().BricksShapeIndex, s.stored);
        EXPECT_EQ(bricks().GetCurrentBrickShape(),
                  bricks().BricksShapeList[static_cast<size_t>(s.stored)].Get());
        EXPECT_EQ(Shown(), s.shown) << "after the hand-over to " << s.stored;
        // Every shape shown is whole: all bricks at full hit points, none counted, each
        // labelled with the contacts it needs.
        EXPECT_EQ(bricks().GetCurrentBrickShape()->GetBricksDestroyedCount(), 0) << s.stored;
        ASSERT_EQ(CurrentBricks().size(), static_cast<size_t>(s.bricks)) << s.stored;
        for (Brick* b : CurrentBricks()) {
            EXPECT_EQ(b->MaxHits, s.hitPoints) << s.stored;
            EXPECT_EQ(b->HitCount, s.hitPoints) << s.stored;
            ASSERT_TRUE(b->NumberText) << s.stored;
            EXPECT_EQ(b->NumberText->text, std::to_string(s.hitPoints)) << s.stored;
        }
    }
    // The last shape ends the level: no shape comes round again, the next start is at 0.
    FinishShape();
    EXPECT_EQ(logged.Count("Shape fully destroyed"), 3);
    EXPECT_EQ(engine.store().GetInt("BricksShapeIndex", -1), 0);
    // An index of 0 is also what a fresh start has, so the null current shape and the three
    // cleared flags are what show that the round is over.
    EXPECT_EQ(bricks().GetCurrentBrickShape(), nullptr);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(BrickShapesTest, AfterTheLastShapeTheBallsGoHomeAndNothingIsCountedAnyMore) {
    // Two balls are released, the second 0.12 s after the first, so both are out by the 0.5 s
    // mark.
    engine.store().SetInt("Level_Add", 2);
    Load(TestLevel({RowShape("Only", 4, 2)}));
    RunSeconds(0.5);
    ASSERT_EQ(BallsInPlay().size(), 2u);
    std::vector<Brick*> last = CurrentBricks();
    Brick* b = last.back();
    // Each brick takes exactly its remaining hit points in one contact. The loop ends on b, so b's
    // break is the one that finishes the level.
    for (Brick* x : last)
        x->ApplyDamageHit(x->HitCount, {x->transform().position(), {0, 0, -1}});
    // A second ball on the same last brick in that step lands on no shape.
    b->ApplyDamageHit(5, {b->transform().position(), {0, 0, -1}});
    // Reports a broken brick while no shape is current. The log count staying at 1 shows that
    // neither this call nor the extra hit finishes a shape a second time.
    bricks().OnBrickDestroyed();
    EXPECT_EQ(logged.Count("Shape fully destroyed"), 1);
    RunSeconds(0.5);
    EXPECT_EQ(BallsInPlay().size(), 0u) << "collected at once, not after 3 s";
    // Well past the 4.6 s in which a hand-over completes, so a release tied to one would have
    // shown by now.
    RunSeconds(8);
    EXPECT_EQ(BallsInPlay().size(), 0u) << "no release follows";
    EXPECT_EQ(bricks().GetCurrentBrickShape(), nullptr);
}

TEST_F(BrickShapesTest, TheStartShapeComesFromTheSceneOrTheSave) {
    struct Case {
        int stored;      // -1: nothing stored
        int sceneIndex;  // the scene's own value; non-zero wins over the save
        int shown;
        bool warned;
    };
    // With three shapes the valid indices are 0 to 2. A stored 7 falls back to 0 with a warning.
    // In the last row the scene's 5 wins over the stored 0 and is then out of range itself, so it
    // warns too, although the save was valid.
    for (const Case& c : {Case{-1, 0, 0, false}, Case{2, 0, 2, false}, Case{1, 2, 2, false},
                          Case{7, 0, 0, true}, Case{0, 5, 0, true}}) {
        // A new store for each row keeps an index from an earlier row out of this one; the first
        // row needs the key to be absent.
        engine.SetStore(sl::MakeMemoryStore());
        if (c.stored >= 0) engine.store().SetInt("BricksShapeIndex", c.stored);
        LevelData level = ThreeShapes();
        // The scene's index is set inside the builder, before the first frame runs. The level and
        // the case are captured by copy, so the builder does not depend on the loop's variables.
        engine.SetSceneList({{"level", [level, c, this](sl::Scene& s) {
                                  BuildLevelScene(s, level, clips, {});
                                  s.FindObject("BricksController")
                                      ->GetComponent<BricksController>()
                                      ->BricksShapeIndex = c.sceneIndex;
                              }}});
        // Opened before the load so that a warning given while loading is caught, and local to the
        // row so that counts do not add up.
        sl::LogCapture log;
        engine.LoadScene(0);
        Frames(1);
        const std::string row = std::to_string(c.stored) + "/" + std::to_string(c.sceneIndex);
        EXPECT_EQ(bricks().BricksShapeIndex, c.shown) << row;
        EXPECT_EQ(bricks().GetCurrentBrickShape(),
                  bricks().BricksShapeList[static_cast<size_t>(c.shown)].Get())
            << row;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shown()[static_cast<size_t>(i)], i == c.shown) << row << ", shape " << i;
        EXPECT_EQ(log.Count("starting at shape 0"), c.warned ? 1 : 0) << row;
    }
}

TEST_F(BrickShapesTest, ThePercentageCountsEachBrokenBrickAndResetsWhenTheShapeIsDone) {
    Load(TestLevel({RowShape("Eight", 8, 1), RowShape("Next", 2, 1)}));
    Frames(1);
    EXPECT_EQ(canvas().PercentageCountText->text, "0.0 %");
    const char* expected[] = {"12.5 %", "25.0 %", "37.5 %", "50.0 %", "62.5 %", "75.0 %", "87.5 %"};
    std::vector<Brick*> row = CurrentBricks();
    // One of eight bricks is 12.5 %. The eighth is broken apart from the loop, because it finishes
    // the shape and the text goes to 0.0 instead of 100.
    for (size_t i = 0; i < 7; ++i) {
        row[i]->ApplyDamageHit(1, {row[i]->transform().position(), {0, 0, -1}});
        EXPECT_EQ(canvas().PercentageCountText->text, expected[i]);
        EXPECT_TRUE(bricks().BricksShapeList[0]->gameObject().activeSelf());
    }
    EXPECT_EQ(logged.Count("Shape fully destroyed"), 0);
    row[7]->ApplyDamageHit(1, {row[7]->transform().position(), {0, 0, -1}});
    // No frame has run since the last hit, so the reset, the log line and the hiding of the shape
    // all have to happen within that call.
    EXPECT_EQ(canvas().PercentageCountText->text, "0.0 %");
    EXPECT_EQ(logged.Count("Shape fully destroyed"), 1);
    EXPECT_FALSE(bricks().BricksShapeList[0]->gameObject().activeSelf());
}

TEST_F(BrickShapesTest, APowerPurchaseDuringTheHandOverShowsInTheNextShapesLabels) {
    engine.store().SetFloat("MoneyTotalIncome", 1000);
    Load(TestLevel({RowShape("A", 2, 1), RowShape("B", 3, 4)}));
    Frames(1);
    BreakCurrentShape();
    // One second in, the hand-over is still under way and shape B has yet to appear. The remaining
    // 3.6 s complete the same 4.6 s that FinishShape waits.
    RunSeconds(1);
    Press(*canvas().PowerButton);
    ASSERT_EQ(powerTrack().GetLevel(), 1);
    RunSeconds(3.6);
    ASSERT_EQ(CurrentBricks().size(), 3u);
    // Power level 1 gives penetration 2, so a brick of 4 needs 4 / 2 = 2 contacts, and the label
    // shows those rather than the hit points.
    for (Brick* b : CurrentBricks())
        EXPECT_EQ(b->NumberText->text, "2") << "4 hit points at penetration 2";
}

TEST_F(BrickShapesTest, SparksFaceEachContactsNormalExactlyAsFacingItWould) {
    LoadDefault();
    Frames(1);
    // Normals come back, among others and with a sign of zero flipped, as a fleet's contacts
    // do; each spark must hold the very turn an object at the top of the scene takes facing
    // that way, and a normal with no direction leaves the template's turn.
    const sl::Vec3 normals[] = {{0, 0, -1},       {1, 0, 0}, {0, 0, -1}, {-0.6f, 0, 0.8f},
                                {-0.f, 0, -1},    {0, 0, 0}, {1, 0, 0},  {0.28f, 0, -0.96f},
                                {-0.6f, 0, 0.8f}, {0, 0, 1}, {0, 0, 0},  {-1, 0, -0.f}};
    int row = 0;
    for (const sl::Vec3& n : normals) {
        bricks().PlayBrickShutterEffect({{1, 0.4f, 2}, n});
        sl::GameObject* spark = nullptr;
        // Sparks share one name, so those already marked for destruction are passed over to find
        // the one just made.
        for (sl::GameObject* o : scene.RootObjects())
            if (o->name() == "VFX_BrickShutter" && !o->destroyPending()) spark = o;
        ASSERT_NE(spark, nullptr) << row;
        sl::GameObject* plain = scene.CreateObject("Plain");
        plain->transform().SetForward(n);
        const sl::Vec3 got = spark->transform().localEulerAngles();
        const sl::Vec3 want = plain->transform().localEulerAngles();
        // Compared by bits because == treats 0 and -0 as equal and would miss a flipped sign.
        EXPECT_EQ(sl::FloatBits(got.x), sl::FloatBits(want.x)) << row;
        EXPECT_EQ(sl::FloatBits(got.y), sl::FloatBits(want.y)) << row;
        EXPECT_EQ(sl::FloatBits(got.z), sl::FloatBits(want.z)) << row;
        scene.Destroy(spark);
        scene.Destroy(plain);
        // Lets the destroyed pair leave the scene before the next normal is tried.
        Frames(1);
        ++row;
    }
}

TEST_F(BrickShapesTest, EffectsAppearAtHeightOneAndRemoveThemselves) {
    LoadDefault();
    Frames(1);
    // Heights 0.4 and -2 both have to become 1, and the slightly raised normal has to flatten to
    // straight down the field, {0, 0, -1}.
    bricks().PlayBrickShutterEffect({{2.5f, 0.4f, -1}, {0, 0.2f, -0.98f}});
    bricks().PlayBrickDestructionEffect({3, -2, 4});
    sl::GameObject* spark = scene.FindObject("VFX_BrickShutter");
    sl::GameObject* burst = scene.FindObject("VFX_BrickDestruction");
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(spark->transform().parent(), nullptr);
    EXPECT_TRUE(NearVec(spark->transform().position(), {2.5f, 1, -1}));
    EXPECT_TRUE(NearVec(spark->transform().forward(), {0, 0, -1}));
    EXPECT_TRUE(NearVec(burst->transform().position(), {3, 1, 4}));

    // A ball's arrival effect is the ball's own and goes with it; none of them outlives its
    // particles.
    fleet().CreateNewBall();
    Frames(1);
    Ball* ball = BallsInPlay().back();
    EXPECT_EQ(RootsNamed("VFX_NewBall"), 0);
    // Searches the ball's children afresh on each call, since the effect removes itself and a kept
    // pointer would dangle. Null means it is gone or about to go.
    auto arrival = [ball] {
        for (sl::Transform* t : ball->transform().children())
            if (t->gameObject().name() == "VFX_NewBall" && !t->gameObject().destroyPending())
                return &t->gameObject();
        return static_cast<sl::GameObject*>(nullptr);
    };
    ASSERT_NE(arrival(), nullptr);
    Frames(3);
    // The ball has flown for three frames, so equal positions show that the effect travels with
    // it.
    EXPECT_TRUE(NearVec(arrival()->transform().position(), ball->transform().position()));
    RunSeconds(1);
    EXPECT_EQ(RootsNamed("VFX_BrickShutter"), 0);
    EXPECT_EQ(RootsNamed("VFX_BrickDestruction"), 0);
    EXPECT_EQ(arrival(), nullptr);

    // Without templates the effects are skipped.
    bricks().VFX_BrickShutter = {};
    bricks().VFX_BrickDestruction = {};
    bricks().PlayBrickShutterEffect({{0, 0, 0}, {0, 0, 1}});
    bricks().PlayBrickDestructionEffect({0, 0, 0});
    // The earlier effects were already gone, so a count of 0 means these calls made nothing.
    EXPECT_EQ(RootsNamed("VFX_BrickShutter"), 0);
    EXPECT_EQ(RootsNamed("VFX_BrickDestruction"), 0);
}
