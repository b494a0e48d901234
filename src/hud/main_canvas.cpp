// The main canvas: readouts, income labels, credits, coins, purchases and start-up.
#include "hud/main_canvas.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "core/game_controller.h"
#include "core/game_states.h"
#include "core/level_manager.h"
#include "core/number_format.h"
#include "core/scene_tags.h"
#include "core/shown_text.h"
#include "hud/cheering_message.h"
#include "hud/settings_panel.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/time.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "playfield/audio_manager.h"
#include "widgets/collectable_value_ui.h"
#include "widgets/end_screens.h"
#include "widgets/radial_progress_panel.h"
#include "widgets/tutorial_handler.h"
#include "widgets/widget_layout.h"

void MainCanvas::Awake() {
    if (!LevelManager::Instance) {
        sl::GameObject* obj = engine().scene().CreateObject("LevelManager");
        obj->transform().SetPosition({0, 0, 0});
        LevelManager* lm = obj->AddComponent<LevelManager>();
        lm->Initialise();
    }
}

void MainCanvas::Start() {
    if (m_GameOverUI) m_GameOverUI->SetActive(false);
    if (m_GameWinUI) m_GameWinUI->SetActive(false);
    if (m_PerfectUI) m_PerfectUI->gameObject().SetActive(false);
    if (CursorImage) {
        engine().SetCursorImage(CursorImage->width, CursorImage->height, CursorImage->rgba, 0, 0);
    }
    engine().time().SetTargetFrameRate(60);

    int L = LevelManager::Instance ? LevelManager::Instance->CurrentLevelIndex() : 0;
    // Counted from 1 for the player, and never from the scene, which repeats after the last.
    if (m_LevelText) m_LevelText->text = "LEVEL " + std::to_string(L + 1);
    engine().services().analytics->ProgressionEvent(sl::ProgressionStatus::Start,
                                                    "LEVEL " + std::to_string(L));

    GameController* gc = GameController::Instance();
    if (TutorialHandler && gc->GetIsTutorialFinished()) {
        TutorialHandler->gameObject().SetActive(false);
    }
    if (TutorialHandler) {
        TutorialHandler->SetCanvasRectTransform(gameObject().GetComponent<sl::RectTransform>());
    }
    if (CheeringMessagePanel) CheeringMessagePanel->gameObject().SetActive(false);
    if (NotEnoughtMoney) NotEnoughtMoney->gameObject().SetActive(false);
    CanvasRectTransform = gameObject().GetComponent<sl::RectTransform>();
    GameStates::Instance()->SetCurrentGameStates(EGameStates::GAMEPlAY);

    if (AddButton) AddButton->SetIncrementSystem(gc->AddIncrementSystem.Get());
    if (PowerButton) PowerButton->SetIncrementSystem(gc->PowerIncrementSystem.Get());
    if (IncomeButton) IncomeButton->SetIncrementSystem(gc->IncomeIncrementSystem.Get());
    sl::Ref<MainCanvas> self(this);
    auto bind = [&](const sl::Ref<UpgradeButton>& button, void (MainCanvas::*handler)()) {
        if (!button || !button->GetButtonComp()) return;
        button->GetButtonComp()->onClick.AddListener([self, handler] {
            if (self) (self.Get()->*handler)();
        });
    };
    bind(AddButton, &MainCanvas::OnAddButtonClicked);
    bind(PowerButton, &MainCanvas::OnPowerButtonClicked);
    bind(IncomeButton, &MainCanvas::OnIncomeButtonClicked);
    if (MachineUnlockPanel) MachineUnlockPanel->gameObject().SetActive(false);
}

// --- Readouts ------------------------------------------------------------------------------

