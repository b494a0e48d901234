// The level manager: lives for the whole run, holds the level index and loads its scene.
#pragma once

#include "platform/scene/component.h"

class LevelManager : public sl::Component {
  public:
    static inline sl::Ref<LevelManager> Instance;

    int CurrentLevelIndex() const { return m_CurrentLevelIndex; }
    void SetCurrentLevelIndex(int value) { m_CurrentLevelIndex = value; }

    // Reads the stored level index and loads its scene when another one is showing.
    void Initialise();

    void Awake() override;

  private:
    int m_CurrentLevelIndex = 0;
};
