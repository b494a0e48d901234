// Money arriving in the money panel: when each delayed credit lands and what ends it, the pulse
// it gives, and the coin burst that springs out of a world point and flies into the panel.
#include <cmath>
#include <functional>
#include <vector>

#include "game_fixture.h"
#include "platform/tween/tweens.h"
#include "stacked_beats.h"

using namespace sltest;

namespace {

class MoneyFeedbackTest : public GameSceneTest {
  protected:
    void SetUp() override {
        LoadDefault();
        Frames(1);
    }
    sl::Transform& Panel() { return canvas().MoneyIncomePanel->transform(); }
};

// Waits as a credit does, then beats its object's scale the stacked way: the panel's beat as
// one out tween and one back tween per credit.
class StackedPanelTwin : public sl::Component {
  public:
    void Credit() { StartCoroutine(Beat()); }

  private:
    sl::Routine Beat() {
        co_await sl::WaitForSeconds(0.41f);
        sltest::StackedBeat(*sl::CurrentTweenRunner(), transform(), sl::TweenProperty::LocalScale,
                            {1.3f, 1.3f, 1.0f},
                            {0.15f, sl::Ease::InQuad, {1, 1, 1}, sl::Ease::InQuad});
    }
};

// The yardstick for a credit's timing: a plain 0.41 s wait on the scene's scheduler, noting the
// frame it ends in.
class WaitYardstick : public sl::Component {
  public:
    long long endedFrame = -1;
    void StartWait() {
        endedFrame = -1;
        StartCoroutine(Wait());
    }

  private:
    sl::Routine Wait() {
        co_await sl::WaitForSeconds(0.41f);
        endedFrame = gameObject().scene().time().frameCount();
    }
};

}  // namespace

