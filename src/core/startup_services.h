// Start-up of the outside services: analytics when its object is made, and the social
// platform, which also may pause the game while it covers the screen.
#pragma once

#include "platform/scene/component.h"

class GAInitializer : public sl::Component {
  public:
    void Awake() override;
};

class FBInitializer : public sl::Component {
  public:
    void Awake() override;
    void OnDestroy() override;
    void InitCallback();
    void OnHideUnity(bool isGameShown);
};