void MainCanvas::UpdateMoneyText() {
    sl::Text* text = MoneyText.Get();
    if (!text) return;
    const double money = GameController::Instance()->MoneyTotalIncome;
    // Credits land by the dozen a frame, and in thousands or millions most leave the readout as
    // it was: its text is made again only when its key changes, or when another hand wrote it.
    // Most credits land inside the run of amounts known to share the shown key, which two
    // comparisons tell (false for NaN, and for every amount while no run is known).
    if (money >= moneySpan_.low && money <= moneySpan_.high && StillShows(text->text, moneyShown_))
        return;
    const MoneyReadoutSpan span = MoneySpan(money);
    if (span.key.exact && span.key == moneySpan_.key && StillShows(text->text, moneyShown_)) {
        moneySpan_.low = std::min(moneySpan_.low, span.low);
        moneySpan_.high = std::max(moneySpan_.high, span.high);
        return;
    }
    moneyShown_ = FormatMoney(money);
    text->text = moneyShown_;
    moneySpan_ = span;
    if (!span.key.exact) moneySpan_.low = moneySpan_.high = std::nan("");
}

std::string MainCanvas::GetFormatedPriceText(float Income) const {
    return FormatPrice(Income);
}

void MainCanvas::UpdateBallsCount(int BallsCount) {
    if (BallCountText) BallCountText->text = " X " + std::to_string(BallsCount);
}

void MainCanvas::UpdateDestructionPercentageText(float Progress) {
    if (PercentageCountText) PercentageCountText->text = FormatFixed(Progress * 100.f, 1) + " %";
}

void MainCanvas::SetUnlockMsgVisibility(bool Visible) {
    if (MachineUnlockPanel) MachineUnlockPanel->gameObject().SetActive(Visible);
    for (auto* b : {AddButton.Get(), PowerButton.Get(), IncomeButton.Get()}) {
        if (b) b->gameObject().SetActive(!Visible);
    }
}

// --- Floating income labels and the delayed credit -----------------------------------------

sl::Vec2 MainCanvas::CanvasSize() const {
    if (sl::RectTransform* rt = CanvasRectTransform.Get()) return rt->size();
    if (auto* c = gameObject().GetComponent<sl::Canvas>()) return c->size();
    return {1080, 1920};
}

sl::Camera* MainCanvas::MainCamera() const {
    // Kept while it is there, on and still tagged as the main camera: the walk would find it
    // again unless an earlier camera were switched on meanwhile, which the game never does.
    // Tags are kept as one copy per name for the process, so the tag is told by its address
    // rather than by building and comparing a string for every contact's label.
    static const std::string* const mainTag = &sl::Template::KeepName(kMainCameraTag);
    sl::Camera* cam = mainCamera_.Get();
    if (cam && cam->gameObject().activeInHierarchy() && &cam->gameObject().tag() == mainTag) {
        return cam;
    }
    cam = FindMainCamera(engine().scene());
    mainCamera_ = cam;
    return cam;
}

sl::Vec2 MainCanvas::WorldToCanvas(sl::Vec3 world) const {
    sl::Vec3 v{0.5f, 0.5f, 0};
    if (sl::Camera* cam = MainCamera()) v = cam->WorldToViewportPoint(world);
    sl::Vec2 size = CanvasSize();
    return {v.x * size.x, v.y * size.y};
}

namespace {
sl::TweenHandle TweenAnchored(sl::RectTransform& rt, sl::Vec2 to, float duration) {
    sl::RectTransform* p = &rt;
    return sl::TweenVector2(
        rt.gameObject(), [p] { return p->anchoredPosition(); },
        [p](sl::Vec2 v) { p->SetAnchoredPosition(v); }, to, duration);
}

sl::RectTransform* NewLabel(sl::Scene& scene, const sl::Template& tmpl, sl::GameObject* parent,
                            sl::Text*& text) {
    sl::GameObject* copy = scene.Instantiate(tmpl, parent ? &parent->transform() : nullptr);
    if (!copy) return nullptr;
    copy->transform().SetAsLastSibling();
    // The label's template makes a rectangle and a text on the copy itself. Read by their exact
    // types, which neither of them derives from the other, these are the components the
    // general lookups find first, without a cast that walks the class tree for each; anything
    // else on the copy leaves the lookups to decide.
    sl::RectTransform* rect = nullptr;
    sl::Text* found = nullptr;
    static_assert(!std::is_base_of_v<sl::Text, sl::RectTransform> &&
                  !std::is_base_of_v<sl::RectTransform, sl::Text>);
    // The types are told by their records' addresses: comparing records compares their names
    // whenever the addresses differ, a string comparison for the text of every label. A record
    // copied into a second library only sends the copy to the general lookups.
    bool plain = copy->activeInHierarchy();
    for (const sl::ComponentPtr& c : copy->components()) {
        const sl::Component& component = *c;
        const std::type_info* type = &typeid(component);
        if (type == &typeid(sl::RectTransform)) {
            if (!rect) rect = static_cast<sl::RectTransform*>(c.get());
        } else if (type == &typeid(sl::Text)) {
            if (!found) found = static_cast<sl::Text*>(c.get());
        } else {
            plain = false;
            break;
        }
    }
    if (plain && rect && found) {
        text = found;
        return rect;
    }
    text = copy->GetComponentInChildren<sl::Text>();
    return copy->GetComponent<sl::RectTransform>();
}
}  // namespace

