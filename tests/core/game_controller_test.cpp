// The game controller in a live level scene: money, the income of one contact, game speeds, the
// tap boost, touch states and developer shortcuts; purchases and cues are tested elsewhere.
#include <optional>

#include "game_fixture.h"

using namespace sltest;

namespace {

class GameControllerTest : public GameSceneTest {};

// Every button is usable or not by its price alone; returns how many are usable now.
int UsableButtons(MainCanvas& c) {
    // Checks as it counts: the button component and the material factor must agree, 0 for usable
    // and 1 for not. The default of -1 makes the check fail if the factor was never set.
    int n = 0;
    for (UpgradeButton* b : {c.AddButton.Get(), c.PowerButton.Get(), c.IncomeButton.Get()}) {
        bool on = b->GetButtonComp()->enabled();
        EXPECT_FLOAT_EQ(b->BtnMaterial->GetFloat(sl::prop::kFactor, -1), on ? 0.f : 1.f)
            << b->gameObject().name();
        n += on ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST_F(GameControllerTest, MoneyComesFromTheSaveOr34OnAFirstRun) {
    struct Case {
        std::optional<float> stored;
        float money;
        const char* shown;
    };
    // A missing entry and a stored zero are different: the first gives the starting 34, while a
    // player who spent everything comes back to 0.
    for (const Case& c :
         {Case{std::nullopt, 34, "34"}, Case{1234.5f, 1234.5f, "1.23K"}, Case{0, 0, "0"}}) {
        // The save is filled in by this callback, as the controller takes its money from it when
        // the level loads.
        FreshStart(TestLevel({RowShape("Row", 8, 4)}), [&](sl::KeyValueStore& save) {
            if (c.stored) save.SetFloat("MoneyTotalIncome", *c.stored);
        });
        Frames(1);
        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, c.money);
        EXPECT_DOUBLE_EQ(gc().CollectedMoney, 0);
        EXPECT_EQ(canvas().MoneyText->text, c.shown);
    }
}

TEST_F(GameControllerTest, AddMoneyCountsAsCollectedAndSubMoneyDoesNot) {
    LoadDefault();
    Frames(1);
    // No frame runs between a change and the checks: the total, the save and the text on screen
    // all follow within the call. 34 + 5 = 39, and taking 5 away gives 34 again while the
    // collected sum stays at 5.
    gc().AddMoney(5);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 39);
    EXPECT_DOUBLE_EQ(gc().CollectedMoney, 5);
    EXPECT_FLOAT_EQ(engine.store().GetFloat("MoneyTotalIncome"), 39);
    EXPECT_EQ(canvas().MoneyText->text, "39");
    gc().SubMoney(5);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 34);
    EXPECT_DOUBLE_EQ(gc().CollectedMoney, 5);
    EXPECT_FLOAT_EQ(engine.store().GetFloat("MoneyTotalIncome"), 34);
    EXPECT_EQ(canvas().MoneyText->text, "34");
}

TEST_F(GameControllerTest, SpendingMoreThanHeldLeavesZeroAndSwitchesEveryButtonOff) {
    // At a price of 20 the starting 34 pays for any one of the three, so all begin usable and the
    // switch to none is visible.
    Load(TestLevel({RowShape("Row", 8, 4)}, /*price=*/20));
    Frames(1);
    ASSERT_EQ(UsableButtons(canvas()), 3);
    // 34 - 50 would be -16; the total stops at 0 instead.
    gc().SubMoney(50);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 0);
    // The default of -1 tells a stored zero from an entry that was never written.
    EXPECT_FLOAT_EQ(engine.store().GetFloat("MoneyTotalIncome", -1), 0);
    EXPECT_EQ(canvas().MoneyText->text, "0");
    EXPECT_EQ(UsableButtons(canvas()), 0);
}

