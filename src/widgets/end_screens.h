// The end-of-level screens and labels: the win screen (title pop-in, collected money,
// continue), the game-over screen (retry), the level label and the perfect banner.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

// The win screen: pops its title in, shows the collected money and continues to the next level.
class GameWinUi : public sl::Component {
  public:
    sl::Ref<sl::RectTransform> GameWinTitleRect;
    sl::Ref<sl::Text> MoneyText;

    void UpdateCollectedMoney(double Money);
    // Loads the next scene; advances and stores the level index unless the screen's
    // appearance already did.
    void OnContinueButton();
    // Counts the level as cleared: the next level index and its first shape are stored, once
    // per screen, so that closing the game on this screen does not replay the level.
    void StoreLevelCleared();
    bool IsLevelStored() const { return levelStored_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;

  private:
    bool levelStored_ = false;
};

// The game-over screen: its retry starts the present level again.
class GameOverUI : public sl::Component {
  public:
    void OnRetryButton();
};

// A label that shows the level index each time it is switched on.
class LevelNum : public sl::Component {
  public:
    sl::Ref<sl::Text> m_LevelNumText;
    void OnEnable() override;
};

// The perfect banner: plays its show-up animation and hides when asked.
class PerfectUI : public sl::Component {
  public:
    sl::Ref<sl::Animator> m_Animator;
    void PlayAnim();
    void HidePerfect();
};
