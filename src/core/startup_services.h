// Start-up of the outside services: analytics when its object is made, and the social
// platform, which also may pause the game while it covers the screen.
#pragma once

#include "platform/scene/component.h"

// Initialises the analytics service when its object is made.
class GAInitializer : public sl::Component {
  public:
    void Awake() override;
};

// Initialises the social platform once per run and activates the app on every later scene; the
// platform's visibility callback pauses the game while it covers the screen.
class FBInitializer : public sl::Component {
  public:
    void Awake() override;
    void OnDestroy() override;
    void InitCallback();
    void OnHideUnity(bool isGameShown);
};