TEST_F(GameControllerTest, EnoughMoneyIncludesTheExactAmount) {
    LoadDefault();
    Frames(1);
    struct Case {
        float money;
        int needed;
        bool enough;
    };
    for (const Case& c :
         {Case{34, 34, true}, Case{33.9f, 34, false}, Case{0, 0, true}, Case{100, 34, true}}) {
        // Written straight to the field, so only the comparison is tested and neither the save nor
        // the buttons are involved.
        gc().MoneyTotalIncome = c.money;
        EXPECT_EQ(gc().IsMoneyEnought(c.needed), c.enough) << c.money << " for " << c.needed;
    }
}

TEST_F(GameControllerTest, OneContactEarnsOnePlusAFifthPerPowerAndIncomeLevel) {
    struct Case {
        int power, income;
        float expected;
    };
    // Both levels weigh the same: 1 + 0.2 * (power + income). Power 3 with income 2 gives 1 + 0.2
    // * 5 = 2, and power 10 alone gives 3.
    for (const Case& c :
         {Case{0, 0, 1.f}, Case{1, 0, 1.2f}, Case{0, 1, 1.2f}, Case{3, 2, 2.f}, Case{10, 0, 3.f}}) {
        FreshStart(TestLevel({RowShape("Row", 8, 4)}), [&](sl::KeyValueStore& save) {
            save.SetInt("Level_Power", c.power);
            save.SetInt("Level_Income", c.income);
        });
        EXPECT_FLOAT_EQ(gc().GetCalculatedIncome(), c.expected)
            << "power " << c.power << ", income " << c.income;
    }
}

TEST_F(GameControllerTest, MainGameSpeedStaysBetweenOneAndFour) {
    LoadDefault();
    struct Case {
        float start;
        bool add;  // AddMainGameSpeed, else SetMainGameSpeed
        float value, expected;
    };
    // Adding and setting share the same limits: 3.9 + 0.5 = 4.4 ends at 4, and 1 - 1 = 0 ends at
    // 1.
    for (const Case& c : {Case{1, true, 0.5f, 1.5f}, Case{3.9f, true, 0.5f, 4},
                          Case{1, true, -1, 1}, Case{2, false, 2.5f, 2.5f}, Case{2, false, 0, 1},
                          Case{2, false, 9, 4}, Case{2, false, 4, 4}}) {
        // Assigned directly to give each case its own start, without passing through the setter
        // under test.
        gc().MainGameSpeed = c.start;
        if (c.add)
            gc().AddMainGameSpeed(c.value);
        else
            gc().SetMainGameSpeed(c.value);
        EXPECT_FLOAT_EQ(gc().GetMainGameSpeed(), c.expected)
            << (c.add ? "add " : "set ") << c.value << " from " << c.start;
    }
}

TEST_F(GameControllerTest, EveryFingerReleaseBoostsTheTapSpeedFor012Seconds) {
    LoadDefault();
    Frames(2);
    EXPECT_FLOAT_EQ(gc().GetTapGameSpeed(), 1);

    // Finger events are followed by a frame before the state is read, as the controller takes them
    // up while a frame runs. Pressing alone gives no boost; the release does.
    FingerDown();
    Frames(1);
    EXPECT_TRUE(gc().IsTouchDown);
    FingerUp();
    Frames(1);
    EXPECT_FALSE(gc().IsTouchDown);
    EXPECT_FLOAT_EQ(gc().GetTapGameSpeed(), 2.3f);

    // A second release within the boost starts it afresh.
    Frames(5);  // 0.083 s
    // By the next speed check about 0.2 s have passed since the first release, longer than one
    // boost of 0.12 s. The speed can only still be 2.3 if the second release set a new end time.
    FingerDown();
    Frames(1);
    FingerUp();
    Frames(5);  // 0.083 s after the second release: past the first boost's end
    EXPECT_FLOAT_EQ(gc().GetTapGameSpeed(), 2.3f);
    Frames(3);  // 0.133 s after it
    EXPECT_FLOAT_EQ(gc().GetTapGameSpeed(), 1);

    // The end of a long press is a release too, and boosts like a tap.
    FingerDown();
    // Held for far longer than a boost lasts, so the boost seen next must come from letting go.
    RunSeconds(1.0);
    FingerUp();
    Frames(1);
    EXPECT_FLOAT_EQ(gc().GetTapGameSpeed(), 2.3f);
}