// Credits alone, several in one frame, in consecutive frames, overlapping one another's beat
// and far apart: frame for frame, the panel's scale is exactly what one stacked beat per
// credit gives.
TEST_F(MoneyFeedbackTest, ThePanelScaleIsThatOfOneStackedBeatPerCredit) {
    // Only the scripted credits beat the panel, not the released balls' contacts.
    bricks().BenchmarkMutesContactFeedback = true;
    sl::GameObject* twinObject = scene.CreateObject("twin");
    twinObject->transform().SetLocalScale(Panel().localScale());
    auto* twin = twinObject->AddComponent<StackedPanelTwin>();
    std::vector<int> credits = {1, 0, 0, 0, 3, 1, 1, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1};
    credits.resize(60);
    credits.push_back(1);
    credits.resize(90);
    for (int k = 0; k < 30; ++k)
        credits.push_back(k % 3 == 0 ? 5 : k % 7);
    credits.resize(credits.size() + 60);

    int differing = 0;
    float peak = 1;
    for (size_t f = 0; f < credits.size(); ++f) {
        for (int c = 0; c < credits[f]; ++c) {
            canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
            twin->Credit();
        }
        Frames(1);
        const sl::Vec3 panel = Panel().localScale();
        const sl::Vec3 stacked = twinObject->transform().localScale();
        peak = std::max(peak, panel.x);
        if (!SameBits(panel, stacked) && differing++ < 5) {
            ADD_FAILURE() << "frame " << f << ": panel " << ShowVec(panel) << ", stacked "
                          << ShowVec(stacked);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(peak, 1.2f);
    EXPECT_TRUE(SameBits(Panel().localScale(), {1, 1, 1}));
}

TEST_F(MoneyFeedbackTest, ACreditLandsInTheFrameA041SecondWaitStartedWithItEnds) {
    struct Case {
        const char* name;
        double dt;
        float timeScale;
    };
    const Case cases[] = {
        {"60 frames a second", 1.0 / 60, 1},
        {"frames of 0.01 s", 0.01, 1},
        {"two frames of half the delay", 0.205, 1},
        {"one frame just short of the delay, within the slack", 0.41f - 5e-8, 1},
        {"one frame short of the delay by more than the slack", 0.41f - 2e-7, 1},
        {"slowed to half speed", 1.0 / 60, 0.5f},
        {"three times as fast", 1.0 / 60, 3},
    };
    // The released balls' own contacts would credit money in between.
    bricks().BenchmarkMutesContactFeedback = true;
    auto* yardstick = scene.CreateObject("Yardstick")->AddComponent<WaitYardstick>();
    for (const Case& c : cases) {
        engine.time().SetTimeScale(c.timeScale);
        const double before = gc().MoneyTotalIncome;
        // An earlier credit keeps the credits' sequence running, so the second one joins a
        // queue that is already being worked through.
        canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
        Frames(1, c.dt);
        canvas().CreateMoneyIncomeText(2.f, ScreenCentreOnField());
        yardstick->StartWait();
        long long landed = -1;
        for (int i = 0; i < 400 && (landed < 0 || yardstick->endedFrame < 0); ++i) {
            const double had = gc().MoneyTotalIncome;
            Frames(1, c.dt);
            if (gc().MoneyTotalIncome - had >= 2) landed = engine.time().frameCount();
        }
        EXPECT_EQ(landed, yardstick->endedFrame) << c.name;
        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, before + 3) << c.name;
    }
}

TEST_F(MoneyFeedbackTest, CreditsLandingInOneFrameAreAddedOneByOneInOrder) {
    // At 2^53 a double steps by 2: adding 1 twice leaves the total where it was, while adding
    // the sum of both would move it.
    const double big = 9007199254740992.0;
    gc().MoneyTotalIncome = big;
    canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
    canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
    RunSeconds(0.5);
    EXPECT_EQ(gc().MoneyTotalIncome, big);
    EXPECT_DOUBLE_EQ(gc().CollectedMoney, 2);
}

TEST_F(MoneyFeedbackTest, ThousandsOfCreditsInFlightEachLandOnceAndInWholeFrames) {
    bricks().BenchmarkMutesContactFeedback = true;
    // A hundred contacts a frame for a second keeps a few thousand credits waiting at once,
    // so the queue never runs dry while landed ones are cut from its front.
    constexpr int kPerFrame = 100, kFrames = 60;
    const double start = gc().MoneyTotalIncome;
    for (int f = 0; f < kFrames + 40; ++f) {
        if (f < kFrames) {
            for (int i = 0; i < kPerFrame; ++i)
                canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
        }
        const double had = gc().MoneyTotalIncome;
        Frames(1);
        const double landed = gc().MoneyTotalIncome - had;
        EXPECT_EQ(std::fmod(landed, kPerFrame), 0) << "frame " << f << " landed " << landed;
    }
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, start + kPerFrame * kFrames);
    EXPECT_DOUBLE_EQ(gc().CollectedMoney, kPerFrame * kFrames);
}

TEST_F(MoneyFeedbackTest, WaitingCreditsEndWithTheCanvasButNotWithFrozenTime) {
    struct Case {
        const char* name;
        std::function<void()> act;
        double money;
        bool canvasRemains = true;
    };
    const Case cases[] = {
        {"the canvas is switched off", [this] { canvas().gameObject().SetActive(false); }, 34},
        {"the canvas is switched off and on again",
         [this] {
             canvas().gameObject().SetActive(false);
             canvas().gameObject().SetActive(true);
         },
         34},
        {"the scene is loaded again", [this] { engine.LoadScene(0); }, 34},
        {"time stands still for a while",
         [this] {
             engine.time().SetTimeScale(0);
             RunSeconds(2);
             EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 34) << "nothing lands while time stands";
             engine.time().SetTimeScale(1);
         },
         37},
        // Last, as a lookup after it makes a canvas that outlives scene loads.
        {"the canvas is removed", [this] { scene.Destroy(&canvas().gameObject()); }, 34, false},
    };
    for (const Case& c : cases) {
        FreshStart(TestLevel({RowShape("Row", 8, 4)}));
        bricks().BenchmarkMutesContactFeedback = true;
        Frames(1);
        canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
        RunSeconds(0.2);
        canvas().CreateMoneyIncomeText(2.f, ScreenCentreOnField());
        c.act();
        RunSeconds(1);
        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, c.money) << c.name;
        if (!c.canvasRemains) continue;
        // The canvas credits again once it is on: a new credit is not held up by the old.
        if (!canvas().gameObject().activeSelf()) canvas().gameObject().SetActive(true);
        canvas().CreateMoneyIncomeText(4.f, ScreenCentreOnField());
        RunSeconds(0.5);
        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, c.money + 4) << c.name;
    }
}

