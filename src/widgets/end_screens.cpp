// End screens: win, game over, level label, perfect banner.
#include "widgets/end_screens.h"

#include <algorithm>

#include "core/level_manager.h"
#include "core/number_format.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tweens.h"

// Pops the win title in, stores a cleared level and loads the scene to play next. Awake shrinks
// the title so that Start can grow it to full size. OnEnable and OnContinueButton share one
// storing method, whose flag lets it act once per screen. The smaller classes reload the active
// scene, fill the level label and run or hide the banner.
void GameWinUi::Awake() {
    if (GameWinTitleRect) GameWinTitleRect->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
}

void GameWinUi::Start() {
    if (!GameWinTitleRect) return;
    sl::TweenLocalScale(GameWinTitleRect->transform(), {1, 1, 1}, 1.0f)
        .SetEase(sl::Ease::OutBounce);
}

void GameWinUi::UpdateCollectedMoney(double Money) {
    if (!MoneyText) return;
    MoneyText->text = std::string("+").append(FormatWholeNumber(Money));
}

void GameWinUi::OnEnable() {
    StoreLevelCleared();
}

void GameWinUi::StoreLevelCleared() {
    if (levelStored_) return;
    levelStored_ = true;
    sl::Engine& e = engine();
    // With a cap of 10, index 9 becomes 10 and index 10 stays 10. Without a level manager only the
    // shape index is reset.
    if (LevelManager* lm = LevelManager::Instance.Get()) {
        // At the cap the index stays: one more would not be read back from the save.
        lm->SetCurrentLevelIndex(std::min(lm->CurrentLevelIndex(), kMaxLevelIndex - 1) + 1);
        e.store().SetInt("CurrentLevelIndex", lm->CurrentLevelIndex());
    }
    // BricksController reads this key when it wakes, so the next level begins at its first shape.
    e.store().SetInt("BricksShapeIndex", 0);
}

void GameWinUi::OnContinueButton() {
    sl::Engine& e = engine();
    int count = e.sceneCount();
    int next = e.activeSceneIndex() + 1;
    // Past the last scene a random one is drawn from 1 upwards, which keeps scene 0 out of the
    // repeats; a lone scene loads itself again.
    if (next >= count) next = count > 1 ? e.random().Range(1, count) : 0;
    StoreLevelCleared();
    sl::Log::Info("Scene to load index = " + std::to_string(next));
    e.LoadScene(next);
}

void GameOverUI::OnRetryButton() {
    engine().LoadScene(engine().activeSceneIndex());
}

void LevelNum::OnEnable() {
    if (!m_LevelNumText || !LevelManager::Instance) return;
    m_LevelNumText->text = "LEVEL " + std::to_string(LevelManager::Instance->CurrentLevelIndex());
}

void PerfectUI::PlayAnim() {
    if (m_Animator) m_Animator->Play("Perfect_Anim_ShowUp", 0);
}

void PerfectUI::HidePerfect() {
    gameObject().SetActive(false);
}
