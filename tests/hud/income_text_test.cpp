// The floating income labels: where a label starts, how it grows, rises and shrinks away, its
// text, and the delayed credit each label starts.
#include <cstring>
#include <functional>
#include <vector>

#include "chained_label.h"
#include "core/scene_tags.h"
#include "game_fixture.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "stacked_beats.h"

using namespace sltest;

namespace {

// Each test starts from the default level with one frame already run, and a money total of 34.
class IncomeTextTest : public GameSceneTest {
  protected:
    void SetUp() override {
        LoadDefault();
        Frames(1);
    }
    static sl::RectTransform& Rect(sl::GameObject* o) {
        return *o->GetComponent<sl::RectTransform>();
    }
    // Also finds a text on a child. It skips switched-off objects, so a label that is off needs
    // the lookup with true instead.
    static std::string TextOf(sl::GameObject* o) {
        return o->GetComponentInChildren<sl::Text>()->text;
    }
};

}  // namespace

TEST_F(IncomeTextTest, ALabelGrowsAndRisesFromTheContactsPlaceOnScreenThenGoes) {
    const sl::Vec2 size = canvas().CanvasSize();
    canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
    auto labels = PlayUiChildren("IncomeText");
    ASSERT_EQ(labels.size(), 1u);
    // The reference turns false once the label is destroyed, which is how the end of its course is
    // seen; the raw pointer in the list must not be used after that.
    sl::Ref<sl::GameObject> label(labels[0]);
    // The contact lies on the field under the middle of the screen, so the label must start at
    // half the canvas size.
    const sl::Vec2 p0 = size * 0.5f;
    EXPECT_TRUE(NearVec2(Rect(labels[0]).anchoredPosition(), p0, 0.5f));
    EXPECT_TRUE(NearVec(label->transform().localScale(), {0, 0, 0}));
    EXPECT_EQ(TextOf(labels[0]), "+1.0");

    const double t0 = Now(), dt = 0.01;
    // The checks follow the label's legs: full size by 0.15 s, 85 units higher by 0.25 s, still
    // full size at 0.38 s, then shrinking.
    RunUntil(t0 + 0.15, dt);
    EXPECT_TRUE(NearVec(label->transform().localScale(), {1, 1, 1}, 0.01f));
    RunUntil(t0 + 0.25, dt);
    EXPECT_TRUE(NearVec2(Rect(label.Get()).anchoredPosition(), p0 + sl::Vec2{0, 85}, 0.5f));
    RunUntil(t0 + 0.38, dt);
    EXPECT_TRUE(NearVec(label->transform().localScale(), {1, 1, 1}, 0.01f)) << "it waits";
    RunUntil(t0 + 0.5, dt);
    EXPECT_LT(label->transform().localScale().x, 0.9f) << "and shrinks";
    RunUntil(t0 + 0.57, dt);
    // Removal is pinned between 0.57 and 0.63 s, which leaves a few steps of 0.01 s on either
    // side.
    EXPECT_TRUE(label);
    RunUntil(t0 + 0.63, dt);
    EXPECT_FALSE(label);
}