void MainCanvas::CreateMoneyIncomeText(float Income, sl::Vec3 TargetWorldVector) {
    sl::Text* text = nullptr;
    sl::RectTransform* label =
        NewLabel(engine().scene(), IncomeTextTemplate, m_GamePlayUI.Get(), text);
    if (label) {
        if (text) {
            // Compared bit for bit: -0 and 0 are equal as numbers but not as text.
            const uint32_t bits = sl::FloatBits(Income);
            if (labelText_.empty() || bits != labelIncomeBits_) {
                labelIncomeBits_ = bits;
                labelText_ = std::string("+").append(FormatFixed(Income, 1));
            }
            text->text = labelText_;
        }
        label->transform().SetLocalScale({0, 0, 0});
        sl::Vec2 p0 = WorldToCanvas(TargetWorldVector);
        label->SetAnchoredPosition(p0);
        AnimateIncomeLabel(*label, p0);
    }
    AddMoneyAfterDelay(Income);
}

void MainCanvas::AnimateIncomeLabel(sl::RectTransform& label, sl::Vec2 p0) {
    // Grows in while it rises 85 units, holds, then shrinks away and is removed: one record for
    // the whole course, since there is one label per contact.
    sl::GameObject* obj = &label.gameObject();
    sl::Scene* scene = &engine().scene();
    sl::TweenPopup(label.transform(), &label.anchoredPoint(), p0 + sl::Vec2{0, 85},
                   kIncomeLabelCourse)
        .OnComplete([obj, scene, alive = obj->AliveToken()] {
            if (!alive.expired()) scene->Destroy(obj);
        });
}

void MainCanvas::CreateMoneyIncomeText(int Income) {
    sl::Text* text = nullptr;
    sl::RectTransform* label =
        NewLabel(engine().scene(), IncomeTextTemplate, m_GamePlayUI.Get(), text);
    if (label) {
        if (text) text->text = std::string("+").append(std::to_string(Income));
        label->SetAnchoredPosition({0, -20});
        sl::Transform* t = &label->transform();
        t->SetLocalScale({0, 0, 0});
        sl::TweenLocalScale(*t, {1, 1, 1}, 0.25f).SetEase(sl::Ease::OutCubic);
        sl::GameObject* obj = &label->gameObject();
        sl::Scene* scene = &engine().scene();
        TweenAnchored(*label, {0, 30}, 0.25f)
            .SetEase(sl::Ease::OutCubic)
            .OnComplete([label, t, obj, scene, alive = obj->AliveToken()] {
                if (alive.expired()) return;
                TweenAnchored(*label, {0, 130}, 0.4f)
                    .SetEase(sl::Ease::OutCubic)
                    .OnComplete([t, obj, scene, alive] {
                        if (alive.expired()) return;
                        sl::TweenLocalScale(*t, {0, 0, 0}, 0.2f)
                            .SetEase(sl::Ease::OutCubic)
                            .OnComplete([obj, scene, alive] {
                                if (!alive.expired()) scene->Destroy(obj);
                            });
                    });
            });
    }
    AddMoneyAfterDelay(static_cast<float>(Income));
}

namespace {
constexpr float kCreditDelay = 0.41f;
}  // namespace

void MainCanvas::AddMoneyAfterDelay(float Money) {
    // The due time is reckoned as a wait's end is: the scene clock's time plus the delay.
    credits_.Push(engine().scene().time().timeExact() + kCreditDelay, Money);
    if (creditsRunning_) return;
    // Started on this canvas like the sequence of one credit used to be: a canvas that is
    // switched off starts none, and the credit is lost with it.
    if (StartCoroutine(Enum_AddMoneyAfterDelay()) == 0) DropCredits();
}

