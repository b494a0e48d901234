// The brick shapes in their cycle: shows the current one, remembers it across restarts,
// spawns the hit and break effects, and hands over to the next shape when one is finished.
// Calls both ways with core/ and hud/, as the game's rules have it: GameController and the bricks
// reach this singleton, and a finished shape goes to MainCanvas.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/singleton.h"
#include "platform/scene/template_object.h"
#include "playfield/bricks_shape.h"

class BricksController : public Singleton<BricksController> {
  public:
    std::vector<sl::Ref<BricksShape>> BricksShapeList;
    int BricksShapeIndex = 0;
    bool EnableNumbers = false;
    sl::Template BrickNumberTextTemplate;
    bool EnableCracks = true;
    sl::Template VFX_BrickShutter;
    sl::Template VFX_BrickDestruction;
    // The level number (from 1) that the shapes' hit points are given for. Played as a later
    // level number, after the scenes have wrapped round, the hit points grow with the level
    // number raised to this exponent, the curve the level files follow.
    int HitPointsLevel = 1;
    float HitPointsExponent = 1;
    // A benchmark hook, never set in play: when set, a ball's brick contact still does its
    // damage, bounce and sound but starts none of its feedback (the floating income label with
    // its delayed credit and the money panel's pulse, the sparks, the brick's stretch), so that
    // a benchmark can measure the floor under exactly the same contacts.
    bool BenchmarkMutesContactFeedback = false;

    void OnBrickDestroyed();
    void PlayBrickShutterEffect(const sl::ContactPoint& contact);
    void PlayBrickDestructionEffect(sl::Vec3 position);
    BricksShape* GetCurrentBrickShape() const { return CurrentBrickShape.Get(); }
    // A shape the hand-over has just switched on: its bricks get number labels too.
    void OnShapeShown(BricksShape* shape);

    // Shapes finished since this controller started.
    int ShapesFinished() const { return shapesFinished_; }
    int BricksDestroyed() const { return bricksDestroyed_; }

    // The hit points of a shape given `maxHits` for level number `forLevel`, when played as
    // level number `playedLevel`: maxHits * (playedLevel / forLevel) ^ exponent, rounded, never
    // below 1 and never beyond what an int holds.
    static int ScaledHitPoints(int maxHits, int forLevel, int playedLevel, float exponent);

    void Awake() override;
    void Start() override;

  private:
    // A level is one round of its shapes: after the last one the balls go home and no shape
    // follows; the win presentation takes over.
    void FinishLevel();
    sl::Ref<BricksShape> CurrentBrickShape;
    // The turn a contact's sparks are given for the contact's normal, as facing that way works
    // it out for an object at the top of the scene. A fleet's contacts face a few directions
    // over and over, so the turns of recent normals are kept.
    struct Facing {
        uint32_t x = 0, z = 0;  // the normal's bits
        sl::Vec3 euler;
        bool used = false;
        bool turns = false;  // false for a normal with no direction, which turns nothing
    };
    std::array<Facing, 64> facings_{};
    void FaceAlong(sl::Transform& t, sl::Vec3 direction);
    int shapesFinished_ = 0;
    int bricksDestroyed_ = 0;
};
