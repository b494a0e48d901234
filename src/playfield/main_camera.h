// The main camera's singleton: two glides to fixed world positions, offered to scene bindings.
#pragma once

#include "core/singleton.h"

class MainCamera : public Singleton<MainCamera> {
  public:
    void MoveToTeaMachine();
    void MoveToCoffeeMachine();

    // Tags the object as the main camera, so that the widgets find it without this type.
    void Awake() override;
};
