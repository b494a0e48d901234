// The tags by which game code recognises a scene object whose type lives in another folder:
// the widgets find the main camera by its tag, without knowing the play field's camera type.
#pragma once

// Carried by the object of the scene's `MainCamera` while that component lives.
inline constexpr char kMainCameraTag[] = "MainCamera";
