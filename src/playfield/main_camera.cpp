// Camera glides.
#include "playfield/main_camera.h"

#include "core/scene_tags.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"

// Glides the camera to one of two fixed positions in half a second, and tags its object when it
// wakes.
void MainCamera::MoveToTeaMachine() {
    sl::TweenPosition(transform(), {3, 0, 0}, 0.5f).SetEase(sl::Ease::InOutQuart);
}

void MainCamera::MoveToCoffeeMachine() {
    sl::TweenPosition(transform(), {0, 0, 0}, 0.5f).SetEase(sl::Ease::InOutQuart);
}

void MainCamera::Awake() {
    gameObject().SetTag(kMainCameraTag);
}
