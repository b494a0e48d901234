// The game state: one `GameStates` component holds the current `EGameStates` value.
#pragma once

#include <cstdint>

#include "platform/engine/engine.h"

enum class EGameStates : int32_t { MENU = 0, GAMEPlAY = 1, GAMEOVER = 2, GAMEWIN = 3, PAUSE = 4 };

class GameStates : public sl::Component {
  public:
    static inline sl::Ref<GameStates> mInstance;
    EGameStates mCurrentGameStates = EGameStates::MENU;

    // Returns the registered instance, or finds one, creating it when the scene has none.
    static GameStates* Instance();
    static void SetInstance(GameStates* value) { mInstance = value; }

    EGameStates CurrentGameStates() const { return mCurrentGameStates; }
    void SetCurrentGameStates(EGameStates value) { mCurrentGameStates = value; }

    void Awake() override;
};
