// The brick: damage and breaking, the look that follows its hit points, the number label and
// the stretch animation.
#include <vector>

#include "game_fixture.h"
#include "platform/tween/tweens.h"
#include "stacked_beats.h"

using namespace sltest;

namespace {

// Drives bricks of a loaded level through ApplyDamageHit and compares what each hit leaves on the
// material, the label, the counters and the scale. Tests usually write HitCount directly, hit the
// brick, and read the result in the same frame, because a broken brick is still readable until
// that frame ends. Removal and stretching need frames to run first. Loops that count effects,
// sounds or destroyed bricks reload the level for each case, so the totals start over. The last
// test measures the stretch against independent tweens on a second object.
class BrickTest : public GameSceneTest {
  protected:
    // A brick of the current shape, brought to `hitCount` of `maxHits` by one hit.
    Brick& BrickAt(int index, int maxHits, int hitCount) {
        // Starting one point higher and taking a one-point hit makes the brick refresh its look
        // through the normal damage path; setting HitCount alone would leave the material as it
        // was. For 4 of 4 the brick briefly holds 5, and for 0 the hit breaks it.
        Brick& b = *CurrentBricks().at(static_cast<size_t>(index));
        b.MaxHits = maxHits;
        b.HitCount = hitCount + 1;
        b.ApplyDamageHit(1, Contact(b));
        return b;
    }
    static sl::ContactPoint Contact(Brick& b) { return {b.transform().position(), {0, 0, -1}}; }
    static sl::Material& Look(Brick& b) { return b.Renderer->material(); }
};

}  // namespace

TEST_F(BrickTest, TheLookRunsFromWhiteThroughYellowToRedWithCrackStages) {
    struct Case {
        int maxHits, hitCount;
        sl::Color colour;
        float damaged;
        int stage;
    };
    // With f = hitCount / maxHits, the expected green at or below one half is 1.8 * f, so 1 of 4
    // gives 0.45. Above one half red is 2 - 1.8 * f, so 3 of 4 gives 0.65. A full brick is plain
    // white instead. The stage is (1 - f) * 6 rounded down: 3 of 4 gives 1.5, hence 1.
    const Case cases[] = {
        {4, 4, {1, 1, 1, 1}, 0, 0},
        {4, 3, {0.65f, 1, 0, 1}, 1, 1},
        {4, 2, {1, 0.9f, 0, 1}, 1, 3},
        {4, 1, {1, 0.45f, 0, 1}, 1, 4},
        {4, 0, {1, 0, 0, 1}, 1, 6},
        // Single precision: (1 - 2/3) * 6 is just under 2, (1 - 1/3) * 6 just under 4.
        {3, 2, {0.8f, 1, 0, 1}, 1, 1},
        {3, 1, {1, 0.6f, 0, 1}, 1, 3},
        {6, 4, {0.8f, 1, 0, 1}, 1, 1},
        {6, 6, {1, 1, 1, 1}, 0, 0},
    };
    Load(TestLevel({RowShape("Row", 12, 4)}));
    RunSeconds(0.2);
    int index = 0;
    for (const Case& c : cases) {
        // Each case takes the next brick and no frame runs inside the loop, so the brick broken by
        // the 0 of 4 case can still be read.
        Brick& b = BrickAt(index++, c.maxHits, c.hitCount);
        const sl::Color got = Look(b).GetColor(sl::prop::kColor);
        const std::string row = std::to_string(c.hitCount) + "/" + std::to_string(c.maxHits);
        EXPECT_NEAR(got.r, c.colour.r, 1e-5f) << row;
        EXPECT_NEAR(got.g, c.colour.g, 1e-5f) << row;
        EXPECT_NEAR(got.b, c.colour.b, 1e-5f) << row;
        EXPECT_FLOAT_EQ(got.a, 1) << row;
        EXPECT_FLOAT_EQ(Look(b).GetFloat(sl::prop::kVertexColorAlpha, -1), c.damaged) << row;
        // The stage picks a horizontal strip position in steps of 0.166, so stage 3 expects 0.498,
        // while y stays 0.
        EXPECT_FLOAT_EQ(Look(b).GetTextureOffset(sl::prop::kMainTex).x,
                        static_cast<float>(c.stage) * 0.166f)
            << row;
        EXPECT_FLOAT_EQ(Look(b).GetTextureOffset(sl::prop::kMainTex).y, 0) << row;
    }
}

