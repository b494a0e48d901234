// The HUD's panels, one builder each, and their layout numbers, one block per panel. Positions
// and sizes are canvas units of the 1080 x 1920 portrait design column; the safe column scales
// them to the screen. Objects are made in drawing order: a later sibling draws over an earlier.
#include "hud/hud_layout.h"

#include <functional>
#include <utility>

#include "core/upgrade_button.h"
#include "hud/canvas_builders.h"
#include "hud/cheering_message.h"
#include "hud/level_name_banner.h"
#include "hud/main_canvas.h"
#include "hud/safe_column.h"
#include "hud/settings_panel.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "widgets/collectable_value_ui.h"
#include "widgets/end_screens.h"
#include "widgets/joystick_panel.h"
#include "widgets/radial_progress_panel.h"
#include "widgets/tutorial_handler.h"

namespace hud {
namespace {

using sl::Color;
using sl::GameObject;
using sl::Vec2;

// The column the in-play widgets keep to: the design size, standing on the canvas's bottom
// edge at its centre.
constexpr Place kSafeColumn{{0, 0}, {540, 0}, {1080, 1920}, {0.5f, 0}};

// The top bar hangs 14 units below the column's top edge. The money panel's pulse (to 1.3)
// stays inside it.
constexpr Place kTopBar{{0.5f, 1}, {0, -14}, {1040, 230}, {0.5f, 1}};

// The level label: top left of the bar, 24 in from its side and 22 down from its top.
constexpr struct {
    Place box{{0, 1}, {24, -22}, {300, 84}, {0, 1}};
    Color color{0.30f, 0.36f, 0.75f, 1};
    Place text{{0.5f, 0.5f}, {0, 0}, {290, 80}};
    TextStyle style{46, kTextLight};
} kLevelLabel{};

// The ball count: bottom left of the bar, an icon and " X n" to its right.
constexpr struct {
    Place box{{0, 0}, {24, 16}, {330, 68}, {0, 0}};
    Place icon{{0, 0.5f}, {30, 0}, {50, 50}};
    Place text{{0, 0.5f}, {190, 0}, {260, 64}};
    TextStyle style{52, kTextLight};
} kBallCount{};

// The shape's destruction percentage: bottom right of the bar, right-aligned.
constexpr struct {
    Place box{{1, 0}, {-24, 16}, {300, 68}, {1, 0}};
    float fontSize = 52;
} kPercentage{};

// The settings gear: beside the level label, 20 units to its right.
constexpr Place kGear{{0, 1}, {344, -22}, {84, 84}, {0, 1}};

// The money panel: its centre 300 in from the bar's right edge and 76 down from its top; a coin
// at its left and the sum beside it.
constexpr struct {
    Place box{{1, 1}, {-300, -76}, {400, 104}};
    Color color{0.05f, 0.06f, 0.14f, 0.95f};
    Place coin{{0, 0.5f}, {52, 0}, {68, 68}};
    Place text{{0.5f, 0.5f}, {36, 0}, {300, 92}};
    TextStyle style{60, kGold};
} kMoneyPanel{};

// One upgrade button, standing 45 units above the column's bottom edge (its centre at 185): a
// title, a line on what it does, the level, and the price on a darker row with a coin.
constexpr struct {
    float centreY = 185;
    Vec2 size{320, 280};
    Place title{{0.5f, 1}, {0, -42}, {300, 58}};
    TextStyle titleStyle{44, kTextLight};
    Place what{{0.5f, 1}, {0, -94}, {306, 42}};
    TextStyle whatStyle{30, {1, 1, 1, 0.92f}};
    Place level{{0.5f, 0.5f}, {0, -8}, {300, 46}};
    TextStyle levelStyle{34, {1, 1, 1, 0.85f}};
    Place priceRow{{0.5f, 0}, {0, 50}, {280, 64}};
    Color priceRowColor{0, 0, 0, 0.28f};
    Place coin{{0, 0.5f}, {38, 0}, {44, 44}};
    Place price{{0.5f, 0.5f}, {20, 0}, {220, 60}};
    TextStyle priceStyle{40, kGold};
} kUpgradeButton{};

// The three buttons' centres from the column's middle, 25 units apart, and their colours.
constexpr struct {
    float addX = -345, powerX = 0, incomeX = 345;
    Color add{0.20f, 0.68f, 0.42f, 1};
    Color power{0.90f, 0.38f, 0.30f, 1};
    Color income{0.26f, 0.50f, 0.92f, 1};
} kUpgradeRow{};

// The level's name over the open field below the shape, a little below the column's middle.
constexpr struct {
    Place box{{0.5f, 0.5f}, {0, -120}, {860, 150}};
    Color color{0.98f, 0.98f, 1.0f, 0.94f};
    // 6 units above the middle, as on the settings' switches.
    Place text{{0.5f, 0.5f}, {0, 6}, {820, 130}};
    TextStyle style{76, {0.14f, 0.12f, 0.30f, 1}};
} kLevelName{};

// The notice that takes the buttons' place once every upgrade is bought: exactly over the row.
constexpr struct {
    Place box{{0.5f, 0}, {0, 185}, {1000, 280}};
    Place text{{0.5f, 0.5f}, {0, 0}, {960, 120}};
    TextStyle style{56, kTextLight};
} kUnlockPanel{};

// "Not enough money": just above the buttons.
constexpr struct {
    Place box{{0.5f, 0}, {0, 400}, {640, 110}};
    Color color{0.85f, 0.25f, 0.30f, 0.95f};
    Place text{{0.5f, 0.5f}, {0, 0}, {620, 100}};
    TextStyle style{50, kTextLight};
} kNotEnoughMoney{};

// The cheering message after a shape: a little above the column's middle.
constexpr struct {
    Place box{{0.5f, 0.5f}, {0, 160}, {800, 190}};
    Color color{0.98f, 0.72f, 0.20f, 0.96f};
    Place text{{0.5f, 0.5f}, {0, 0}, {800, 180}};
    TextStyle style{84, {0.20f, 0.10f, 0.05f, 1}};
} kCheering{};

// The tutorial hand; its pivot is the fingertip at the bottom of the art, so the hand rises
// above the point it is placed on.
constexpr Place kHand{{0, 0}, {0, 0}, {110, 110}, {0.47f, 0.1f}};

// The virtual joystick: a faint ring 540 in and 600 up from the canvas's lower left, with a knob at
// its centre.
constexpr struct {
    Place ring{{0, 0}, {540, 600}, {300, 300}};
    Color ringColor{1, 1, 1, 0.18f};
    Place knob{{0.5f, 0.5f}, {0, 0}, {120, 120}};
    Color knobColor{1, 1, 1, 0.6f};
} kJoystick{};

// The settings: a dimmed screen, a centred box with a title near its top and a column of
// switches 160 units apart, the close button set a little further down.
constexpr struct {
    Color dim{0.02f, 0.02f, 0.06f, 0.75f};
    Place box{{0.5f, 0.5f}, {0, 0}, {760, 900}};
    Color boxColor{0.16f, 0.19f, 0.38f, 1};
    Place title{{0.5f, 0.5f}, {0, 340}, {700, 110}};
    TextStyle titleStyle{84, kTextLight};
    Vec2 buttonSize{620, 140};
    float soundY = 160, hapticsY = 0, pauseY = -160, closeY = -330;
    Color switchColor{0.26f, 0.50f, 0.92f, 1};
    Color pauseColor{0.90f, 0.55f, 0.20f, 1};
    Color closeColor{0.20f, 0.68f, 0.42f, 1};
    Place buttonText{{0.5f, 0.5f}, {0, 6}, {600, 120}};
    TextStyle buttonStyle{58, kTextLight};
} kSettings{};

// Game over: a dimmed screen, the title above the middle and the retry button below it.
constexpr struct {
    Color dim{0.02f, 0.02f, 0.06f, 0.8f};
    Place title{{0.5f, 0.5f}, {0, 300}, {1000, 160}};
    TextStyle titleStyle{120, kTextLight};
    Place retry{{0.5f, 0.5f}, {0, -200}, {520, 170}};
    Color retryColor{0.90f, 0.38f, 0.30f, 1};
    Place retryText{{0.5f, 0.5f}, {0, 0}, {500, 150}};
    TextStyle retryStyle{72, kTextLight};
} kGameOver{};

// The win screen, top to bottom: the title, "COLLECTED", the collected money with a coin at its
// left, and the continue button.
constexpr struct {
    Color dim{0.03f, 0.04f, 0.12f, 0.85f};
    Place title{{0.5f, 0.5f}, {0, 430}, {900, 220}};
    Color titleColor{0.98f, 0.72f, 0.20f, 1};
    Place titleText{{0.5f, 0.5f}, {0, 0}, {880, 200}};
    TextStyle titleStyle{110, {0.20f, 0.10f, 0.05f, 1}};
    Place collected{{0.5f, 0.5f}, {0, 150}, {900, 80}};
    TextStyle collectedStyle{52, kTextDim};
    Place money{{0.5f, 0.5f}, {0, 40}, {700, 140}};
    Place coin{{0, 0.5f}, {70, 0}, {100, 100}};
    Place moneyText{{0.5f, 0.5f}, {50, 0}, {560, 130}};
    TextStyle moneyStyle{110, kGold};
    Place proceed{{0.5f, 0.5f}, {0, -260}, {600, 180}};
    Color proceedColor{0.20f, 0.68f, 0.42f, 1};
    Place proceedText{{0.5f, 0.5f}, {0, 0}, {580, 160}};
    TextStyle proceedStyle{76, kTextLight};
} kGameWin{};

// The perfect banner above the win screen's title, and its show-up: from a fifth of its size with
// an overshoot while it fades in over the first half.
constexpr struct {
    Place box{{0.5f, 0.5f}, {0, 720}, {760, 170}};
    Color color{0.95f, 0.30f, 0.55f, 1};
    Place text{{0.5f, 0.5f}, {0, 0}, {740, 150}};
    TextStyle style{100, kTextLight};
    float startScale = 0.2f;
    float scaleSeconds = 0.6f;
    float fadeSeconds = 0.3f;
} kPerfect{};

// The templates the canvas copies at run time; each is anchored at the canvas's lower left so
// that a viewport point times the canvas size lands where it should.
constexpr struct {
    Place ripple{{0, 0}, {0, 0}, {170, 170}};
    Color rippleColor{1, 1, 1, 0.85f};
    Place incomeText{{0, 0}, {0, 0}, {220, 70}};
    TextStyle incomeStyle{46, {1.0f, 0.93f, 0.55f, 1}};
    Place radial{{0, 0}, {0, 0}, {140, 140}};
    Color radialBack{0, 0, 0, 0.45f};
    Place radialFill{{0.5f, 0.5f}, {0, 0}, {120, 120}};
    Place popup{{0, 0}, {0, 0}, {240, 80}};
    float popupFontSize = 52;
    Place coin{{0, 0}, {0, 0}, {56, 56}};
} kTemplates{};

// --- The top bar ----------------------------------------------------------------------------

struct TopBar {
    GameObject* bar;
    GameObject* levelBg;
    sl::Text* levelText;
    sl::Text* ballText;
    sl::Text* percentage;
    sl::RectTransform* gearRect;
    sl::Button* gearButton;
    sl::RectTransform* moneyRect;
    sl::Text* moneyText;
};

void BuildLevelLabel(sl::Scene& scene, TopBar& top) {
    top.levelBg = Child(scene, top.bar, "LevelBG");
    AddRect(top.levelBg, kLevelLabel.box);
    top.levelBg->AddComponent<sl::Image>()->color = kLevelLabel.color;
    top.levelText =
        Label(scene, top.levelBg, "LevelText", kLevelLabel.text, "LEVEL 1", kLevelLabel.style);
}

void BuildBallCount(sl::Scene& scene, TopBar& top) {
    GameObject* balls = Child(scene, top.bar, "BallCount");
    AddRect(balls, kBallCount.box);
    GameObject* icon = Child(scene, balls, "Icon");
    AddRect(icon, kBallCount.icon);
    auto* img = icon->AddComponent<sl::Image>();
    img->sprite = "ball";
    img->color = kTextLight;
    top.ballText =
        Label(scene, balls, "Text", kBallCount.text, " X 0", kBallCount.style, sl::TextAlign::Left);
}

void BuildPercentage(sl::Scene& scene, TopBar& top) {
    GameObject* o = Child(scene, top.bar, "Percentage");
    AddRect(o, kPercentage.box);
    top.percentage = AddText(o, "0.0 %", kPercentage.fontSize, kTextLight, sl::TextAlign::Right);
}

void BuildSettingsButton(sl::Scene& scene, TopBar& top) {
    GameObject* gear = Child(scene, top.bar, "SettingsButton");
    top.gearRect = AddRect(gear, kGear);
    auto* img = gear->AddComponent<sl::Image>();
    img->sprite = "gear";
    img->color = kTextLight;
    top.gearButton = gear->AddComponent<sl::Button>();
}

void BuildMoneyPanel(sl::Scene& scene, TopBar& top) {
    GameObject* money = Child(scene, top.bar, "MoneyPanel");
    top.moneyRect = AddRect(money, kMoneyPanel.box);
    money->AddComponent<sl::Image>()->color = kMoneyPanel.color;
    GameObject* coin = Child(scene, money, "Coin");
    AddRect(coin, kMoneyPanel.coin);
    coin->AddComponent<sl::Image>()->sprite = "coin";
    top.moneyText = Label(scene, money, "MoneyText", kMoneyPanel.text, "0", kMoneyPanel.style);
}

// Level label and settings on the left, money on the right, ball count and shape progress along
// the bottom.
TopBar BuildTopBar(sl::Scene& scene, GameObject* column) {
    TopBar top{};
    top.bar = Child(scene, column, "TopBar");
    AddRect(top.bar, kTopBar);
    top.bar->AddComponent<sl::Image>()->color = kPanel;
    BuildLevelLabel(scene, top);
    BuildBallCount(scene, top);
    BuildPercentage(scene, top);
    BuildSettingsButton(scene, top);
    BuildMoneyPanel(scene, top);
    return top;
}

// --- The upgrade buttons --------------------------------------------------------------------

UpgradeButton* BuildUpgradeButton(sl::Scene& scene, GameObject* parent, const std::string& name,
                                  const std::string& title, const std::string& what, float x,
                                  Color color) {
    const auto& k = kUpgradeButton;
    GameObject* o = Child(scene, parent, name + "Button");
    AddRect(o, {{0.5f, 0}, {x, k.centreY}, k.size});
    auto* img = o->AddComponent<sl::Image>();
    img->sprite = "rounded";
    img->color = color;
    img->material().SetFloat(sl::prop::kFactor, 0);
    o->AddComponent<sl::Button>();
    Label(scene, o, "Title", k.title, title, k.titleStyle);
    // One line that says what the upgrade does, for a player who has not tried it yet.
    Label(scene, o, "What", k.what, what, k.whatStyle);
    sl::Text* level = Label(scene, o, "Level", k.level, "LVL 0", k.levelStyle);
    GameObject* priceRow = Child(scene, o, "PriceRow");
    AddRect(priceRow, k.priceRow);
    auto* rowImg = priceRow->AddComponent<sl::Image>();
    rowImg->sprite = "rounded";
    rowImg->color = k.priceRowColor;
    GameObject* coin = Child(scene, priceRow, "Coin");
    AddRect(coin, k.coin);
    coin->AddComponent<sl::Image>()->sprite = "coin";
    sl::Text* price = Label(scene, priceRow, "Price", k.price, "0.0", k.priceStyle);
    auto* ub = o->AddComponent<UpgradeButton>();
    ub->LevelText = level;
    ub->PriceText = price;
    ub->BtnMaterial = &img->material();
    return ub;
}

struct UpgradeRow {
    UpgradeButton* add;
    UpgradeButton* power;
    UpgradeButton* income;
};

UpgradeRow BuildUpgradeButtons(sl::Scene& scene, GameObject* column) {
    const auto& k = kUpgradeRow;
    GameObject* buttons = Child(scene, column, "UpgradeButtons");
    buttons->AddComponent<sl::RectTransform>()->Stretch();
    UpgradeRow row{};
    row.add = BuildUpgradeButton(scene, buttons, "Add", "ADD BALL", "+1 ball", k.addX, k.add);
    row.power =
        BuildUpgradeButton(scene, buttons, "Power", "POWER", "more damage", k.powerX, k.power);
    row.income = BuildUpgradeButton(scene, buttons, "Income", "INCOME", "more money per hit",
                                    k.incomeX, k.income);
    return row;
}

// --- Messages over the field ----------------------------------------------------------------

// The level's name, for a moment at its start.
void BuildLevelNameBanner(sl::Scene& scene, GameObject* column, const std::string& name) {
    GameObject* o = Child(scene, column, "LevelNameBanner");
    AddRect(o, kLevelName.box);
    auto* img = o->AddComponent<sl::Image>();
    img->sprite = "rounded";
    img->color = kLevelName.color;
    auto* banner = o->AddComponent<LevelNameBanner>();
    banner->LevelName = name;
    banner->NameText = Label(scene, o, "Text", kLevelName.text, name, kLevelName.style);
}

GameObject* BuildUnlockPanel(sl::Scene& scene, GameObject* column) {
    GameObject* o = Child(scene, column, "MachineUnlockPanel");
    AddRect(o, kUnlockPanel.box);
    o->AddComponent<sl::Image>()->color = kPanel;
    Label(scene, o, "Text", kUnlockPanel.text, "NEW UPGRADES SOON", kUnlockPanel.style);
    return o;
}

GameObject* BuildNotEnoughMoney(sl::Scene& scene, GameObject* column) {
    GameObject* o = Child(scene, column, "NotEnoughMoney");
    AddRect(o, kNotEnoughMoney.box);
    o->AddComponent<sl::Image>()->color = kNotEnoughMoney.color;
    Label(scene, o, "Text", kNotEnoughMoney.text, "NOT ENOUGH MONEY", kNotEnoughMoney.style);
    return o;
}

CheeringMessage* BuildCheeringMessage(sl::Scene& scene, GameObject* column) {
    GameObject* o = Child(scene, column, "CheeringMessage");
    AddRect(o, kCheering.box);
    o->AddComponent<sl::Image>()->color = kCheering.color;
    sl::Text* text = Label(scene, o, "Text", kCheering.text, "", kCheering.style);
    auto* cheering = o->AddComponent<CheeringMessage>();
    cheering->MessageTextComp = text;
    cheering->MessagesList = {"Awesome!",     "Smashing!",  "Great job!", "Brilliant!",
                              "Unstoppable!", "Shattered!", "Wow!",       "Nice one!"};
    return cheering;
}

// --- Tutorial and joystick ------------------------------------------------------------------

// The tutorial hand points at the Add button until the first ball is bought.
TutorialHandlerUI* BuildTutorialHand(sl::Scene& scene, GameObject* root, UpgradeButton* add) {
    GameObject* handlerObj = Placeholder(scene, root, "TutorialHandler");
    GameObject* hand = Child(scene, handlerObj, "Hand");
    auto* handRt = AddRect(hand, kHand);
    hand->AddComponent<sl::Image>()->sprite = "hand";
    auto* handler = handlerObj->AddComponent<TutorialHandlerUI>();
    handler->AddNumberButton = add->gameObject().GetComponent<sl::RectTransform>();
    handler->HandImage = handRt;
    return handler;
}

// A ring with a knob, faded out until a steering game asks for it.
GameObject* BuildJoystick(sl::Scene& scene, GameObject* root) {
    GameObject* joystick = Child(scene, root, "JoystickPanel");
    AddRect(joystick, kJoystick.ring);
    auto* ringImg = joystick->AddComponent<sl::Image>();
    ringImg->sprite = "circle";
    ringImg->color = kJoystick.ringColor;
    joystick->AddComponent<sl::CanvasGroup>()->alpha = 0;
    GameObject* knob = Child(scene, joystick, "Knob");
    auto* knobRt = AddRect(knob, kJoystick.knob);
    auto* knobImg = knob->AddComponent<sl::Image>();
    knobImg->sprite = "circle";
    knobImg->color = kJoystick.knobColor;
    joystick->AddComponent<JoystickPanel>()->m_Joystick = knobRt;
    return joystick;
}

// --- Settings -------------------------------------------------------------------------------

// A dimmed screen that catches every press, with three switches and a close; the gear opens it.
SettingsPanel* BuildSettings(sl::Scene& scene, GameObject* root, const TopBar& top,
                             bool openAtStart) {
    const auto& k = kSettings;
    GameObject* settingsObj = Placeholder(scene, root, "Settings");
    auto* settings = settingsObj->AddComponent<SettingsPanel>();
    GameObject* panel = Child(scene, settingsObj, "SettingsPanel");
    panel->AddComponent<sl::RectTransform>()->Stretch();
    auto* dim = panel->AddComponent<sl::Image>();
    dim->color = k.dim;
    dim->raycastTarget = true;
    GameObject* box = Child(scene, panel, "Box");
    AddRect(box, k.box);
    auto* boxImg = box->AddComponent<sl::Image>();
    boxImg->sprite = "panel";
    boxImg->color = k.boxColor;
    Label(scene, box, "Title", k.title, "SETTINGS", k.titleStyle);
    auto button = [&](const char* name, float y, Color color, const char* text,
                      std::function<void()> onClick) {
        GameObject* b = Child(scene, box, name);
        AddRect(b, {{0.5f, 0.5f}, {0, y}, k.buttonSize});
        auto* img = b->AddComponent<sl::Image>();
        img->sprite = "rounded";
        img->color = color;
        b->AddComponent<sl::Button>()->onClick.AddListener(std::move(onClick));
        return Label(scene, b, "Text", k.buttonText, text, k.buttonStyle);
    };
    settings->SoundText = button("SoundSwitch", k.soundY, k.switchColor, "SOUND",
                                 [settings] { settings->ToggleSound(); });
    settings->HapticsText = button("HapticsSwitch", k.hapticsY, k.switchColor, "VIBRATION",
                                   [settings] { settings->ToggleHaptics(); });
    settings->PauseText = button("PauseSwitch", k.pauseY, k.pauseColor, "PAUSE",
                                 [settings] { settings->TogglePause(); });
    button("CloseSettings", k.closeY, k.closeColor, "CLOSE", [settings] { settings->Close(); });
    settings->Panel = panel;
    settings->OpenAtStart = openAtStart;
    settings->GearButton = top.gearRect;
    top.gearButton->onClick.AddListener([settings] { settings->Open(); });
    return settings;
}

// --- End screens ----------------------------------------------------------------------------

GameObject* BuildGameOverScreen(sl::Scene& scene, GameObject* root) {
    const auto& k = kGameOver;
    GameObject* gameOver = Child(scene, root, "GameOverUI");
    gameOver->AddComponent<sl::RectTransform>()->Stretch();
    gameOver->AddComponent<sl::Image>()->color = k.dim;
    auto* overUi = gameOver->AddComponent<GameOverUI>();
    Label(scene, gameOver, "Title", k.title, "GAME OVER", k.titleStyle);
    GameObject* retry = Child(scene, gameOver, "RetryButton");
    AddRect(retry, k.retry);
    retry->AddComponent<sl::Image>()->color = k.retryColor;
    retry->AddComponent<sl::Button>()->onClick.AddListener([overUi] { overUi->OnRetryButton(); });
    Label(scene, retry, "Text", k.retryText, "RETRY", k.retryStyle);
    return gameOver;
}

// The collected money and a continue button; the title pops in.
GameObject* BuildGameWinScreen(sl::Scene& scene, GameObject* root) {
    const auto& k = kGameWin;
    GameObject* gameWin = Child(scene, root, "GameWinUI");
    gameWin->AddComponent<sl::RectTransform>()->Stretch();
    gameWin->AddComponent<sl::Image>()->color = k.dim;
    GameObject* title = Child(scene, gameWin, "Title");
    auto* titleRt = AddRect(title, k.title);
    title->AddComponent<sl::Image>()->color = k.titleColor;
    Label(scene, title, "Text", k.titleText, "LEVEL CLEAR!", k.titleStyle);
    Label(scene, gameWin, "Collected", k.collected, "COLLECTED", k.collectedStyle);
    GameObject* money = Child(scene, gameWin, "Money");
    AddRect(money, k.money);
    GameObject* coin = Child(scene, money, "Coin");
    AddRect(coin, k.coin);
    coin->AddComponent<sl::Image>()->sprite = "coin";
    sl::Text* moneyText = Label(scene, money, "Text", k.moneyText, "+0", k.moneyStyle);
    auto* winUi = gameWin->AddComponent<GameWinUi>();
    winUi->GameWinTitleRect = titleRt;
    winUi->MoneyText = moneyText;
    GameObject* proceed = Child(scene, gameWin, "ContinueButton");
    AddRect(proceed, k.proceed);
    proceed->AddComponent<sl::Image>()->color = k.proceedColor;
    proceed->AddComponent<sl::Button>()->onClick.AddListener(
        [winUi] { winUi->OnContinueButton(); });
    Label(scene, proceed, "Text", k.proceedText, "CONTINUE", k.proceedStyle);
    return gameWin;
}

// The perfect banner slides and pops in over the win screen.
PerfectUI* BuildPerfectBanner(sl::Scene& scene, GameObject* root) {
    const auto& k = kPerfect;
    GameObject* o = Child(scene, root, "PerfectUI");
    AddRect(o, k.box);
    o->AddComponent<sl::Image>()->color = k.color;
    o->AddComponent<sl::CanvasGroup>();
    Label(scene, o, "Text", k.text, "PERFECT!", k.style);
    auto* anim = o->AddComponent<sl::Animator>();
    sl::AnimationState show{"Perfect_Anim_ShowUp", {}};
    sl::AnimationTrack scale;
    scale.property = sl::AnimationTrack::Property::LocalScale;
    scale.setFrom = true;
    scale.from = {k.startScale, k.startScale, 1};
    scale.to = {1, 1, 1};
    scale.duration = k.scaleSeconds;
    scale.ease = sl::Ease::OutBack;
    sl::AnimationTrack fade;
    fade.property = sl::AnimationTrack::Property::Alpha;
    fade.setFrom = true;
    fade.from = {0, 0, 0};
    fade.to = {1, 0, 0};
    fade.duration = k.fadeSeconds;
    show.tracks = {scale, fade};
    anim->states.push_back(show);
    auto* perfect = o->AddComponent<PerfectUI>();
    perfect->m_Animator = anim;
    return perfect;
}

// --- Run-time templates ---------------------------------------------------------------------

void SetTemplates(MainCanvas& mc) {
    mc.TapRippleTemplate = sl::Template("TapRipple", [](GameObject& o) {
        AddRect(&o, kTemplates.ripple);
        auto* img = o.AddComponent<sl::Image>();
        img->sprite = "ring";
        img->color = kTemplates.rippleColor;
        o.AddComponent<sl::CanvasGroup>();
    });
    mc.IncomeTextTemplate = sl::Template("IncomeText", [](GameObject& o) {
        // Kept once rather than made from the literal by every copy, one per contact.
        static const std::string kStartText = "+0.0";
        AddRect(&o, kTemplates.incomeText);
        auto* t =
            AddText(&o, kStartText, kTemplates.incomeStyle.fontSize, kTemplates.incomeStyle.color);
        t->outline = true;
    });
    mc.RadialProgressPanelTemplate = sl::Template("RadialProgressPanel", [](GameObject& o) {
        AddRect(&o, kTemplates.radial);
        auto* back = o.AddComponent<sl::Image>();
        back->sprite = "circle";
        back->color = kTemplates.radialBack;
        GameObject* fill = Child(o.scene(), &o, "Fill");
        AddRect(fill, kTemplates.radialFill);
        auto* img = fill->AddComponent<sl::Image>();
        img->sprite = "circle";
        img->color = kGold;
        img->fillMethod = sl::FillMethod::Radial360;
        img->fillAmount = 0;
        o.AddComponent<RadialProgressPanel>()->ProgressBarImage = img;
    });
    mc.m_CollectableValueUI = sl::Template("CollectableValue", [](GameObject& o) {
        AddRect(&o, kTemplates.popup);
        auto* t = AddText(&o, "", kTemplates.popupFontSize, kGold);
        t->outline = true;
        o.AddComponent<CollectableValueUI>()->m_ValueText = t;
    });
    mc.MoneyPanelTemplate = sl::Template("MoneyCoin", [](GameObject& o) {
        AddRect(&o, kTemplates.coin);
        o.AddComponent<sl::Image>()->sprite = "coin";
    });
}

}  // namespace
}  // namespace hud

