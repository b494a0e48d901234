// The heads-up display's canvas: its panels and readouts, the number formats, the floating
// income labels with their delayed credit, the coin burst, the upgrade click handlers and the
// start-up that brings a scene into play.
#pragma once

#include "core/singleton.h"
#include "core/upgrade_button.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/template_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class MainCanvas : public Singleton<MainCanvas> {
  public:
    MainCanvas() {
        wantsUpdate = false;
        wantsFixedUpdate = false;
    }

    sl::Ref<sl::GameObject> m_GameOverUI;
    sl::Ref<sl::GameObject> m_GameWinUI;
    sl::Ref<sl::GameObject> m_GamePlayUI;
    sl::Ref<sl::GameObject> m_PerfectUI;
    sl::Ref<sl::GameObject> m_TutorialUI;
    sl::Ref<sl::Text> m_LevelText;
    sl::Ref<sl::GameObject> m_LevelBGImage;
    sl::Ref<sl::GameObject> m_JoystickPanel;
    sl::Template m_CollectableValueUI;
    sl::Ref<sl::GameObject> CheeringMessagePanel;
    sl::Ref<sl::GameObject> TutorialHandler;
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

    // The upgrade buttons' click handlers.
    void OnAddButtonClicked();
    void OnPowerButtonClicked();
    void OnIncomeButtonClicked();

    sl::Vec2 CanvasSize() const;

    void Awake() override;
    void Start() override;

  private:
    sl::Routine Enum_AddMoneyAfterDelay(float Money);
    // The world position's viewport point times the canvas size.
    sl::Vec2 WorldToCanvas(sl::Vec3 world) const;
    sl::Ref<sl::RectTransform> CanvasRectTransform;
};
