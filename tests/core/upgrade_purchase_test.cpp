// The upgrade buttons and their purchases, pressed on the screen: usable state and look, what
// each purchase charges and raises, Power reaching balls and labels, bump, binding.
#include <algorithm>
#include <functional>

#include "core/number_format.h"
#include "game_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using namespace sltest;

namespace {

// Drives the upgrade buttons on a loaded level scene, through screen presses or through the
// controller's money calls, and compares what each button shows with what its track and the save
// hold. Money and track values go into the store before the scene loads, so that they act as an
// earlier run's save. From there a press or a change of money has to reach the button's usable
// state, material factor and texts without further help from the test. The last test covers the
// separate PurchaseButton, which has no track.
class UpgradePurchaseTest : public GameSceneTest {
  protected:
    // The store is filled before LoadDefault because the scene takes its starting values from it,
    // and the frame afterwards lets start-up finish. An addLevel of 0 writes no key at all.
    void LoadWithMoney(float money, int addLevel = 0) {
        engine.store().SetFloat("MoneyTotalIncome", money);
        if (addLevel) engine.store().SetInt("Level_Add", addLevel);
        LoadDefault();
        Frames(1);
    }
    // Any name other than "Add" or "Power" gives the Income button, so callers must spell the
    // track names exactly.
    UpgradeButton& ButtonOf(const std::string& track) {
        if (track == "Add") return *canvas().AddButton;
        if (track == "Power") return *canvas().PowerButton;
        return *canvas().IncomeButton;
    }
    static bool Usable(UpgradeButton& b) { return b.GetButtonComp()->enabled(); }
    // The fallback of -1 is neither 0 (usable) nor 1 (not usable), so a material that lacks the
    // factor fails both comparisons.
    static float Factor(UpgradeButton& b) { return b.BtnMaterial->GetFloat(sl::prop::kFactor, -1); }
};

}  // namespace

TEST_F(UpgradePurchaseTest, AButtonIsUsableExactlyWhenItsPriceIsCovered) {
    LoadWithMoney(0);
    struct Case {
        float money;
        bool usable;
    };
    // The default price is 100, so the first row shows that an exact match is enough. Starting
    // from 0 money, every row flips the state, which tests both directions twice.
    for (const Case& c : {Case{100, true}, Case{99.99f, false}, Case{250, true}, Case{0, false}}) {
        gc().MoneyTotalIncome = c.money;
        // Writing MoneyTotalIncome directly bypasses AddMoney and SubMoney, so the buttons have to
        // be told here.
        gc().NotifyIncremteSystems();
        for (const char* track : {"Add", "Power", "Income"}) {
            UpgradeButton& b = ButtonOf(track);
            EXPECT_EQ(Usable(b), c.usable) << track << " with " << c.money;
            EXPECT_FLOAT_EQ(Factor(b), c.usable ? 0.f : 1.f) << track << " with " << c.money;
        }
    }
}

TEST_F(UpgradePurchaseTest, AButtonsLookIsWrittenOnlyWhenItIsNotWhatItsUsableStateShows) {
    LoadWithMoney(50);
    // Each step's change of money (after another hand's write of the look, where it has one),
    // and whether the button's material must then hold a new version.
    struct Step {
        const char* what;
        double money;
        float writtenOver;  // 0 for none, -1 for a material without the factor copied over
        bool newLook;
    };
    // The steps share one running balance against a price of 100: 50, then 51, 111, 112, 12, 13,
    // 14, 15, 16. Only 111 and 12 cross the price; the other two new looks repair a material that
    // was written over. Reordering rows changes which of them cross.
    for (const Step& s : {Step{"a credit below the price", 1, 0, false},
                          Step{"a credit that covers the price", 60, 0, true},
                          Step{"a credit above the price", 1, 0, false},
                          Step{"a spending below the price", -100, 0, true},
                          Step{"a credit after the look was written over", 1, 0.5f, true},
                          Step{"the next credit", 1, 0, false},
                          Step{"a credit after a bare material was copied over", 1, -1, true},
                          Step{"a credit after that", 1, 0, false}}) {
        UpgradeButton& b = ButtonOf("Add");
        if (s.writtenOver > 0) b.BtnMaterial->SetFloat(sl::prop::kFactor, s.writtenOver);
        if (s.writtenOver < 0) *b.BtnMaterial = sl::Material();
        // Read after the overwrites above, so that a difference can only come from the change of
        // money below.
        const uint64_t before = b.BtnMaterial->version();
        if (s.money > 0) {
            gc().AddMoney(s.money);
        } else {
            // SubMoney takes the amount as a positive number, so -100 in the table becomes a
            // spending of 100.
            gc().SubMoney(-s.money);
        }
        EXPECT_EQ(b.BtnMaterial->version() != before, s.newLook) << s.what;
        EXPECT_FLOAT_EQ(Factor(b), Usable(b) ? 0.f : 1.f) << s.what;
    }
}

