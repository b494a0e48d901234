// Money, speeds, touch, shortcuts, cues, purchases and the hand-over of the game controller.
#include "core/game_controller.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "hud/main_canvas.h"
#include "platform/scene/game_object.h"
#include "platform/store/key_value_store.h"
#include "playfield/audio_manager.h"
#include "playfield/balls_controller.h"
#include "playfield/bricks_controller.h"

#include "core/game_states.h"
#include "core/player_settings.h"
#include "widgets/tutorial_handler.h"

namespace {
// A string once, not per call: the money is stored on every credit.
const std::string kMoneyKey = "MoneyTotalIncome";
}  // namespace

// Reads the saved money, with DefaultMoneyTotalIncome (34) as the fallback. CollectedMoney is not
// loaded and so starts again from its initial value.
void GameController::Awake() {
    sl::KeyValueStore& store = engine().store();
    MoneyTotalIncome = store.GetDouble(kMoneyKey, DefaultMoneyTotalIncome);
}

// The ids are kept because the lambdas capture this, and OnDisable must unhook exactly these three
// before the component goes away.
void GameController::OnEnable() {
    sl::Input& input = engine().input();
    fingerDownId_ =
        input.onFingerDown.AddListener([this](const sl::Finger& f) { OnFingerDown(f); });
    fingerUpId_ = input.onFingerUp.AddListener([this](const sl::Finger& f) { OnFingerUp(f); });
    // A second listener on the same release event: OnFingerUp ends the touch and this one starts
    // the speed boost. Neither uses what the other writes, so their order does not matter.
    fingerTapId_ = input.onFingerUp.AddListener([this](const sl::Finger& f) { OnFingerTap(f); });
}

void GameController::OnDisable() {
    sl::Input& input = engine().input();
    input.onFingerDown.RemoveListener(fingerDownId_);
    input.onFingerUp.RemoveListener(fingerUpId_);
    input.onFingerUp.RemoveListener(fingerTapId_);
}

void GameController::Start() {
    MainCanvas::Instance()->UpdateMoneyText();
    UpdateAddIncrementAbility();
}

void GameController::Update() {
    // OnFingerTap sets the counter to zero, so taps less than TapSpeedTime apart keep the boost
    // going. With 0.12 s and 60 updates a second, the boost ends on the eighth update after the
    // last tap (8 / 60 = 0.133).
    TapSpeedTimeCounter += engine().time().deltaTime();
    if (TapSpeedTimeCounter > TapSpeedTime) TapGameSpeed = BaseTapGameSpeed;

    sl::Input& input = engine().input();
    if (input.gamepadConnected()) {
        if (input.GetGamepadButtonDown(sl::GamepadButton::LeftTrigger)) {
            // Stored as well as set, so that the reset amount is also what the next Awake loads.
            // CollectedMoney keeps its sum.
            engine().store().SetDouble(kMoneyKey, DefaultMoneyTotalIncome);
            MoneyTotalIncome = DefaultMoneyTotalIncome;
            MainCanvas::Instance()->UpdateMoneyText();
            NotifyIncremteSystems();
        }
        auto printSpeed = [this] {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", MainGameSpeed);
            sl::Log::Info(std::string("MainGameSpeed = ") + buf);
        };
        if (input.GetGamepadButtonDown(sl::GamepadButton::West)) {
            AddMainGameSpeed(0.1f);
            printSpeed();
        }
        if (input.GetGamepadButtonDown(sl::GamepadButton::North)) {
            AddMainGameSpeed(-0.1f);
            printSpeed();
        }
    }
    // Outside the gamepad block, so the key works with no gamepad connected.
    if (input.GetKeyDown(sl::Key::O)) AddMoney(1000);
}

// Listeners are notified last, when the field, the store and the money text already agree. A
// listener must not add or subtract money itself, or it would come back here without end.
void GameController::RefreshMoney() {
    engine().store().SetDouble(kMoneyKey, MoneyTotalIncome);
    MainCanvas::Instance()->UpdateMoneyText();
    NotifyIncremteSystems();
}

void GameController::AddMoney(double Value) {
    // Held below infinity, which the save would refuse and so reset the player's money.
    MoneyTotalIncome = std::min(MoneyTotalIncome + Value, DBL_MAX);
    // Sums credits only; SubMoney leaves it alone, so spending never lowers it.
    CollectedMoney = std::min(CollectedMoney + Value, DBL_MAX);
    RefreshMoney();
}

void GameController::SubMoney(double Value) {
    // Stops at zero: taking 100 from 34 leaves 0, not -66. Whether the player can afford a price
    // has to be asked beforehand with IsMoneyEnought.
    MoneyTotalIncome = std::max(MoneyTotalIncome - Value, 0.0);
    RefreshMoney();
}

bool GameController::IsMoneyEnought(int MoneyNeeded) const {
    return bUnlimitiedMoney || MoneyTotalIncome >= static_cast<double>(MoneyNeeded);
}