TEST_F(BrickTest, AnIntactBrickStartsWhiteAndUncracked) {
    LoadDefault();
    Frames(1);
    for (Brick* b : CurrentBricks()) {
        EXPECT_EQ(b->HitCount, 4);
        EXPECT_EQ(Look(*b).GetColor(sl::prop::kColor), (sl::Color{1, 1, 1, 1}));
        EXPECT_FLOAT_EQ(Look(*b).GetFloat(sl::prop::kVertexColorAlpha, -1), 0);
    }
}

TEST_F(BrickTest, WithCracksOffTheTextureOffsetIsLeftAlone) {
    LevelData level = TestLevel({RowShape("Row", 8, 4)});
    level.enableCracks = false;
    Load(level);
    Frames(1);
    Brick& b = *CurrentBricks().at(0);
    // This offset is no multiple of 0.166 and has a nonzero y, so a stage write would show. With
    // cracks on, 2 of 4 would be stage 3. The damaged flag is expected to change all the same.
    Look(b).SetTextureOffset(sl::prop::kMainTex, {0.25f, 0.5f});
    b.ApplyDamageHit(2, Contact(b));
    EXPECT_EQ(Look(b).GetTextureOffset(sl::prop::kMainTex), (sl::Vec2{0.25f, 0.5f}));
    EXPECT_FLOAT_EQ(Look(b).GetFloat(sl::prop::kVertexColorAlpha, -1), 1);
}

TEST_F(BrickTest, AHitRestoresTheDamagedFlagAndCrackStageThatAnotherHandOverwrote) {
    // A hit that leaves the flag and the stage as the last one did must still write them back
    // when anything else wrote the material in between.
    struct Case {
        const char* what;
        void (*overwrite)(sl::Material&);
    };
    // Each case spoils one of the two values, so a failure tells which one was not written back.
    // Neither 0.5 nor (0.9, 0.1) is a value that a hit would write here.
    const Case cases[] = {
        {"flag", [](sl::Material& m) { m.SetFloat(sl::prop::kVertexColorAlpha, 0.5f); }},
        {"stage",
         [](sl::Material& m) {
             m.SetTextureOffset(sl::prop::kMainTex, {0.9f, 0.1f});
         }},
    };
    for (const Case& c : cases) {
        FreshStart(TestLevel({RowShape("Row", 8, 24)}));
        Frames(1);
        Brick& b = *CurrentBricks().at(0);
        b.ApplyDamageHit(1, Contact(b));  // 23 of 24: damaged, stage 0
        c.overwrite(Look(b));
        // Both hits land in stage 0: 23 of 24 gives 0.25 and 22 of 24 gives 0.5 before rounding
        // down. A brick that skipped the write because its own stage had not changed would fail
        // here.
        b.ApplyDamageHit(1, Contact(b));  // 22 of 24: still damaged, still stage 0
        EXPECT_FLOAT_EQ(Look(b).GetFloat(sl::prop::kVertexColorAlpha, -1), 1) << c.what;
        EXPECT_EQ(Look(b).GetTextureOffset(sl::prop::kMainTex), (sl::Vec2{0, 0})) << c.what;
        // Left alone, the next hits keep both right as the stage moves on.
        b.ApplyDamageHit(4, Contact(b));  // 18 of 24: stage 1
        EXPECT_FLOAT_EQ(Look(b).GetTextureOffset(sl::prop::kMainTex).x, 0.166f) << c.what;
        b.ApplyDamageHit(3, Contact(b));  // 15 of 24: stage 2
        EXPECT_FLOAT_EQ(Look(b).GetTextureOffset(sl::prop::kMainTex).x, 2 * 0.166f) << c.what;
        EXPECT_FLOAT_EQ(Look(b).GetFloat(sl::prop::kVertexColorAlpha, -1), 1) << c.what;
    }
}