TEST_F(UpgradePurchaseTest, AButtonsTextsShowItsTrackAfterEveryChangeOfMoneyOrTrack) {
    LoadWithMoney(1000);
    auto shown = [](UpgradeButton& b) { return b.LevelText->text + " | " + b.PriceText->text; };
    // The expected text is built from the track's present level and price, so the steps need no
    // fixed numbers as upgrades pile up.
    auto ofTrack = [](UpgradeButton& b) {
        IncrementSystem& t = *b.GetIncrementSystem();
        return "LVL " + std::to_string(t.GetLevel()) + " | " + FormatPrice(t.GetPrice());
    };
    struct Step {
        const char* what;
        std::function<void(UpgradeButton&)> act;
    };
    // Each button runs the whole list in order on the same scene, so money and track changes carry
    // over from step to step.
    const Step steps[] = {
        {"money added", [this](UpgradeButton&) { gc().AddMoney(1); }},
        {"track upgraded", [](UpgradeButton& b) { b.GetIncrementSystem()->Upgrade(); }},
        {"money spent", [this](UpgradeButton&) { gc().SubMoney(3); }},
        {"texts written over, then money added",
         [this](UpgradeButton& b) {
             b.LevelText->text = "LVL 99";
             b.PriceText->text = "1.0";
             gc().AddMoney(1);
         }},
        // Another hand's text of the same length, one letter off at its end.
        {"texts written over in their last letter, then money added",
         [this](UpgradeButton& b) {
             for (std::string* t : {&b.LevelText->text, &b.PriceText->text})
                 t->back() = t->back() == '9' ? '8' : '9';
             gc().AddMoney(1);
         }},
        {"price raised past a thousand",
         [this](UpgradeButton& b) {
             // The price is set behind the button's back; the credit that follows is what triggers
             // the refresh.
             b.GetIncrementSystem()->Price = 1500;
             gc().AddMoney(1);
         }},
    };
    for (const char* track : {"Add", "Power", "Income"}) {
        UpgradeButton& b = ButtonOf(track);
        for (const Step& s : steps) {
            s.act(b);
            EXPECT_EQ(shown(b), ofTrack(b)) << track << ": " << s.what;
        }
    }
}

TEST_F(UpgradePurchaseTest, EachPurchaseChargesTheShownPriceAndRaisesItsTrack) {
    struct Case {
        const char* track;
        float moneyBefore, moneyAfter;
    };
    // Each row pays the starting price of 100, down to a balance of exactly 0. The amounts are
    // whole numbers, so float and double compare equal.
    for (const Case& c : {Case{"Add", 150, 50}, Case{"Power", 150, 50}, Case{"Income", 150, 50},
                          Case{"Income", 105, 5}, Case{"Income", 100, 0}}) {
        // A clean store for every row keeps the level and price bought in the previous one from
        // carrying over.
        FreshStart(TestLevel({RowShape("Row", 8, 4)}), [&](sl::KeyValueStore& save) {
            save.SetFloat("MoneyTotalIncome", c.moneyBefore);
        });
        Frames(1);
        const std::string name = c.track;
        UpgradeButton& b = ButtonOf(name);
        ASSERT_EQ(b.PriceText->text, "100.0");
        Press(b);

        EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, c.moneyAfter) << name << " from " << c.moneyBefore;
        EXPECT_EQ(b.GetIncrementSystem()->GetLevel(), 1) << name;
        // The next price is 100 * 1.12 = 112, from TestLevel's default multiplier.
        EXPECT_FLOAT_EQ(b.GetIncrementSystem()->GetPrice(), 112) << name;
        EXPECT_EQ(b.LevelText->text, "LVL 1") << name;
        EXPECT_EQ(b.PriceText->text, "112.0") << name;
        EXPECT_FLOAT_EQ(engine.store().GetFloat("Price_" + name), 112) << name;
        EXPECT_EQ(engine.store().GetInt("Level_" + name), 1) << name;
        // The default of -1 tells a missing key from a stored balance of 0, which the last row
        // expects.
        EXPECT_FLOAT_EQ(engine.store().GetFloat("MoneyTotalIncome", -1), c.moneyAfter) << name;
        // Every button was refreshed by the purchase: none can be paid for now.
        for (const char* track : {"Add", "Power", "Income"}) {
            EXPECT_FALSE(Usable(ButtonOf(track))) << track << " after " << name;
            EXPECT_FLOAT_EQ(Factor(ButtonOf(track)), 1) << track << " after " << name;
        }
        // Only the Add purchase makes a ball.
        EXPECT_EQ(fleet().BallsInPlay(), name == "Add" ? 1 : 0) << name;
    }
}

TEST_F(UpgradePurchaseTest, AButtonSwitchedOffIgnoresPresses) {
    LoadWithMoney(99.99f);
    ASSERT_FALSE(Usable(ButtonOf("Add")));
    Press(ButtonOf("Add"));
    // The float literal matters: 99.99f widened to double is not the same number as 99.99.
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, 99.99f);
    EXPECT_EQ(addTrack().GetLevel(), 0);
    EXPECT_EQ(fleet().BallsInPlay(), 0);
}