// Beside each label a twin made from the same template is moved by the three chained tweens a
// label once had; frame for frame the two must match bit for bit and go in the same frame.
TEST_F(IncomeTextTest, ALabelMovesAsItsGrowRiseAndDelayedShrinkChainedDid) {
    struct Case {
        const char* name;
        // Frame lengths and time scales are cycled separately, so lists of different lengths can
        // be combined.
        std::vector<double> dts;       // frame lengths, used in turn
        std::vector<float> timeScale;  // per frame, used in turn
        int canvasOffFrom = -1;        // the canvas is switched off over frames [from, to)
        int canvasOffTo = -1;
        int removedAt = -1;  // both are removed before this frame
    };
    // The long frames of 0.2 and 0.3 s skip past the whole 0.15 s of growing in one step. The
    // removal before frame 20 comes at 20 / 60 = 0.33 s, after the rise and before the shrink.
    const Case cases[] = {
        {"60 frames a second", {kFrame}, {1}},
        {"uneven frames", {kFrame, 1.0 / 30, 1.0 / 144, 0.021, 0.0137}, {1}},
        {"frames longer than a leg", {0.2, kFrame, 0.3, kFrame}, {1}},
        {"paused and slowed", {kFrame}, {1, 0, 0, 1, 0.5f, 1, 0, 3}},
        {"the canvas switched off", {kFrame}, {1}, 2, 30},
        {"removed while it holds", {kFrame}, {1}, -1, -1, 20},
    };
    // Contacts of the released balls would otherwise bring feedback of their own while the pair is
    // compared.
    bricks().BenchmarkMutesContactFeedback = true;
    for (const Case& c : cases) {
        canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
        sl::Ref<sl::GameObject> label(PlayUiChildren("IncomeText").back());
        // The twin shares the label's template and parent, and is given the same zero scale and
        // starting place, so any later difference comes from how the two are moved.
        sl::GameObject* twinObject =
            scene.Instantiate(canvas().IncomeTextTemplate, &canvas().m_GamePlayUI->transform());
        sl::Ref<sl::GameObject> twin(twinObject);
        auto* twinRect = twinObject->GetComponent<sl::RectTransform>();
        twinObject->transform().SetLocalScale({0, 0, 0});
        const sl::Vec2 p0 = Rect(label.Get()).anchoredPosition();
        twinRect->SetAnchoredPosition(p0);
        sl::Scene* s = &scene;
        ChainedPopup(*sl::CurrentTweenRunner(), twinObject->transform(), *twinRect,
                     p0 + sl::Vec2{0, 85}, kIncomeLabelCourse,
                     [twinObject, s, alive = twinObject->AliveToken()] {
                         // The twin may be removed before its chain ends, as in the last case. The
                         // token tells whether the object still exists, so the raw pointer is used
                         // only while it does.
                         if (!alive.expired()) s->Destroy(twinObject);
                     });

        int differing = 0;
        bool grew = false;
        // Runs until both are gone; the cap of 200 frames keeps a label that stays for good from
        // hanging the test, and the check after the loop then reports it.
        for (int f = 0; f < 200 && (label || twin); ++f) {
            if (f == c.canvasOffFrom) canvas().gameObject().SetActive(false);
            if (f == c.canvasOffTo) canvas().gameObject().SetActive(true);
            if (f == c.removedAt) {
                scene.Destroy(label.Get());
                scene.Destroy(twin.Get());
            }
            engine.time().SetTimeScale(c.timeScale[static_cast<size_t>(f) % c.timeScale.size()]);
            Frames(1, c.dts[static_cast<size_t>(f) % c.dts.size()]);
            // Both must go in the same frame. Once one has gone there is nothing left to compare,
            // so the case stops here.
            if (bool(label) != bool(twin)) {
                ADD_FAILURE() << c.name << ", frame " << f << ": the label "
                              << (label ? "lives" : "is gone") << ", its twin "
                              << (twin ? "lives" : "is gone");
                break;
            }
            if (!label) break;
            const sl::Vec3 a = label->transform().localScale();
            const sl::Vec3 b = twin->transform().localScale();
            const sl::Vec2 pa = Rect(label.Get()).anchoredPosition();
            const sl::Vec2 pb = twinRect->anchoredPosition();
            // Two objects that both stand still would also match, so the label must be seen past
            // half size at least once.
            grew = grew || a.x > 0.5f;
            // Bits are compared, not values, so even 0 and -0 count as different. The counter
            // rises on a mismatch alone; the first three are printed and the rest only counted.
            if ((!SameBits(a, b) || std::memcmp(&pa, &pb, sizeof pa) != 0) && differing++ < 3) {
                ADD_FAILURE() << c.name << ", frame " << f << ": label " << ShowVec(a) << " at "
                              << pa.y << ", twin " << ShowVec(b) << " at " << pb.y;
            }
        }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_TRUE(grew) << c.name;
        EXPECT_FALSE(label) << c.name;
        // The cases share one scene, so the next one must find time at normal speed and the canvas
        // on.
        engine.time().SetTimeScale(1);
        canvas().gameObject().SetActive(true);
    }
}

TEST_F(IncomeTextTest, TheLabelShowsTheIncomeWithOneDecimalAndNoUnit) {
    struct Case {
        float income;
        const char* shown;
    };
    // Repeated incomes reuse their text; a zero of the other sign is not the same text.
    for (const Case& c :
         {Case{1.2f, "+1.2"}, Case{1.2f, "+1.2"}, Case{3, "+3.0"}, Case{1500, "+1500.0"},
          Case{0, "+0.0"}, Case{-0.f, "+-0.0"}, Case{2.6f, "+2.6"}, Case{2.6f, "+2.6"}}) {
        // No frame runs between the cases, so the earlier labels are still there and the newest is
        // the last child. The plus sign is put before the number whatever its sign, which gives
        // "+-0.0" for negative zero.
        canvas().CreateMoneyIncomeText(c.income, ScreenCentreOnField());
        EXPECT_EQ(TextOf(PlayUiChildren("IncomeText").back()), c.shown) << c.income;
    }
}

