// The player's own switches, sound and haptics, kept in the store under their own keys so they
// hold across scenes and restarts. Pausing is not kept: a new start always plays.
#pragma once

#include "platform/store/key_value_store.h"

inline constexpr const char* kSoundOnKey = "SettingsSoundOn";
inline constexpr const char* kHapticsOnKey = "SettingsHapticsOn";

inline bool IsSoundOn(const sl::KeyValueStore& store) {
    return store.GetInt(kSoundOnKey, 1) != 0;
}
inline bool IsHapticsOn(const sl::KeyValueStore& store) {
    return store.GetInt(kHapticsOnKey, 1) != 0;
}