void MainCanvas::DropCredits() {
    credits_.Clear();
    creditsRunning_ = false;
}

sl::Routine MainCanvas::Enum_AddMoneyAfterDelay() {
    // The waiting credits live exactly as long as this sequence: when the scheduler ends it
    // (the canvas switched off or removed, a scene load), they go with it, as the sequences
    // of single credits did.
    struct Running {
        sl::Ref<MainCanvas> canvas;
        explicit Running(MainCanvas* c) : canvas(c) { c->creditsRunning_ = true; }
        ~Running() {
            if (MainCanvas* c = canvas.Get()) c->DropCredits();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(this);
    const sl::Time& clock = engine().scene().time();
    while (true) {
        // Resumed in the frame phase of timed sequences, never in the frame that queued.
        co_await sl::NextFrame();
        const double now = clock.timeExact();
        // One by one and in order: a summed add would round differently.
        while (credits_.Due(now)) {
            // A credit that switched the canvas off ends the credits behind it, as the
            // scheduler would have ended their sequences.
            if (!gameObject().activeInHierarchy()) co_return;
            const float money = credits_.Take();
            GameController::Instance()->AddMoney(money);
            PulseMoneyPanel();
        }
        if (credits_.empty()) co_return;
        credits_.Trim();
    }
}

void MainCanvas::PulseMoneyPanel() {
    sl::RectTransform* panel = MoneyIncomePanel.Get();
    if (!panel) return;
    // Credits land many to a frame; one pulse gives the scale their piled-up beats would.
    moneyPanelPulse_.Play(panel->transform(), sl::TweenProperty::LocalScale, {1.3f, 1.3f, 1.0f});
}

void MainCanvas::CreateMoneyFeedback(int Income, sl::Vec3 TargetWorldVector) {
    if (Income < 1) return;
    const int n = Income < 10 ? Income : 10;
    const float step = 360.f / static_cast<float>(n);
    sl::Scene& scene = engine().scene();
    for (int k = 1; k <= n; ++k) {
        sl::GameObject* coin = scene.Instantiate(
            MoneyPanelTemplate, m_GamePlayUI ? &m_GamePlayUI->transform() : nullptr);
        if (!coin) continue;
        auto* rt = coin->GetComponent<sl::RectTransform>();
        if (!rt) continue;
        float tilt = engine().random().Range(-60.f, 60.f);
        coin->transform().SetLocalEulerAngles({0, 0, tilt});
        sl::Vec2 s = WorldToCanvas(TargetWorldVector);
        rt->SetAnchoredPosition(s);
        float angle = step * static_cast<float>(k) * sl::kDegToRad;
        float r = engine().random().Range(10.f, 60.f);
        sl::Ref<MainCanvas> self(this);
        sl::Scene* sp = &scene;
        TweenAnchored(*rt, s + sl::Vec2{r * std::cos(angle), r * std::sin(angle)}, 0.25f)
            .SetEase(sl::Ease::OutCubic)
            .OnComplete([self, rt, coin, sp, alive = coin->AliveToken()] {
                if (alive.expired() || !self) return;
                sl::Vec2 m = self->MoneyIncomePanel ? self->MoneyIncomePanel->anchoredPosition()
                                                    : sl::Vec2{};
                sl::Vec2 size = self->CanvasSize();
                TweenAnchored(*rt, {m.x + size.x, m.y + size.y}, 0.56f)
                    .SetEase(sl::Ease::InCubic)
                    .OnComplete([coin, sp, alive] {
                        if (!alive.expired()) sp->Destroy(coin);
                    });
            });
    }
}

void MainCanvas::PlayClickSFX() {
    if (AudioManager* audio = AudioManager::Instance.Get())
        audio->Play2DSound(SFX_Click, 1, 1, false);
}

// --- Purchases -----------------------------------------------------------------------------

void MainCanvas::OnAddButtonClicked() {
    GameController* gc = GameController::Instance();
    gc->AddNewBall();
    if (AddButton && AddButton->GetIncrementSystem()) AddButton->GetIncrementSystem()->Upgrade();
    if (AddButton) AddButton->BumpAnim();
    gc->PlayMediumHaptic();
    // The tutorial asks for the first ball; buying it ends the tutorial for good.
    if (!gc->GetIsTutorialFinished()) gc->OnTutorialComplete();
}

void MainCanvas::OnPowerButtonClicked() {
    GameController* gc = GameController::Instance();
    gc->UpgradePower();
    if (PowerButton && PowerButton->GetIncrementSystem()) {
        PowerButton->GetIncrementSystem()->Upgrade();
    }
    gc->ApplyPowerLevel();
    if (PowerButton) PowerButton->BumpAnim();
    gc->PlayMediumHaptic();
}

void MainCanvas::OnIncomeButtonClicked() {
    GameController* gc = GameController::Instance();
    gc->UpgradeIncome();
    if (IncomeButton) IncomeButton->BumpAnim();
    gc->PlayMediumHaptic();
}

// --- Notices -------------------------------------------------------------------------------

void MainCanvas::ShowNotEnoughtMoney() {
    if (!NotEnoughtMoney) return;
    NotEnoughtMoney->gameObject().SetActive(true);
    PopInAndOut(NotEnoughtMoney->gameObject(), 0, 0.45f, 0.45f);
}

void MainCanvas::ShowCheeringMessage() {
    if (!CheeringMessagePanel) return;
    CheeringMessagePanel->gameObject().SetActive(true);
    CheeringMessagePanel->ShowMessageText();
}

void MainCanvas::OnEnable() {
    sl::Ref<MainCanvas> self(this);
    fingerDownId_ = engine().input().onFingerDown.AddListener([self](const sl::Finger& f) {
        if (self) self->OnFingerDown(f);
    });
}

void MainCanvas::OnDisable() {
    engine().input().onFingerDown.RemoveListener(fingerDownId_);
}

void MainCanvas::OnFingerDown(const sl::Finger& finger) {
    auto* canvas = gameObject().GetComponent<sl::Canvas>();
    if (!canvas) return;
    sl::Vec2 p = canvas->ScreenToCanvas(finger.screenPosition);
    for (auto* b : {AddButton.Get(), PowerButton.Get(), IncomeButton.Get()}) {
        if (!b || !b->gameObject().activeInHierarchy() || !b->GetButtonComp()) continue;
        if (b->GetButtonComp()->enabled()) continue;
        auto* rt = b->gameObject().GetComponent<sl::RectTransform>();
        if (rt && rt->ContainsCanvasPoint(p)) {
            ShowNotEnoughtMoney();
            return;
        }
    }
}

// --- End-of-shape presentation -------------------------------------------------------------

void MainCanvas::ShowGameOverUI() {
    GameStates::Instance()->SetCurrentGameStates(EGameStates::GAMEOVER);
    if (m_GamePlayUI) m_GamePlayUI->SetActive(false);
    StartCoroutine(Enum_ShowGameOverUI());
}

sl::Routine MainCanvas::Enum_ShowGameOverUI() {
    co_await sl::WaitForSeconds(0.2f);
    if (m_GameWinUI) m_GameWinUI->SetActive(false);
    if (m_GameOverUI) m_GameOverUI->SetActive(true);
    if (m_LevelBGImage) m_LevelBGImage->SetActive(false);
    if (m_JoystickPanel) m_JoystickPanel->SetActive(false);
}

void MainCanvas::ShowGameWinUI() {
    GameStates::Instance()->SetCurrentGameStates(EGameStates::GAMEWIN);
    if (m_GamePlayUI) m_GamePlayUI->SetActive(false);
    if (m_GameWinUI) {
        if (auto* win = m_GameWinUI->GetComponent<GameWinUi>()) {
            win->UpdateCollectedMoney(GameController::Instance()->CollectedMoney);
        }
    }
    int L = LevelManager::Instance ? LevelManager::Instance->CurrentLevelIndex() : 0;
    engine().services().analytics->ProgressionEvent(sl::ProgressionStatus::Complete,
                                                    "LEVEL " + std::to_string(L));
    StartCoroutine(Enum_ShowGameWinUI());
}

sl::Routine MainCanvas::Enum_ShowGameWinUI() {
    co_await sl::WaitForSeconds(1.4f);
    if (m_GameWinUI) m_GameWinUI->SetActive(true);
    if (m_GameOverUI) m_GameOverUI->SetActive(false);
    if (m_LevelBGImage) m_LevelBGImage->SetActive(false);
    if (m_JoystickPanel) m_JoystickPanel->SetActive(false);
}

void MainCanvas::ShowPerfectUI() {
    if (!m_PerfectUI) return;
    m_PerfectUI->gameObject().SetActive(true);
    m_PerfectUI->PlayAnim();
}

void MainCanvas::HideTutorial() {
    if (m_TutorialUI) m_TutorialUI->SetActive(false);
    engine().store().SetInt("Tutorial", 1);
}

void MainCanvas::OnShapeFinished(bool lastOfLevel) {
    if (lastOfLevel) {
        ShowGameWinUI();
        ShowPerfectUI();
    } else {
        ShowCheeringMessage();
    }
}

// --- Widgets from templates ----------------------------------------------------------------

RadialProgressPanel* MainCanvas::CreateRadialProgressPanel() {
    sl::GameObject* copy = engine().scene().Instantiate(RadialProgressPanelTemplate, &transform());
    if (!copy) return nullptr;
    auto* panel = copy->GetComponent<RadialProgressPanel>();
    // The canvas's own rectangle, read now: the start-up may not have run yet.
    if (panel) panel->SetParentCanvasRect(gameObject().GetComponent<sl::RectTransform>());
    copy->SetActive(false);
    return panel;
}

void MainCanvas::AddCollectabeValue(int Value, sl::Transform* Bone) {
    sl::GameObject* copy = engine().scene().Instantiate(m_CollectableValueUI, &transform());
    if (!copy) return;
    auto* popup = copy->GetComponent<CollectableValueUI>();
    if (!popup) return;
    popup->SetValueText(Value);
    popup->SetBone(Bone, this);
}

// --- Settings and touch feedback -----------------------------------------------------------

bool MainCanvas::IsOverSettings(sl::Vec2 screenPixels) const {
    return Settings && Settings->IsOver(screenPixels);
}

void MainCanvas::ShowTapRipple(sl::Vec2 screenPixels) {
    if (!TapRippleTemplate || !m_GamePlayUI || !m_GamePlayUI->activeInHierarchy()) return;
    auto* canvas = gameObject().GetComponent<sl::Canvas>();
    if (!canvas) return;
    const sl::Vec2 p = canvas->ScreenToCanvas(screenPixels);
    // The money panel sits in the top bar.
    sl::Transform* bar = MoneyIncomePanel ? MoneyIncomePanel->transform().parent() : nullptr;
    for (sl::GameObject* o :
         {bar ? &bar->gameObject() : nullptr, AddButton ? &AddButton->gameObject() : nullptr,
          PowerButton ? &PowerButton->gameObject() : nullptr,
          IncomeButton ? &IncomeButton->gameObject() : nullptr}) {
        if (!o || !o->activeInHierarchy()) continue;
        auto* rt = o->GetComponent<sl::RectTransform>();
        if (rt && rt->ContainsCanvasPoint(p)) return;
    }
    sl::Scene& scene = engine().scene();
    sl::GameObject* ripple = scene.Instantiate(TapRippleTemplate, &m_GamePlayUI->transform());
    if (!ripple) return;
    auto* rt = ripple->GetComponent<sl::RectTransform>();
    if (rt) rt->SetAnchoredPosition(p);
    sl::Transform* t = &ripple->transform();
    t->SetLocalScale({0.3f, 0.3f, 1});
    sl::TweenLocalScale(*t, {1.4f, 1.4f, 1}, 0.35f)
        .SetEase(sl::Ease::OutCubic)
        .OnComplete([ripple, sp = &scene, alive = ripple->AliveToken()] {
            if (!alive.expired()) sp->Destroy(ripple);
        });
    if (auto* group = ripple->GetComponent<sl::CanvasGroup>()) {
        sl::TweenFloat(
            *ripple, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0,
            0.35f)
            .SetEase(sl::Ease::InQuad);
    }
}