TEST_F(MoneyFeedbackTest, ACanvasThatIsOffCreditsNothing) {
    canvas().gameObject().SetActive(false);
    canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
    canvas().gameObject().SetActive(true);
    RunSeconds(1);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 34);
}

TEST_F(MoneyFeedbackTest, OverlappingCreditsBothArriveAndThePanelSettlesAtScaleOne) {
    canvas().CreateMoneyIncomeText(1.f, ScreenCentreOnField());
    RunSeconds(0.1);
    canvas().CreateMoneyIncomeText(2.f, ScreenCentreOnField());
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        peak = std::max(peak, Panel().localScale().x);
    }
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 37);
    EXPECT_GT(peak, 1.2f);
    EXPECT_LE(peak, 1.3f + 1e-4f);
    EXPECT_TRUE(NearVec(Panel().localScale(), {1, 1, 1}));
}

TEST_F(MoneyFeedbackTest, ACoinBurstSpreadsUpToTenCoinsEvenlyAndChangesNoMoney) {
    struct Case {
        int income, coins;
    };
    for (const Case& c : {Case{3, 3}, Case{25, 10}, Case{1, 1}, Case{0, 0}, Case{-4, 0}}) {
        canvas().CreateMoneyFeedback(c.income, ScreenCentreOnField());
        std::vector<sl::Ref<sl::GameObject>> coins;
        for (sl::GameObject* o : PlayUiChildren("MoneyCoin"))
            coins.push_back(o);
        ASSERT_EQ(coins.size(), static_cast<size_t>(c.coins)) << c.income;

        const sl::Vec2 s = canvas().CanvasSize() * 0.5f;
        for (auto& coin : coins) {
            EXPECT_TRUE(
                NearVec2(coin->GetComponent<sl::RectTransform>()->anchoredPosition(), s, 0.5f));
            const float tilt = coin->transform().localEulerAngles().z;
            EXPECT_GE(tilt, -60.f);
            EXPECT_LE(tilt, 60.f);
        }
        // The outward spring ends at 0.25 s: coin k points at k times the step angle.
        Frames(2, 0.125);
        for (size_t k = 1; k <= coins.size(); ++k) {
            sl::Vec2 d = coins[k - 1]->GetComponent<sl::RectTransform>()->anchoredPosition() - s;
            const float r = std::sqrt(d.x * d.x + d.y * d.y);
            EXPECT_GE(r, 10 - 1e-3f) << c.income << ", coin " << k;
            EXPECT_LE(r, 60 + 1e-3f) << c.income << ", coin " << k;
            float angle = std::atan2(d.y, d.x) * 180 / 3.14159265f;
            const float want =
                std::fmod(360.f / static_cast<float>(coins.size()) * static_cast<float>(k), 360.f);
            float diff = std::fmod(angle - want + 720.f, 360.f);
            EXPECT_LT(std::min(diff, 360 - diff), 0.05f) << c.income << ", coin " << k;
        }
        // Then they fly into the money panel and vanish there by 0.81 s (plus a frame or two).
        Frames(6, 0.125);
        for (auto& coin : coins)
            EXPECT_FALSE(coin) << c.income;
        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 34);
    }
}