TEST_F(GameControllerTest, FingerDownStartsPlayFromTheMenuAndIsIgnoredOnEndScreens) {
    LoadDefault();
    Frames(1);
    struct Case {
        EGameStates before, after;
        bool touchDown;
    };
    // A touch in PAUSE is recorded but doesn't resume play. On the two end screens neither the
    // state nor the flag changes.
    for (const Case& c : {Case{EGameStates::MENU, EGameStates::GAMEPlAY, true},
                          Case{EGameStates::GAMEPlAY, EGameStates::GAMEPlAY, true},
                          Case{EGameStates::PAUSE, EGameStates::PAUSE, true},
                          Case{EGameStates::GAMEWIN, EGameStates::GAMEWIN, false},
                          Case{EGameStates::GAMEOVER, EGameStates::GAMEOVER, false}}) {
        GameStates::Instance()->SetCurrentGameStates(c.before);
        // Cleared by hand so that a true value after the frame can only come from this case's
        // touch.
        gc().IsTouchDown = false;
        FingerDown();
        Frames(1);
        EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), c.after)
            << static_cast<int>(c.before);
        EXPECT_EQ(gc().IsTouchDown, c.touchDown) << static_cast<int>(c.before);
        // Lifts the finger so the next case begins with a new press.
        FingerUp();
        Frames(1);
    }
}

TEST_F(GameControllerTest, SwitchingOffAndOnKeepsOneSubscriptionPerHandler) {
    LoadDefault();
    Frames(1);
    sl::Input& input = engine.input();
    // The canvas listens to finger-downs too (for the not-enough-money notice).
    const int others = input.onFingerDown.listenerCount() - 1;
    // Both belong to the controller: switching its object off brings the count to 0.
    EXPECT_EQ(input.onFingerUp.listenerCount(), 2);
    gc().gameObject().SetActive(false);
    EXPECT_EQ(input.onFingerDown.listenerCount(), others);
    EXPECT_EQ(input.onFingerUp.listenerCount(), 0);
    gc().gameObject().SetActive(true);
    // A handler added again without having been removed would show here as others + 2, and each
    // touch would be handled twice.
    EXPECT_EQ(input.onFingerDown.listenerCount(), others + 1);
    EXPECT_EQ(input.onFingerUp.listenerCount(), 2);

    // And the handlers still work after the round trip.
    GameStates::Instance()->SetCurrentGameStates(EGameStates::MENU);
    FingerDown();
    Frames(1);
    EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), EGameStates::GAMEPlAY);
    FingerUp();
    Frames(1);
    EXPECT_FLOAT_EQ(gc().GetTapGameSpeed(), 2.3f);
}

