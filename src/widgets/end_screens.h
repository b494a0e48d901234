// The end-of-level screens and labels: the win screen (title pop-in, collected money,
// continue), the game-over screen (retry), the level label and the perfect banner.
#pragma once

#include "platform/engine/component.h"
#include "platform/ui/animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class GameWinUi : public sl::Component {
  public:
    GameWinUi() {
        wantsUpdate = false;
        wantsFixedUpdate = false;
    }
    sl::Ref<sl::RectTransform> GameWinTitleRect;
    sl::Ref<sl::Text> MoneyText;

    void UpdateCollectedMoney(double Money);
    // Advances the level index, stores it and loads the next scene.
    void OnContinueButton();

    void Awake() override;
    void Start() override;
};

class GameOverUI : public sl::Component {
  public:
    GameOverUI() {
        wantsUpdate = false;
        wantsFixedUpdate = false;
    }
    void OnRetryButton();
};

class LevelNum : public sl::Component {
  public:
    LevelNum() {
        wantsUpdate = false;
        wantsFixedUpdate = false;
    }
    sl::Ref<sl::Text> m_LevelNumText;
    void OnEnable() override;
};

class PerfectUI : public sl::Component {
  public:
    PerfectUI() {
        wantsUpdate = false;
        wantsFixedUpdate = false;
    }
    sl::Ref<sl::Animator> m_Animator;
    void PlayAnim();
    void HidePerfect();
};
