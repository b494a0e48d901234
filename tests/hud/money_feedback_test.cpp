// Money arriving in the money panel: the pulse of each delayed credit, and the coin burst that
// springs out of a world point and flies into the panel.
#include <cmath>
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

}  // namespace

// Credits alone, several in one frame, in consecutive frames, overlapping one another's beat
// and far apart: frame for frame, the panel's scale is exactly what one stacked beat per
// credit gives.
TEST_F(MoneyFeedbackTest, ThePanelScaleIsThatOfOneStackedBeatPerCredit) {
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
                NearVec2(coin->GetComponent<sl::RectTransform>()->anchoredPosition, s, 0.5f));
            const float tilt = coin->transform().localEulerAngles().z;
            EXPECT_GE(tilt, -60.f);
            EXPECT_LE(tilt, 60.f);
        }
        // The outward spring ends at 0.25 s: coin k points at k times the step angle.
        Frames(2, 0.125);
        for (size_t k = 1; k <= coins.size(); ++k) {
            sl::Vec2 d = coins[k - 1]->GetComponent<sl::RectTransform>()->anchoredPosition - s;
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
