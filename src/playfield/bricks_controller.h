// The brick shapes in their cycle: shows the current one, remembers it across restarts,
// spawns the hit and break effects, and hands over to the next shape when one is finished.
#pragma once

#include <vector>

#include "core/singleton.h"
#include "platform/engine/template_object.h"
#include "playfield/bricks_shape.h"

class BricksController : public Singleton<BricksController> {
  public:
    BricksController() {
        wantsUpdate = false;
        wantsFixedUpdate = false;
    }

    std::vector<sl::Ref<BricksShape>> BricksShapeList;
    int BricksShapeIndex = 0;
    bool EnableNumbers = false;
    sl::Template BrickNumberTextTemplate;
    bool EnableCracks = true;
    sl::Template VFX_BrickShutter;
    sl::Template VFX_BrickDestruction;

    void OnBrickDestroyed();
    void PlayBrickShutterEffect(const sl::ContactPoint& contact);
    void PlayBrickDestructionEffect(sl::Vec3 position);
    BricksShape* GetCurrentBrickShape() const { return CurrentBrickShape.Get(); }
    // A shape the hand-over has just switched on: its bricks get number labels too.
    void OnShapeShown(BricksShape* shape);

    // Shapes finished since this controller started.
    int ShapesFinished() const { return shapesFinished_; }
    int BricksDestroyed() const { return bricksDestroyed_; }

    void Awake() override;
    void Start() override;

  private:
    sl::Ref<BricksShape> CurrentBrickShape;
    int shapesFinished_ = 0;
    int bricksDestroyed_ = 0;
};
