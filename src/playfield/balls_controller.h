// The ball fleet: creates balls from the template at the spawn point, releases streams of them,
// pushes penetration levels, collects them at a hand-over and keeps the ball count shown.
// Calls both ways with core/ and hud/, as the game's rules have it: GameController buys and
// collects balls through this singleton, and the fleet shows its count on MainCanvas.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/singleton.h"
#include "platform/physics/physics_bridge.h"
#include "platform/scene/template_object.h"
#include "playfield/ball_motion.h"

class Ball;

class BallsController : public Singleton<BallsController>, public sl::SphereMover {
  public:
    sl::Template BallTemplate;
    sl::Ref<sl::Transform> SpawnPos;
    sl::Color BallColor{1, 0.82f, 0.25f, 1};
    // Inner bounds of the field (x and z); a ball that slips past a wall is turned back.
    sl::Vec2 FieldMin{-4.5f, -8}, FieldMax{4.5f, 8};

    void CreateNewBall();
    void ReleaseBalls();
    void UpdateBallsPnetrationLevel(int PenLevel);
    void CollecteBalls();
    sl::Routine Enum_CreateBalls();

    // A collected ball has been parked: it leaves the list and the scene.
    void OnBallParked(Ball* ball);
    int BallsInPlay() const { return static_cast<int>(BallsList.size() - parkedHoles_); }
    // In the order they were made, which is the order they are collected in.
    const std::vector<sl::Ref<Ball>>& Balls() const {
        if (parkedHoles_ != 0) CloseHoles();
        return BallsList;
    }

    // The flight state of every ball made under the fleet, stepped by the physics bridge.
    BallMotion& Motion() { return motion_; }
    void MoveSpheres(sl::PhysicsWorld& world) override;
    void WriteTransforms() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void ShowCount();
    void CloseHoles() const;
    // A parked ball leaves an empty entry, so that collecting a whole fleet costs no more than
    // one pass over it; the entries close up once they outnumber the balls, or when the list
    // is read from outside.
    mutable std::vector<sl::Ref<Ball>> BallsList;
    mutable std::unordered_map<const Ball*, size_t> listIndex_;  // each listed ball's entry
    mutable size_t parkedHoles_ = 0;
    BallMotion motion_;
    bool moving_ = false;  // registered with the bridge
};