TEST_F(IncomeTextTest, ALabelOfAnotherTemplateShowsItsTextWhereverTheTemplatePutIt) {
    // The rectangle and text in either order, the text on a child, another component before
    // them, and a copy that starts switched off (whose text no lookup finds).
    struct Case {
        const char* name;
        // Adds the components to an otherwise bare label object, in the order the case is about.
        std::function<void(sl::GameObject&)> build;
        const char* shown;  // on the first text in the copy's tree, or null for untouched
    };
    const Case cases[] = {
        {"text first",
         [](sl::GameObject& o) {
             o.AddComponent<sl::Text>();
             o.AddComponent<sl::RectTransform>();
         },
         "+1.2"},
        {"text on a child",
         [](sl::GameObject& o) {
             o.AddComponent<sl::RectTransform>();
             sl::GameObject* child = o.scene().CreateObject("Inner", &o.transform());
             child->AddComponent<sl::Text>();
         },
         "+1.2"},
        {"another component first",
         [](sl::GameObject& o) {
             o.AddComponent<sl::Image>();
             o.AddComponent<sl::RectTransform>();
             o.AddComponent<sl::Text>();
         },
         "+1.2"},
        {"switched off",
         [](sl::GameObject& o) {
             o.AddComponent<sl::RectTransform>();
             // The text is given a value of its own, so that leaving it untouched can be told from
             // filling it in.
             o.AddComponent<sl::Text>()->text = "kept";
             o.SetActive(false);
         },
         "kept"},
    };
    for (const Case& c : cases) {
        canvas().IncomeTextTemplate = sl::Template("IncomeText", c.build);
        canvas().CreateMoneyIncomeText(1.2f, ScreenCentreOnField());
        sl::GameObject* label = PlayUiChildren("IncomeText").back();
        // Passing true makes the lookup take in switched-off objects, without which the last case
        // would have no text to read.
        EXPECT_EQ(label->GetComponentInChildren<sl::Text>(true)->text, c.shown) << c.name;
        // The starting scale is set even on a copy whose text was not found.
        EXPECT_EQ(label->transform().localScale(), (sl::Vec3{0, 0, 0})) << c.name;
    }
}

TEST_F(IncomeTextTest, ALabelIsPlacedThroughTheMainCameraOfTheMoment) {
    const sl::Vec2 centre = canvas().CanvasSize() * 0.5f;
    // Reads the place straight after creation, with no frame in between, so it depends on the
    // camera that is the main one at that very moment.
    auto placedAt = [&](sl::Vec3 world) {
        canvas().CreateMoneyIncomeText(1.f, world);
        return Rect(PlayUiChildren("IncomeText").back()).anchoredPosition();
    };
    const sl::Vec3 field = ScreenCentreOnField();
    EXPECT_TRUE(NearVec2(placedAt(field), centre, 0.5f));

    sl::GameObject* first = scene.FindObject("Main Camera");
    const sl::Vec3 home = first->transform().position();
    first->transform().SetPosition(home + sl::Vec3{3, 0, 0});
    // With the camera 3 units further right, the same field point appears left of the middle.
    EXPECT_LT(placedAt(field).x, centre.x - 10) << "the camera moved away to the right";
    first->transform().SetPosition(home);

    // Another main camera, 3 units along, takes over from the first when that is switched off.
    const sl::Camera& old = *first->GetComponent<sl::Camera>();
    sl::GameObject* second = scene.CreateObject("Second Camera");
    second->SetTag(kMainCameraTag);
    // The two cameras differ only in being 3 units apart. The point that lands in the middle
    // therefore tells which one was used: the field point itself for the first, the point 3 units
    // along for the second.
    second->transform().SetPosition(home + sl::Vec3{3, 0, 0});
    second->transform().SetLocalEulerAngles(first->transform().localEulerAngles());
    auto* cam = second->AddComponent<sl::Camera>();
    cam->orthographic = old.orthographic;
    cam->orthographicSize = old.orthographicSize;
    EXPECT_TRUE(NearVec2(placedAt(field), centre, 0.5f)) << "the first is still the main one";
    // Tagged otherwise, the first is no longer the main camera; tagged again, it waits behind
    // the second.
    first->SetTag("Untagged");
    EXPECT_TRUE(NearVec2(placedAt(field + sl::Vec3{3, 0, 0}), centre, 0.5f));
    first->SetTag(kMainCameraTag);
    first->SetActive(false);
    EXPECT_TRUE(NearVec2(placedAt(field + sl::Vec3{3, 0, 0}), centre, 0.5f));
    // And the first again, once the second is gone.
    first->SetActive(true);
    scene.Destroy(second);
    // The frame lets the removal take effect before the next label is placed.
    Frames(1);
    EXPECT_TRUE(NearVec2(placedAt(field), centre, 0.5f));
}