TEST_F(BrickTest, DamageBreaksTheBrickOnceItsHitPointsRunOut) {
    struct Case {
        int hitPoints, damage, returned;
        bool breaks;
    };
    // The cases cover survival, an exact kill and overkill. Three points less five must return 0,
    // not -2, and HitCount must hold the same 0.
    for (const Case& c : {Case{4, 1, 3, false}, Case{3, 2, 1, false}, Case{2, 2, 0, true},
                          Case{3, 5, 0, true}, Case{1, 1, 0, true}}) {
        FreshStart(TestLevel({RowShape("Row", 8, 4)}));
        RunSeconds(0.2);
        Brick& b = *CurrentBricks().at(0);
        b.HitCount = c.hitPoints;
        // The reference turns false once the brick is destroyed, which lets the test ask about it
        // after the frame without touching a dead object.
        sl::Ref<Brick> ref(&b);
        // Sounds are compared as a difference, so those started while the level loaded do not
        // count.
        const int sounds = SoundsStarted();
        const std::string row = std::to_string(c.hitPoints) + " - " + std::to_string(c.damage);

        EXPECT_EQ(b.ApplyDamageHit(c.damage, Contact(b)), c.returned) << row;
        EXPECT_EQ(b.HitCount, c.returned) << row;
        EXPECT_EQ(b.IsBroken(), c.breaks) << row;
        EXPECT_EQ(RootsNamed("VFX_BrickShutter"), 1) << "every hit sparks, " << row;
        EXPECT_EQ(RootsNamed("VFX_BrickDestruction"), c.breaks ? 1 : 0) << row;
        EXPECT_EQ(SoundsStarted() - sounds, c.breaks ? 1 : 0) << "the break sound, " << row;
        EXPECT_EQ(bricks().GetCurrentBrickShape()->GetBricksDestroyedCount(), c.breaks ? 1 : 0)
            << row;
        // One of the eight bricks is 12.5 percent, and the text must already be updated before a
        // frame runs.
        EXPECT_EQ(canvas().PercentageCountText->text, c.breaks ? "12.5 %" : "0.0 %") << row;

        // A broken brick stays until the end of the frame, then it is gone.
        EXPECT_TRUE(ref) << row;
        Frames(1);
        EXPECT_EQ(static_cast<bool>(ref), !c.breaks) << row;
        // A surviving brick stretches; a breaking one does not.
        if (!c.breaks) {
            // Three frames after the hit, 0.05 s, the brick is still on its way out and well above
            // its rest height of 1.
            Frames(2);
            EXPECT_GT(b.transform().localScale().y, 1.01f) << row;
        }
    }
}

TEST_F(BrickTest, ABrokenBrickIgnoresFurtherHitsBeforeItIsRemoved) {
    LoadDefault();
    RunSeconds(0.2);
    gc().SFX_BrickBreak_CoolDown = -1;  // so that a second break would be heard
    Brick& b = *CurrentBricks().at(0);
    b.ApplyDamageHit(4, Contact(b));
    ASSERT_TRUE(b.IsBroken());
    // Counted after the break, so that only effects of the two later hits could change the
    // numbers. Those hits must return 0 and leave sounds, sparks and progress untouched; otherwise
    // one brick could be counted twice.
    const int sounds = SoundsStarted();
    const int sparks = RootsNamed("VFX_BrickShutter");
    EXPECT_EQ(b.ApplyDamageHit(10, Contact(b)), 0);
    EXPECT_EQ(b.ApplyDamageHit(1, Contact(b)), 0);
    EXPECT_EQ(SoundsStarted(), sounds);
    EXPECT_EQ(RootsNamed("VFX_BrickShutter"), sparks);
    EXPECT_EQ(RootsNamed("VFX_BrickDestruction"), 1);
    EXPECT_EQ(bricks().GetCurrentBrickShape()->GetBricksDestroyedCount(), 1);
    EXPECT_EQ(canvas().PercentageCountText->text, "12.5 %");
}

