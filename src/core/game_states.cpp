// Registration and lookup of the game state holder.
#include "core/game_states.h"

GameStates* GameStates::Instance() {
    if (mInstance) return mInstance.Get();
    sl::Scene& scene = sl::Engine::Current()->scene();
    if (!scene.FindObjectOfType<GameStates>()) {
        sl::GameObject* obj = scene.CreateObject("GameStates");
        obj->AddComponent<GameStates>();
    }
    // A fresh search, as the registered one may be the instance of an object switched off.
    return scene.FindObjectOfType<GameStates>();
}

void GameStates::Awake() {
    mInstance = this;
    mCurrentGameStates = EGameStates::MENU;
}
