// The game controller: the player's money, the three upgrade tracks, the game speeds and the
// tap boost, touch handling, developer shortcuts, the throttled feedback cues, the purchases
// and the shape hand-over sequence.
// Calls both ways with hud/ and playfield/, as the game's rules have it: this singleton reaches
// MainCanvas (and through it the tutorial handler of widgets/), BallsController and
// BricksController, and the canvas, balls and bricks reach it.
#pragma once

#include "core/increment_system.h"
#include "core/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input.h"
#include "platform/scene/template_object.h"

class BricksShape;

class GameController : public Singleton<GameController> {
  public:
    static inline bool EnableDebugShapes = false;
    bool IsOverrideTutorial = false;
    bool IsDisableLevelLoad = false;
    bool IsMachineUnlockCheckDisabled = false;

    // Double precision: in float, a contact's income vanishes once money passes about 1e8.
    double MoneyTotalIncome = 0;
    double CollectedMoney = 0;

    bool IsTouchDown = false;
    sl::Finger FingerData;
    bool IsDragingSlotObject = false;

    sl::Ref<IncrementSystem> AddIncrementSystem;
    sl::Ref<IncrementSystem> PowerIncrementSystem;
    sl::Ref<IncrementSystem> IncomeIncrementSystem;

    float MainGameSpeed = 1;
    float MinMainGameSpeed = 1;
    float MaxMainGameSpeed = 4;
    float TapGameSpeed = 1;
    float BaseTapGameSpeed = 1;
    float TapGameSpeedMultiplier = 2.3f;
    float TapSpeedTime = 0.12f;
    float TapSpeedTimeCounter = 0;

    sl::Template NewObjectEffect;
    sl::AudioClipRef SFX_WrongSlot, SFX_PlaceSlotObject, SFX_SelectObject, SFX_Merge, SFX_NewObject,
        SFX_BtnPurchaseNewObject, SFX_GenerateIncome, Music_BGM;
    float LastTimeFightSFXPlayer = 0;

    float LastTimeHaptic = 0;
    float HapticCoolDownTime = 1;
    float SFX_BallBrickHit_LastTime = 0;
    float SFX_BallBrickHit_CoolDown = 0.1f;
    float SFX_BrickBreak_LastTime = 0;
    float SFX_BrickBreak_CoolDown = 0.1f;
    sl::AudioClipRef SFX_BallBrickHit, SFX_NewBall, SFX_BrickBreak;

    // Money.
    void AddMoney(double Value);
    void SubMoney(double Value);
    bool IsMoneyEnought(int MoneyNeeded) const;
    float GetCalculatedIncome() const;
    void NotifyIncremteSystems();
    void UpdateAddIncrementAbility();

    // Game speed.
    void AddMainGameSpeed(float Value);
    void SetMainGameSpeed(float Value);
    float GetMainGameSpeed() const { return MainGameSpeed; }
    float GetTapGameSpeed() const { return TapGameSpeed; }

    void OnGameWin() {}
    void OnGameLose() {}

    // Touch handlers.
    void OnFingerDown(const sl::Finger& finger);
    void OnFingerUp(const sl::Finger& finger);
    void OnFingerTap(const sl::Finger& finger);

    // Feedback cues.
    void PlayBallBrickHit();
    void PlayBrickBreak();
    void PlayNewBall();
    void PlayMediumHaptic();
    void PlayIncomeHaptic() { PlayMediumHaptic(); }
    void PlayIncomeSFX() {}
    void CreateEffectObject(sl::Transform& NewObjectTrans);

    // Purchases.
    void UpdatePowerIncrementAbility();
    void AddNewBall();
    void UpgradePower();
    void UpgradeIncome();
    // After the Power track has been raised: every ball and every hit number takes the new
    // level at once, not only at the next purchase.
    void ApplyPowerLevel();

    // Shape hand-over.
    sl::Routine Enum_SpawnNextBricksShape(sl::Ref<BricksShape> Shape);
    void SpawnNextBricksShape(BricksShape* Shape);

    // Tutorial flag.
    bool GetIsTutorialFinished();
    void SetIsTutorialFinished(bool Value);
    void OnTutorialComplete();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void RefreshMoney();
    // The current shape's hit numbers, when numbers are shown.
    void RefreshHitNumbers();
    bool bUnlimitiedMoney = false;
    double DefaultMoneyTotalIncome = 34;
    bool IsTutorialFinished = false;
    int fingerDownId_ = 0, fingerUpId_ = 0, fingerTapId_ = 0;
};