TEST_F(BrickTest, TheContactLookupFindsTheBrickAmongTheObjectsParts) {
    LoadDefault();
    RunSeconds(0.2);
    Brick& b = *CurrentBricks().at(0);
    sl::GameObject& object = b.gameObject();
    EXPECT_EQ(object.GetComponent<Brick>(), &b);
    // A ball or a wall has parts but no brick.
    sl::GameObject* wall = engine.scene().CreateObject("Wall");
    wall->AddComponent<sl::BoxCollider>();
    EXPECT_EQ(wall->GetComponent<Brick>(), nullptr);
}

TEST_F(BrickTest, TheNumberLabelShowsTheContactsStillNeeded) {
    struct Case {
        int power, hitCount;
        const char* shown;
    };
    // The number is hitCount divided by power + 1, rounded up: 7 points at power 2 need 7 / 3,
    // shown as 3, and 3 points at power 1 show 2. Zero points show 0.
    for (const Case& c : {Case{0, 4, "4"}, Case{0, 1, "1"}, Case{1, 4, "2"}, Case{1, 3, "2"},
                          Case{3, 4, "1"}, Case{2, 7, "3"}, Case{0, 0, "0"}}) {
        FreshStart(TestLevel({RowShape("Row", 8, 4)}),
                   [&](sl::KeyValueStore& save) { save.SetInt("Level_Power", c.power); });
        Frames(1);
        Brick& b = *CurrentBricks().at(0);
        b.HitCount = c.hitCount;
        // HitCount was written directly, without a hit, so the label has to be refreshed by hand.
        b.UpdateHitNumberText();
        EXPECT_EQ(b.NumberText->text, c.shown) << "power " << c.power << ", " << c.hitCount;
    }
}

TEST_F(BrickTest, TheLabelLiesFlatOnTopOfItsBrick) {
    LoadDefault();
    Frames(1);
    Brick& b = *CurrentBricks().at(0);
    ASSERT_TRUE(b.NumberText);
    sl::Transform& t = b.NumberText->transform();
    EXPECT_EQ(t.parent(), &b.transform());
    // The label is a child of the brick, so these values are relative to it: shrunk to a
    // hundredth, lifted by 0.011, and tipped 90 degrees about x to lie flat.
    EXPECT_TRUE(NearVec(t.localScale(), {0.01f, 0.01f, 0.01f}));
    EXPECT_TRUE(NearVec(t.localPosition(), {0, 0.011f, 0}));
    EXPECT_TRUE(NearVec(t.localEulerAngles(), {90, 180, 0}));
}

TEST_F(BrickTest, WithoutNumbersNoBrickHasALabelAndRefreshesDoNothing) {
    LevelData level = TestLevel({RowShape("Row", 8, 4)});
    level.enableNumbers = false;
    Load(level);
    Frames(1);
    for (Brick* b : CurrentBricks()) {
        EXPECT_FALSE(b->NumberText);
        // The refresh is called with no label present and must return without using it.
        b->UpdateHitNumberText();
    }
}