TEST_F(IncomeTextTest, EachLabelCreditsItsIncomeInTheFirstFrameAfter041Seconds) {
    canvas().CreateMoneyIncomeText(2.5f, ScreenCentreOnField());
    canvas().CreateMoneyIncomeText(1.5f, ScreenCentreOnField());
    auto labels = PlayUiChildren("IncomeText");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_GT(labels[1]->transform().GetSiblingIndex(), labels[0]->transform().GetSiblingIndex())
        << "the later label is drawn over the earlier";
    EXPECT_EQ(labels[1]->transform().GetSiblingIndex(),
              canvas().m_GamePlayUI->transform().childCount() - 1);

    // The delay of 0.41 s falls between frame 24 and frame 25, so the total must still be the
    // starting 34 here.
    Frames(24);  // 0.40 s
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 34);
    EXPECT_EQ(canvas().MoneyText->text, "34");
    Frames(1);  // 0.4167 s
    // Both credits land in the same frame: 34 + 2.5 + 1.5 = 38. The collected money counts just
    // the 4 that came in, and the new total is in the store as well.
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 38);
    EXPECT_DOUBLE_EQ(gc().CollectedMoney, 4);
    EXPECT_FLOAT_EQ(engine.store().GetFloat("MoneyTotalIncome"), 38);
    EXPECT_EQ(canvas().MoneyText->text, "38");
}

TEST_F(IncomeTextTest, ALabelOffScreenStillRunsItsCourse) {
    // A field point far enough off to fall beyond the right or top edge of the canvas.
    canvas().CreateMoneyIncomeText(1.f, {60, 0, 90});
    sl::Ref<sl::GameObject> label(PlayUiChildren("IncomeText").at(0));
    const sl::Vec2 p = Rect(label.Get()).anchoredPosition();
    const sl::Vec2 size = canvas().CanvasSize();
    EXPECT_TRUE(p.x > size.x || p.y > size.y);
    // Longer than both the label's course of about 0.6 s and the credit's 0.41 s, so 34 has become
    // 35.
    RunSeconds(0.7);
    EXPECT_FALSE(label);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 35);
}

TEST_F(IncomeTextTest, TheWholeNumberFormRisesFromAFixedPlaceInTwoSteps) {
    // An integer without a place selects the other form of the call, whose label starts at a fixed
    // spot and shows no decimal.
    canvas().CreateMoneyIncomeText(7);
    sl::Ref<sl::GameObject> label(PlayUiChildren("IncomeText").at(0));
    EXPECT_EQ(TextOf(label.Get()), "+7");
    EXPECT_TRUE(NearVec2(Rect(label.Get()).anchoredPosition(), {0, -20}));
    EXPECT_TRUE(NearVec(label->transform().localScale(), {0, 0, 0}));

    const double t0 = Now(), dt = 0.01;
    // The first step rises 50 units, from -20 to 30, while the label grows to full size; the
    // second adds another 100 by 0.66 s. The credit lands in between, at 0.41 s, and makes 34 + 7
    // = 41.
    RunUntil(t0 + 0.25, dt);
    EXPECT_TRUE(NearVec2(Rect(label.Get()).anchoredPosition(), {0, 30}, 0.5f));
    EXPECT_TRUE(NearVec(label->transform().localScale(), {1, 1, 1}, 0.01f));
    RunUntil(t0 + 0.42, dt);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 41);
    RunUntil(t0 + 0.66, dt);
    EXPECT_TRUE(NearVec2(Rect(label.Get()).anchoredPosition(), {0, 130}, 0.5f));
    RunUntil(t0 + 0.82, dt);
    // This label lives longer than the other form: it goes between 0.82 and 0.88 s.
    EXPECT_TRUE(label);
    RunUntil(t0 + 0.88, dt);
    EXPECT_FALSE(label);
}