// The factor is 1 plus 0.2 for each level of Power and Income together; a track that is not set
// counts as level 0. Power 3 and Income 2 give 0.6 + 0.4 + 1 = 2.
float GameController::GetCalculatedIncome() const {
    float power = PowerIncrementSystem ? static_cast<float>(PowerIncrementSystem->GetLevel()) : 0;
    float income =
        IncomeIncrementSystem ? static_cast<float>(IncomeIncrementSystem->GetLevel()) : 0;
    return (power * 0.2f + income * 0.2f) + 1.f;
}

void GameController::NotifyIncremteSystems() {
    for (auto* track :
         {AddIncrementSystem.Get(), PowerIncrementSystem.Get(), IncomeIncrementSystem.Get()}) {
        if (track) track->OnIncomeChanged();
    }
}

void GameController::UpdateAddIncrementAbility() {
    if (AddIncrementSystem) AddIncrementSystem->SetIsUpgradable(true);
}

void GameController::AddMainGameSpeed(float Value) {
    // The limits must stay ordered, minimum not above maximum, as std::clamp requires. With the
    // default 1 to 4, a step of 0.1 from 3.95 ends at 4.
    MainGameSpeed = std::clamp(MainGameSpeed + Value, MinMainGameSpeed, MaxMainGameSpeed);
}

void GameController::SetMainGameSpeed(float Value) {
    MainGameSpeed = std::clamp(Value, MinMainGameSpeed, MaxMainGameSpeed);
}

void GameController::OnFingerDown(const sl::Finger& finger) {
    // A press on the settings button or panel is meant for them, not for the field.
    if (MainCanvas::Instance()->IsOverSettings(finger.screenPosition)) return;
    GameStates* states = GameStates::Instance();
    EGameStates s = states->CurrentGameStates();
    if (s == EGameStates::GAMEWIN || s == EGameStates::GAMEOVER) return;
    // The first press in the menu starts play and also counts as a touch on the field.
    if (s == EGameStates::MENU) states->SetCurrentGameStates(EGameStates::GAMEPlAY);
    IsTouchDown = true;
}

// Checks neither the settings area nor the state, so a touch that began on the field still ends
// when the finger lifts elsewhere.
void GameController::OnFingerUp(const sl::Finger&) {
    IsTouchDown = false;
}

void GameController::OnFingerTap(const sl::Finger& finger) {
    MainCanvas* canvas = MainCanvas::Instance();
    if (canvas->IsOverSettings(finger.screenPosition)) return;
    TapSpeedTimeCounter = 0;
    // Computed from the base speed, not the current one, so quick taps extend the boost without
    // compounding it: 1 x 2.3 stays 2.3. It applies in any game state, while the ripple needs
    // play.
    TapGameSpeed = BaseTapGameSpeed * TapGameSpeedMultiplier;
    if (GameStates::Instance()->CurrentGameStates() == EGameStates::GAMEPlAY) {
        canvas->ShowTapRipple(finger.screenPosition);
    }
}

// --- Feedback cues -------------------------------------------------------------------------

namespace {
// lastTime refers to the caller's own field, so each cue has a separate cool-down. With 0.1 s and
// a last play at 2.00, a call at 2.05 is dropped and one at 2.15 plays. Dropped calls leave
// lastTime unchanged and so do not prolong the wait.
void PlayThrottled(GameController& gc, const sl::AudioClipRef& clip, float& lastTime,
                   float coolDown) {
    if (!clip) return;
    float now = gc.engine().time().timeSinceLevelLoad();
    if (!(now - lastTime > coolDown)) return;
    sl::Random& rnd = gc.engine().random();
    float pitch = rnd.Range(0.95f, 1.03f);
    float volume = rnd.Range(0.9f, 1.03f);
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->Play2DSound(clip, pitch, volume, false);
    }
    lastTime = gc.engine().time().timeSinceLevelLoad();
}
}  // namespace

void GameController::PlayBallBrickHit() {
    PlayThrottled(*this, SFX_BallBrickHit, SFX_BallBrickHit_LastTime, SFX_BallBrickHit_CoolDown);
}

void GameController::PlayBrickBreak() {
    PlayThrottled(*this, SFX_BrickBreak, SFX_BrickBreak_LastTime, SFX_BrickBreak_CoolDown);
}

// Not throttled and without random variation, unlike the two brick cues.
void GameController::PlayNewBall() {
    if (!SFX_NewBall) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->Play2DSound(SFX_NewBall, 1, 1, false);
    }
}

void GameController::PlayMediumHaptic() {
    if (!IsHapticsOn(engine().store())) return;
    float now = engine().time().timeSinceLevelLoad();
    // One timer serves all callers, including PlayIncomeHaptic, so pulses from here are more than
    // HapticCoolDownTime apart. The pulse in CreateEffectObject neither checks nor resets it.
    if (now - LastTimeHaptic > HapticCoolDownTime) {
        engine().services().haptics->MediumImpact();
        LastTimeHaptic = now;
    }
}