TEST_F(BrickTest, EachSurvivingHitStretchesFromTheCurrentScaleAndReturnsToOne) {
    LoadDefault();
    RunSeconds(0.2);
    Brick& b = *CurrentBricks().at(0);

    b.ApplyDamageHit(1, Contact(b));
    float peak = 0;
    // Thirty frames are half a second, longer than the 0.12 s out and 0.12 s back, so the loop
    // sees both the peak and the return to rest.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        peak = std::max(peak, b.transform().localScale().y);
    }
    EXPECT_NEAR(peak, 1.4f, 0.02f);
    EXPECT_TRUE(NearVec(b.transform().localScale(), {1, 1, 1}));

    // A second hit halfway through the stretch stretches the stretched scale further.
    b.ApplyDamageHit(1, Contact(b));
    Frames(4);
    // The second stretch aims at 1.4 times the height found here, so its peak passes 1.4 but may
    // not exceed mid * 1.4.
    const float mid = b.transform().localScale().y;
    ASSERT_GT(mid, 1.1f);
    b.ApplyDamageHit(1, Contact(b));
    peak = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        peak = std::max(peak, b.transform().localScale().y);
    }
    EXPECT_GT(peak, 1.4f);
    EXPECT_LE(peak, mid * 1.4f + 1e-3f);
    EXPECT_TRUE(NearVec(b.transform().localScale(), {1, 1, 1}));
    // Three one-point hits leave one of the default four, so this brick cannot take another and
    // still stretch.
    EXPECT_EQ(b.HitCount, 1);
}

// Hits alone, several in one frame, frame after frame and while the last stretch returns: the
// brick's scale is, frame for frame, exactly what one stacked stretch per hit gives, each
// taken from the scale it finds.
TEST_F(BrickTest, AnyRhythmOfHitsStretchesItAsOneStackedStretchPerHit) {
    LoadDefault();
    Frames(1);
    Brick& b = *CurrentBricks().at(0);
    // Enough hit points that no hit in the sequence breaks the brick, since a breaking hit does
    // not stretch.
    b.MaxHits = b.HitCount = 1'000'000;
    sl::GameObject* twin = scene.CreateObject("twin");
    twin->transform().SetLocalScale(b.transform().localScale());
    const sl::PulseShape stretch{0.12f, sl::Ease::OutCubic, {1, 1, 1}, sl::Ease::InCubic};
    // Each entry is the number of hits in one frame. Padding to 50 adds 30 quiet frames, so the
    // single hit after them meets a brick at rest.
    std::vector<int> hits = {1, 0, 0, 2, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 4};
    hits.resize(50);
    hits.push_back(1);
    // Gives 0, 1, 2, 3 hits in turn, ten times over, so new stretches keep starting while older
    // ones are still running.
    for (int k = 0; k < 40; ++k)
        hits.push_back((k * 5) % 4);
    // Forty frames without hits let the last stretches finish before the final scale is checked.
    hits.resize(hits.size() + 40);

    int differing = 0;
    for (size_t f = 0; f < hits.size(); ++f) {
        for (int h = 0; h < hits[f]; ++h) {
            b.ApplyDamageHit(1, Contact(b));
            // The target comes from the twin's own current scale, not from the brick's, so an
            // error in the brick cannot leak into the yardstick. Only y is stretched.
            const sl::Vec3 s = twin->transform().localScale();
            sltest::StackedBeat(*sl::CurrentTweenRunner(), twin->transform(),
                                sl::TweenProperty::LocalScale, {s.x, s.y * 1.4f, s.z}, stretch);
        }
        Frames(1);
        const sl::Vec3 brick = b.transform().localScale();
        const sl::Vec3 stacked = twin->transform().localScale();
        // The comparison is bitwise, so even a rounding difference counts. Every differing frame
        // is counted, but only the first five are printed.
        if (!sltest::SameBits(brick, stacked) && differing++ < 5) {
            ADD_FAILURE() << "frame " << f << ": brick " << sltest::ShowVec(brick) << ", stacked "
                          << sltest::ShowVec(stacked);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(sltest::SameBits(b.transform().localScale(), {1, 1, 1}));
}
