// The heads-up display's canvas: its panels and readouts, the number formats, the floating
// income labels with their delayed credit, the coin burst, the upgrade click handlers and the
// start-up that brings a scene into play.
// Calls both ways with core/ and playfield/, as the game's rules have it: the canvas reaches
// GameController and the sound player, and they and the play field's controllers reach it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/singleton.h"
#include "core/upgrade_button.h"
#include "hud/credit_queue.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input.h"
#include "platform/scene/template_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sl {
class Camera;
}
class CheeringMessage;
class RadialProgressPanel;
class SettingsPanel;
class PerfectUI;
class TutorialHandlerUI;

// A pointer image: RGBA pixels, top row first.
struct CursorTexture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// The HUD's singleton: holds the panels and templates the scene wires to it and offers every
// operation the rest of the game asks of the display.
class MainCanvas : public Singleton<MainCanvas> {
  public:
    // A contact's label: grows in while it rises 85 units, holds, then shrinks away.
    static constexpr sl::PopupShape kIncomeLabelCourse{.grown = {1, 1, 1},
                                                       .growDuration = 0.15f,
                                                       .growEase = sl::Ease::OutCubic,
                                                       .riseDuration = 0.25f,
                                                       .riseEase = sl::Ease::OutCubic,
                                                       .hold = 0.15f,
                                                       .shrunk = {0, 0, 0},
                                                       .shrinkDuration = 0.2f,
                                                       .shrinkEase = sl::Ease::OutCubic};

    sl::Ref<sl::GameObject> m_GameOverUI;
    sl::Ref<sl::GameObject> m_GameWinUI;
    sl::Ref<sl::GameObject> m_GamePlayUI;
    sl::Ref<PerfectUI> m_PerfectUI;
    sl::Ref<sl::GameObject> m_TutorialUI;
    sl::Ref<sl::Text> m_LevelText;
    sl::Ref<sl::GameObject> m_LevelBGImage;
    sl::Ref<sl::GameObject> m_JoystickPanel;
    sl::Template m_CollectableValueUI;
    sl::Ref<CheeringMessage> CheeringMessagePanel;
    sl::Ref<TutorialHandlerUI> TutorialHandler;
    sl::Ref<UpgradeButton> AddButton;
    sl::Ref<UpgradeButton> PowerButton;
    sl::Ref<UpgradeButton> IncomeButton;
    sl::Ref<sl::Transform> MachineUnlockPanel;
    sl::Template MoneyPanelTemplate;
    sl::Ref<sl::RectTransform> MoneyIncomePanel;
    sl::Template IncomeTextTemplate;
    sl::Ref<sl::Text> MoneyText;
    sl::Ref<sl::RectTransform> NotEnoughtMoney;
    sl::Template RadialProgressPanelTemplate;
    sl::Ref<sl::Text> BallCountText;
    sl::Ref<sl::Text> PercentageCountText;
    sl::AudioClipRef SFX_Click;
    std::shared_ptr<const CursorTexture> CursorImage;

    // Readouts and formats.
    void UpdateMoneyText();
    std::string GetFormatedPriceText(float Income) const;
    void UpdateBallsCount(int BallsCount);
    void UpdateDestructionPercentageText(float Progress);
    void SetUnlockMsgVisibility(bool Visible);

    // Floating income labels; both start the delayed credit.
    void CreateMoneyIncomeText(float Income, sl::Vec3 TargetWorldVector);
    void CreateMoneyIncomeText(int Income);
    // Coins that spring out of a world point and fly into the money panel.
    void CreateMoneyFeedback(int Income, sl::Vec3 TargetWorldVector);

    void PlayClickSFX();

    // Widgets made from the canvas's templates: a radial gauge (switched off until shown),
    // and a value popup that follows a scene object.
    RadialProgressPanel* CreateRadialProgressPanel();
    void AddCollectabeValue(int Value, sl::Transform* Bone);

    // Notices.
    void ShowNotEnoughtMoney();
    void ShowCheeringMessage();

    // End-of-shape presentation.
    void ShowGameOverUI();
    void ShowGameWinUI();
    void ShowPerfectUI();
    void HideTutorial();

    // A shape has just been finished: the last of the level brings the win presentation,
    // any other the cheering message.
    void OnShapeFinished(bool lastOfLevel);

    // The upgrade buttons' click handlers.
    void OnAddButtonClicked();
    void OnPowerButtonClicked();
    void OnIncomeButtonClicked();

    sl::Vec2 CanvasSize() const;

    // The settings button and panel, and the ripple a tap on the field leaves.
    sl::Ref<SettingsPanel> Settings;
    sl::Template TapRippleTemplate;
    bool IsOverSettings(sl::Vec2 screenPixels) const;
    // A short ring where the field was tapped; none over the HUD's bars and buttons.
    void ShowTapRipple(sl::Vec2 screenPixels);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    sl::Routine Enum_ShowGameOverUI();
    sl::Routine Enum_ShowGameWinUI();
    // A press on an upgrade button that is off for lack of money shows the notice.
    void OnFingerDown(const sl::Finger& finger);
    int fingerDownId_ = 0;
    // Contact income is credited 0.41 s after its label appears. The credits wait in order of
    // time and one sequence lands them, so thousands in flight cost one resume a frame.
    hud::CreditQueue credits_;
    bool creditsRunning_ = false;
    void AddMoneyAfterDelay(float Money);
    sl::Routine Enum_AddMoneyAfterDelay();
    void DropCredits();
    // A contact's label: its grow, rise, hold and shrink, then its removal.
    void AnimateIncomeLabel(sl::RectTransform& label, sl::Vec2 p0);
    // The money panel's beat as a credit lands: up to 1.3 over 0.15 s and back over 0.15 s.
    void PulseMoneyPanel();
    sl::PulseTween moneyPanelPulse_{{0.15f, sl::Ease::InQuad, {1, 1, 1}, sl::Ease::InQuad}};
    // The world position's viewport point times the canvas size.
    sl::Vec2 WorldToCanvas(sl::Vec3 world) const;
    // The main camera, kept between contacts: finding it is a walk over the scene's components.
    sl::Camera* MainCamera() const;
    mutable sl::Ref<sl::Camera> mainCamera_;
    // The last contact label's text and the income it shows: the income changes only with an
    // upgrade, so most labels reuse it.
    uint32_t labelIncomeBits_ = 0;
    std::string labelText_;
    // What the money readout was last given, the key of the amount it shows and the amounts
    // known to share that key (none at first).
    MoneyReadoutSpan moneySpan_{{}, std::nan(""), std::nan("")};
    std::string moneyShown_;
    sl::Ref<sl::RectTransform> CanvasRectTransform;
};