MainCanvas* BuildHud(sl::Scene& scene, const HudSetup& setup) {
    using namespace hud;
    sl::GameObject* root = scene.CreateObject("MainCanvas");
    root->AddComponent<sl::RectTransform>();
    root->AddComponent<sl::Canvas>();

    sl::GameObject* play = Child(scene, root, "GamePlayUI");
    play->AddComponent<sl::RectTransform>()->Stretch();

    // The in-play widgets keep to a portrait column inside the screen's safe area; the income
    // labels and coins stay on the whole canvas, where the field's points project.
    sl::GameObject* column = Child(scene, play, "SafeColumn");
    AddRect(column, kSafeColumn);
    column->AddComponent<SafeColumn>();

    const TopBar top = BuildTopBar(scene, column);
    const UpgradeRow upgrades = BuildUpgradeButtons(scene, column);
    BuildLevelNameBanner(scene, column, setup.levelName);
    sl::GameObject* unlock = BuildUnlockPanel(scene, column);
    sl::GameObject* notEnough = BuildNotEnoughMoney(scene, column);
    CheeringMessage* cheering = BuildCheeringMessage(scene, column);
    sl::GameObject* tutorial = Placeholder(scene, root, "TutorialUI");
    TutorialHandlerUI* handler = BuildTutorialHand(scene, root, upgrades.add);
    sl::GameObject* joystick = BuildJoystick(scene, root);
    SettingsPanel* settings = BuildSettings(scene, root, top, setup.openSettings);
    sl::GameObject* gameOver = BuildGameOverScreen(scene, root);
    sl::GameObject* gameWin = BuildGameWinScreen(scene, root);
    PerfectUI* perfect = BuildPerfectBanner(scene, root);
    // The screens start switched off, so that their pop-ins play when they are first shown.
    gameOver->SetActive(false);
    gameWin->SetActive(false);
    perfect->gameObject().SetActive(false);

    auto* mc = root->AddComponent<MainCanvas>();
    mc->m_GameOverUI = gameOver;
    mc->m_GameWinUI = gameWin;
    mc->m_GamePlayUI = play;
    mc->m_PerfectUI = perfect;
    mc->m_TutorialUI = tutorial;
    mc->m_LevelText = top.levelText;
    mc->m_LevelBGImage = top.levelBg;
    mc->m_JoystickPanel = joystick;
    mc->CheeringMessagePanel = cheering;
    mc->TutorialHandler = handler;
    mc->AddButton = upgrades.add;
    mc->PowerButton = upgrades.power;
    mc->IncomeButton = upgrades.income;
    mc->MachineUnlockPanel = &unlock->transform();
    mc->MoneyIncomePanel = top.moneyRect;
    mc->MoneyText = top.moneyText;
    mc->NotEnoughtMoney = notEnough->GetComponent<sl::RectTransform>();
    mc->BallCountText = top.ballText;
    mc->PercentageCountText = top.percentage;
    mc->SFX_Click = setup.click;
    mc->Settings = settings;
    SetTemplates(*mc);
    return mc;
}