void GameController::CreateEffectObject(sl::Transform& NewObjectTrans) {
    if (NewObjectEffect) {
        sl::GameObject* fx = engine().scene().Instantiate(NewObjectEffect);
        fx->transform().SetPosition(NewObjectTrans.position() + sl::Vec3{0, 2.2f, 0});
    }
    if (IsHapticsOn(engine().store())) engine().services().haptics->MediumImpact();
}

// --- Purchases -----------------------------------------------------------------------------

void GameController::UpdatePowerIncrementAbility() {
    if (!PowerIncrementSystem) return;
    PowerIncrementSystem->SetIsUpgradable(true);
    // Track levels start at 0 while penetration starts at 1, hence the added one: level 3 gives 4.
    BallsController::Instance()->UpdateBallsPnetrationLevel(PowerIncrementSystem->GetLevel() + 1);
}

void GameController::AddNewBall() {
    PlayNewBall();
    // Created before the power update below, so that the new ball also receives the current
    // penetration level.
    BallsController::Instance()->CreateNewBall();
    if (AddIncrementSystem) SubMoney(AddIncrementSystem->GetPrice());
    UpdateAddIncrementAbility();
    UpdatePowerIncrementAbility();
}

void GameController::UpgradePower() {
    if (PowerIncrementSystem) SubMoney(PowerIncrementSystem->GetPrice());
    UpdateAddIncrementAbility();
    UpdatePowerIncrementAbility();
    RefreshHitNumbers();
}

// Unlike UpdatePowerIncrementAbility, this leaves the upgradable flag alone, so the track's
// listeners are not called.
void GameController::ApplyPowerLevel() {
    if (!PowerIncrementSystem) return;
    BallsController::Instance()->UpdateBallsPnetrationLevel(PowerIncrementSystem->GetLevel() + 1);
    RefreshHitNumbers();
}

void GameController::RefreshHitNumbers() {
    BricksController* bricks = BricksController::Instance();
    if (bricks->EnableNumbers && bricks->GetCurrentBrickShape()) {
        bricks->GetCurrentBrickShape()->UpdateBriksHitNumberText();
    }
}

void GameController::UpgradeIncome() {
    if (!IncomeIncrementSystem) return;
    // The player pays the price the button showed; the raised price is for the next purchase.
    float shown = IncomeIncrementSystem->GetPrice();
    // Upgrade notifies listeners while the old balance still stands; SubMoney then notifies them
    // again with the final one. At price 100 and multiplier 1.12 the player pays 100 and the next
    // price is 112.
    IncomeIncrementSystem->Upgrade();
    SubMoney(shown);
}

// --- Shape hand-over -----------------------------------------------------------------------

sl::Routine GameController::Enum_SpawnNextBricksShape(sl::Ref<BricksShape> Shape) {
    // The waits add up: balls are collected at 3 s, the shape appears at 4.5 s and balls are
    // created from 6.1 s on.
    co_await sl::WaitForSeconds(3.0f);
    BallsController::Instance()->CollecteBalls();
    co_await sl::WaitForSeconds(1.5f);
    // Tested only after the waits, since the shape may have gone in the meantime; the balls are
    // still recreated without it.
    if (Shape) {
        Shape->gameObject().SetActive(true);
        BricksController::Instance()->OnShapeShown(Shape.Get());
    }
    co_await sl::WaitForSeconds(1.6f);
    BallsController* balls = BallsController::Instance();
    // Started on the balls controller, so that the routine belongs to that component and not to
    // this one.
    balls->StartCoroutine(balls->Enum_CreateBalls());
}

void GameController::SpawnNextBricksShape(BricksShape* Shape) {
    StartCoroutine(Enum_SpawnNextBricksShape(Shape));
}

// --- Tutorial flag -------------------------------------------------------------------------

bool GameController::GetIsTutorialFinished() {
    if (IsOverrideTutorial) return true;
    // Only a stored 1 counts as finished; the fallback of 0 makes a new player see the tutorial.
    IsTutorialFinished = engine().store().GetInt("IsTutorialFinished", 0) == 1;
    return IsTutorialFinished;
}

void GameController::SetIsTutorialFinished(bool Value) {
    IsTutorialFinished = Value;
    MainCanvas* canvas = MainCanvas::Instance();
    if (canvas->TutorialHandler) canvas->TutorialHandler->gameObject().SetActive(false);
    engine().store().SetInt("IsTutorialFinished", Value ? 1 : 0);
}

void GameController::OnTutorialComplete() {
    // The flag is saved first, so a handler that asks during its completion call already gets
    // true.
    SetIsTutorialFinished(true);
    if (TutorialHandlerUI* h = MainCanvas::Instance()->TutorialHandler.Get())
        h->OnTutorialCompleted();
}
