// The main canvas's readouts: money with its units and rounding, prices, the ball count, the
// destruction percentage, and the unlock message that takes the buttons' place.
#include "game_fixture.h"

using namespace sltest;

namespace {

// The readouts are called directly, so one frame after loading the level is all the preparation
// they need.
class MainCanvasTest : public GameSceneTest {
  protected:
    void SetUp() override {
        LoadDefault();
        Frames(1);
    }
};

}  // namespace

TEST_F(MainCanvasTest, TheMoneyReadoutRoundsHalfToEvenAndSwitchesUnitsAboveEachThreshold) {
    struct Case {
        float money;
        const char* shown;
    };
    // 2.5 goes to 2 and 3.5 to 4, the even neighbour each time. The unit changes above a
    // threshold, not at it: 1000 stays plain and 1000.5 becomes 1.00K. As the unit is chosen
    // before rounding, 999999 shows as 1000.00K and not as 1.00M.
    for (const Case& c :
         {Case{0, "0"}, Case{2.5f, "2"}, Case{3.5f, "4"}, Case{-2.5f, "-2"}, Case{34, "34"},
          Case{999.4f, "999"}, Case{999.5f, "1000"}, Case{1000, "1000"}, Case{1000.5f, "1.00K"},
          Case{1500, "1.50K"}, Case{999999, "1000.00K"}, Case{1000000, "1000.00K"},
          Case{1500000, "1.50M"}, Case{5000000000.f, "5000.00M"}}) {
        gc().MoneyTotalIncome = c.money;
        canvas().UpdateMoneyText();
        EXPECT_EQ(canvas().MoneyText->text, c.shown) << c.money;
    }
}

TEST_F(MainCanvasTest, TheMoneyReadoutFollowsEveryCreditAndOverwritesAnotherHandsText) {
    // Credits that leave "1.50K" as it is, then one that moves it on; a text written meanwhile
    // by someone else is replaced at the next refresh even though the amount's text is the same.
    struct Step {
        double money;
        const char* overwrite;
        const char* shown;
    };
    // 1503.6 is 1.5036K and still rounds to 1.50K; 1505.2 is 1.5052K and is the first to show
    // 1.51K.
    for (const Step& s : {Step{1500, nullptr, "1.50K"}, Step{1501.2, nullptr, "1.50K"},
                          Step{1502.4, "stale", "1.50K"}, Step{1503.6, nullptr, "1.50K"},
                          Step{1505.2, nullptr, "1.51K"}, Step{1505.2, "", "1.51K"},
                          Step{999, nullptr, "999"}, Step{999, "1.51K", "999"}}) {
        // Written before the refresh, so the refresh has to notice a text that is not its own.
        // Null leaves the readout as the last step left it.
        if (s.overwrite) canvas().MoneyText->text = s.overwrite;
        gc().MoneyTotalIncome = s.money;
        canvas().UpdateMoneyText();
        EXPECT_EQ(canvas().MoneyText->text, s.shown) << s.money;
    }
}

TEST_F(MainCanvasTest, PricesKeepOneDecimalUntilTheyTakeAUnit) {
    struct Case {
        float price;
        const char* shown;
    };
    // Up to and including 1000 a price keeps one decimal, so 125.44 shows as 125.4; above that it
    // has two decimals and a unit, like the money.
    for (const Case& c : {Case{0, "0.0"}, Case{25, "25.0"}, Case{112, "112.0"},
                          Case{125.44f, "125.4"}, Case{1000, "1000.0"}, Case{1500, "1.50K"},
                          Case{1000000, "1000.00K"}, Case{2500000, "2.50M"}}) {
        EXPECT_EQ(canvas().GetFormatedPriceText(c.price), c.shown) << c.price;
    }
}

TEST_F(MainCanvasTest, TheBallCountAndPercentageReadouts) {
    for (int n : {0, 1, 12, 250}) {
        canvas().UpdateBallsCount(n);
        EXPECT_EQ(canvas().BallCountText->text, " X " + std::to_string(n));
    }
    struct Case {
        float progress;
        const char* shown;
    };
    // Progress is a fraction of 1, shown times 100 with one decimal: 0.125 gives 12.5 and a third
    // gives 33.3.
    for (const Case& c : {Case{0, "0.0 %"}, Case{0.25f, "25.0 %"}, Case{0.125f, "12.5 %"},
                          Case{1.f / 3, "33.3 %"}, Case{1, "100.0 %"}}) {
        canvas().UpdateDestructionPercentageText(c.progress);
        EXPECT_EQ(canvas().PercentageCountText->text, c.shown) << c.progress;
    }
}

TEST_F(MainCanvasTest, ReadoutsWithoutTheirTextsDoNothing) {
    canvas().BallCountText = nullptr;
    canvas().PercentageCountText = nullptr;
    canvas().UpdateBallsCount(3);
    canvas().UpdateDestructionPercentageText(0.5f);
    // Creating a ball is tried with the texts unset too. Getting through these calls without a
    // crash is the whole check.
    fleet().CreateNewBall();
    SUCCEED();
}

TEST_F(MainCanvasTest, TheUnlockMessageTakesThePlaceOfTheUpgradeButtons) {
    // Going on, off and on again shows that the swap works in both directions and can be repeated.
    for (bool visible : {true, false, true}) {
        canvas().SetUnlockMsgVisibility(visible);
        // Looks at each object's own switch, so the result does not depend on whether its parents
        // are on.
        EXPECT_EQ(canvas().MachineUnlockPanel->gameObject().activeSelf(), visible);
        for (UpgradeButton* b :
             {canvas().AddButton.Get(), canvas().PowerButton.Get(), canvas().IncomeButton.Get()})
            EXPECT_EQ(b->gameObject().activeSelf(), !visible) << b->gameObject().name();
    }
}