TEST_F(GameControllerTest, GamepadShortcutsResetMoneyAndStepTheMainSpeed) {
    LoadDefault();
    Frames(1);
    struct Case {
        bool connected;
        sl::GamepadButton button;
        float speedBefore, speedAfter;
        const char* line;  // the log line, or nullptr for none
    };
    // West raises the speed by 0.1 and North lowers it by 0.1. At a limit the speed stays put but
    // the line is still logged. With no gamepad connected the press changes nothing and logs
    // nothing.
    for (const Case& c : {
             Case{true, sl::GamepadButton::West, 1, 1.1f, "MainGameSpeed = 1.1"},
             Case{true, sl::GamepadButton::West, 4, 4, "MainGameSpeed = 4"},
             Case{true, sl::GamepadButton::North, 2, 1.9f, "MainGameSpeed = 1.9"},
             Case{true, sl::GamepadButton::North, 1, 1, "MainGameSpeed = 1"},
             Case{false, sl::GamepadButton::West, 2, 2, nullptr},
         }) {
        engine.input().SetGamepadConnected(c.connected);
        gc().MainGameSpeed = c.speedBefore;
        // A new capture for each case, so the count below covers this press alone.
        sl::LogCapture log;
        engine.input().QueueGamepadButton(c.button, true);
        Frames(1);
        // The button is released so that the next case's press counts as new. Two frames run in
        // all, yet one press must give one step and one line.
        engine.input().QueueGamepadButton(c.button, false);
        Frames(1);
        EXPECT_FLOAT_EQ(gc().MainGameSpeed, c.speedAfter) << c.speedBefore;
        EXPECT_EQ(log.Count("MainGameSpeed = "), c.line ? 1 : 0) << c.speedBefore;
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
            // An ordinary information line, shown without any verbose switch.
            for (const sl::LogLine& l : log.lines)
                if (l.text.find("MainGameSpeed = ") != std::string::npos) {
                    EXPECT_EQ(l.level, sl::LogLevel::Info) << c.line;
                }
        }
    }

    // The left trigger puts the money of a first run back, without counting it as collected.
    engine.input().SetGamepadConnected(true);
    // 34 + 500 = 534 covers the price of 100. The assertion that follows makes sure the button
    // starts usable; otherwise finding it off at the end would prove nothing.
    gc().AddMoney(500);
    ASSERT_TRUE(canvas().AddButton->GetButtonComp()->enabled());
    engine.input().QueueGamepadButton(sl::GamepadButton::LeftTrigger, true);
    Frames(1);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 34);
    EXPECT_FLOAT_EQ(engine.store().GetFloat("MoneyTotalIncome"), 34);
    EXPECT_EQ(canvas().MoneyText->text, "34");
    // The reset leaves the collected sum alone: it still holds the 500 added above.
    EXPECT_DOUBLE_EQ(gc().CollectedMoney, 500);
    // And the buttons judge their prices (100) against it again.
    EXPECT_FALSE(canvas().AddButton->GetButtonComp()->enabled());
}

TEST_F(GameControllerTest, KeyOAddsAThousandCollectedMoney) {
    LoadDefault();
    Frames(1);
    // The key is down for one frame and up for the next, and the thousand must arrive just once:
    // 34 + 1000 = 1034, shown as 1.03K. Unlike the gamepad's money reset, this does count as
    // collected.
    engine.input().QueueKey(sl::Key::O, true);
    Frames(1);
    engine.input().QueueKey(sl::Key::O, false);
    Frames(1);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 1034);
    EXPECT_DOUBLE_EQ(gc().CollectedMoney, 1000);
    EXPECT_EQ(canvas().MoneyText->text, "1.03K");
}

TEST_F(GameControllerTest, IncomeIsNotLostAtLargeMoney) {
    // In single precision 1e9 + 6.2 is 1e9: a rich player earned nothing per contact.
    FreshStart(TestLevel({RowShape("Row", 8, 4)}),
               [](sl::KeyValueStore& save) { save.SetDouble("MoneyTotalIncome", 1e9); });
    // Many small additions, so a loss in each one would add up: 1000 * 6.2 = 6200.
    for (int i = 0; i < 1000; ++i)
        gc().AddMoney(6.2f);
    // The margin allows for 6.2f being slightly off 6.2. That error is about 0.0002 after a
    // thousand additions, well below 0.01.
    EXPECT_NEAR(gc().MoneyTotalIncome, 1e9 + 6200, 0.01);
    EXPECT_NEAR(gc().CollectedMoney, 6200, 0.01);
    // Compared exactly: the save must hold the total in double precision, or the income would be
    // lost at the next load.
    EXPECT_EQ(engine.store().GetDouble("MoneyTotalIncome"), gc().MoneyTotalIncome);
    // 1,000,006,200 is 1000.0062 million, rounded to two decimals.
    EXPECT_EQ(canvas().MoneyText->text, "1000.01M");
}
