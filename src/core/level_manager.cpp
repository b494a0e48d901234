// Level index and start-up scene.
#include "core/level_manager.h"

#include "core/game_controller.h"
#include "platform/scene/game_object.h"
#include "platform/store/key_value_store.h"

void LevelManager::Awake() {
    engine().scene().DontDestroyOnLoad(&gameObject());
    Instance = this;
}

void LevelManager::Initialise() {
    sl::KeyValueStore& store = engine().store();
    m_CurrentLevelIndex = store.GetInt("CurrentLevelIndex", m_CurrentLevelIndex);
    if (GameController::Instance()->IsDisableLevelLoad) return;
    int scenes = engine().sceneCount();
    if (scenes <= 0) return;
    int index = m_CurrentLevelIndex;
    if (index < 0 || index >= scenes) {
        // The index grows by one per win and runs past the last scene. Past the end, the
        // scenes after the first repeat in turn, so a restart never goes back to the first
        // level; the stored index is kept, so the level number shown keeps counting up.
        int wrapped = index >= scenes ? (scenes > 1 ? 1 + (index - scenes) % (scenes - 1) : 0)
                                      : ((index % scenes) + scenes) % scenes;
        sl::Log::Warning("level index " + std::to_string(index) +
                         " names no scene; loading scene " + std::to_string(wrapped));
        index = wrapped;
    }
    if (engine().activeSceneIndex() != index) engine().LoadScene(index);
}