TEST_F(UpgradePurchaseTest, PowerReachesEveryBallAndEveryLabelAtOnce) {
    // The money covers every purchase below, and the saved Add level of 2 gives the two balls that
    // the 0.3 s wait lets out.
    LoadWithMoney(100000, /*addLevel=*/2);
    RunSeconds(0.3);
    ASSERT_EQ(BallsInPlay().size(), 2u);
    for (Ball* b : BallsInPlay())
        EXPECT_EQ(b->GetPenetrationLevel(), 1);
    ASSERT_FALSE(CurrentBricks().empty());
    EXPECT_EQ(CurrentBricks()[0]->NumberText->text, "4");

    struct Step {
        const char* press;
        int penetration;
        const char* label;  // a fresh brick of 4 hit points
    };
    // The label is the number of hits still needed, rounded up: 4 hit points at penetration 3 take
    // 2 hits, at 4 just 1. The Add row shows that another track's purchase leaves penetration
    // alone.
    for (const Step& s : {Step{"Power", 2, "2"}, Step{"Add", 2, "2"}, Step{"Power", 3, "2"},
                          Step{"Power", 4, "1"}}) {
        Press(ButtonOf(s.press));
        for (Ball* b : BallsInPlay())
            EXPECT_EQ(b->GetPenetrationLevel(), s.penetration) << "after " << s.press;
        for (Brick* brick : CurrentBricks())
            EXPECT_EQ(brick->NumberText->text, s.label) << "after " << s.press;
    }
    EXPECT_EQ(BallsInPlay().size(), 3u);
    // A ball made after the purchases starts with the same penetration.
    fleet().CreateNewBall();
    Frames(1);
    EXPECT_EQ(BallsInPlay().back()->GetPenetrationLevel(), 4);
}

TEST_F(UpgradePurchaseTest, QuickPurchasesBumpTheButtonAndLeaveItAtScaleOne) {
    // The second press comes two frames after the first. If its bump built on an already enlarged
    // scale, the peak would pass 1.12 or the button would not settle back at 1.
    LoadWithMoney(100000);
    UpgradeButton& add = ButtonOf("Add");
    Press(add);
    Press(add);
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        peak = std::max(peak, add.transform().localScale().x);
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_LE(peak, 1.12f + 1e-4f);
    EXPECT_TRUE(NearVec(add.transform().localScale(), {1, 1, 1}));
    EXPECT_EQ(addTrack().GetLevel(), 2);
}

TEST_F(UpgradePurchaseTest, BindingBeforeItsOwnStartShowsTheTrackAtOnce) {
    engine.store().SetInt("Level_Power", 3);
    engine.store().SetFloat("Price_Power", 2500);
    LoadDefault();
    Frames(1);
    sl::GameObject* o = scene.CreateObject("SpareButton", &canvas().m_GamePlayUI->transform());
    o->AddComponent<sl::RectTransform>();
    o->AddComponent<sl::Button>();
    auto* level = scene.CreateObject("Level", &o->transform())->AddComponent<sl::Text>();
    auto* price = scene.CreateObject("Price", &o->transform())->AddComponent<sl::Text>();
    auto* ub = o->AddComponent<UpgradeButton>();
    ub->LevelText = level;
    ub->PriceText = price;
    // No frame runs between adding the component and this call, so binding itself must fill the
    // texts. Both labels are therefore assigned first.
    ub->SetIncrementSystem(&powerTrack());
    EXPECT_EQ(level->text, "LVL 3");
    EXPECT_EQ(price->text, "2.50K");
    EXPECT_FALSE(ub->GetButtonComp()->enabled()) << "34 money does not pay 2500";
    // From now on it follows its track.
    gc().AddMoney(3000);
    // 34 + 3000 = 3034 covers the price of 2500.
    EXPECT_TRUE(ub->GetButtonComp()->enabled());
}

TEST_F(UpgradePurchaseTest, PurchaseButtonPressesDownAndBackAndShowsItsState) {
    LoadDefault();
    Frames(1);
    sl::GameObject* o = scene.CreateObject("Buy", &canvas().m_GamePlayUI->transform());
    o->AddComponent<sl::RectTransform>();
    auto* img = o->AddComponent<sl::Image>();
    auto* button = o->AddComponent<sl::Button>();
    auto* pb = o->AddComponent<PurchaseButton>();
    Frames(1);
    ASSERT_TRUE(button->Click());
    // The scale is sampled once per frame, so the lowest sample may miss the exact 0.8; hence the
    // wide tolerance below.
    float lowest = 1;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        lowest = std::min(lowest, o->transform().localScale().x);
    }
    EXPECT_NEAR(lowest, 0.8f, 0.02f);
    EXPECT_TRUE(NearVec(o->transform().localScale(), {1, 1, 1}));

    // One call must change both the button's interactable flag and the image's factor, with 1
    // again meaning switched off.
    pb->SetInteractible(false);
    EXPECT_FALSE(button->interactable);
    EXPECT_FLOAT_EQ(img->material().GetFloat(sl::prop::kFactor, -1), 1);
    pb->SetInteractible(true);
    EXPECT_TRUE(button->interactable);
    EXPECT_FLOAT_EQ(img->material().GetFloat(sl::prop::kFactor, -1), 0);
}
