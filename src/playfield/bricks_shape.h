// One arrangement of bricks: gives its bricks their hit points, counts the destroyed ones,
// and can build its bricks anew when it comes round again in the cycle.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/template_object.h"

class Brick;

class BricksShape : public sl::Component {
  public:
    int BricksCount = 0;
    int MaxHits = 1;

    // How to build the shape's bricks: the brick template and each brick's local position.
    sl::Template BrickTemplate;
    std::vector<sl::Vec3> BrickPositions;
    // Each brick's intact colour, in the order of the positions; empty: the renderer's own.
    std::vector<sl::Color> BrickBaseColors;

    void IncrementBricksDestroyedCount() { ++BricksDestroyedCount; }
    float GetProgress() const {
        return static_cast<float>(BricksDestroyedCount) / static_cast<float>(BricksCount);
    }
    int GetBricksDestroyedCount() const { return BricksDestroyedCount; }
    void CreateBricksHitNumerText();
    void UpdateBriksHitNumberText();
    // Every switched-on brick under the shape, in child order.
    std::vector<Brick*> Bricks() const;
    // Bricks under the shape, switched on or not, not counting those being removed.
    int AllBricksCount() const;

    // Removes what is left of the bricks and builds all of them again at full hit points,
    // with the destroyed count back at 0.
    void RebuildBricks();
    bool IsFinished() const { return BricksDestroyedCount >= BricksCount; }

    void Awake() override;

  private:
    int BricksDestroyedCount = 0;
};
