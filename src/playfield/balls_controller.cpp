// Ball creation, release streams and collection.
#include "playfield/balls_controller.h"

#include <algorithm>

#include "core/game_controller.h"
#include "hud/main_canvas.h"
#include "platform/scene/game_object.h"
#include "playfield/ball.h"

void BallsController::Awake() {
    MainCanvas::Instance()->UpdateBallsCount(0);
    engine().scene().Service<sl::PhysicsBridge>().AddMover(*this);
    moving_ = true;
}

void BallsController::OnDestroy() {
    if (moving_) engine().scene().Service<sl::PhysicsBridge>().RemoveMover(*this);
    moving_ = false;
    // Balls are removed before the object they were made under, so none should be left; one
    // that is keeps its state itself.
    motion_.DetachAll();
}

void BallsController::MoveSpheres(sl::PhysicsWorld& world) {
    GameController* gc = GameController::Instance();
    motion_.Step(gc->MainGameSpeed, gc->TapGameSpeed, engine().time().fixedDeltaTime(), world);
}

void BallsController::WriteTransforms() {
    motion_.WriteTransforms();
}

void BallsController::Start() {
    BallsList.clear();
    listIndex_.clear();
    parkedHoles_ = 0;
    GameController* gc = GameController::Instance();
    if (gc->AddIncrementSystem && gc->AddIncrementSystem->GetLevel() >= 1) {
        StartCoroutine(Enum_CreateBalls());
    }
}

void BallsController::ReleaseBalls() {
    StartCoroutine(Enum_CreateBalls());
}

sl::Routine BallsController::Enum_CreateBalls() {
    GameController* gc = GameController::Instance();
    const int BallsCount = gc->AddIncrementSystem ? gc->AddIncrementSystem->GetLevel() : 0;
    int released = 0;
    while (released < BallsCount) {
        CreateNewBall();
        co_await sl::WaitForSeconds(0.12f);
        ++released;
    }
}

void BallsController::CreateNewBall() {
    sl::GameObject* copy = engine().scene().Instantiate(BallTemplate, &transform());
    if (!copy) return;
    sl::Vec3 spawn = SpawnPos ? SpawnPos->position() : transform().position();
    Ball* ball = copy->GetComponent<Ball>();
    if (!ball) {
        copy->transform().SetPosition(spawn + sl::Vec3{0, 0.26f, 0});
        return;
    }
    ball->SetPosition(spawn + sl::Vec3{0, 0.26f, 0});
    ball->SetColor(BallColor);
    ball->SetField(FieldMin, FieldMax);
    listIndex_[ball] = BallsList.size();
    BallsList.push_back(ball);
    ShowCount();
}

void BallsController::UpdateBallsPnetrationLevel(int PenLevel) {
    for (auto& b : BallsList) {
        if (b) b->SetPenetrationLevel(PenLevel);
    }
}

void BallsController::CollecteBalls() {
    // A copy: a ball parked during the loop (never, as parking waits for a tween) must not
    // shift the list under it.
    auto balls = BallsList;
    for (auto& b : balls) {
        if (b && b->gameObject().activeSelf()) b->MoveToOrigin();
    }
}

void BallsController::OnBallParked(Ball* ball) {
    if (const auto found = listIndex_.find(ball); found != listIndex_.end()) {
        BallsList[found->second] = {};
        listIndex_.erase(found);
        ++parkedHoles_;
        if (parkedHoles_ * 2 > BallsList.size()) CloseHoles();
    }
    engine().scene().Destroy(&ball->gameObject());
    ShowCount();
}

void BallsController::CloseHoles() const {
    // Only balls removed without being parked leave a dead entry besides the holes; those go
    // too, as they always have.
    std::erase_if(BallsList, [](const sl::Ref<Ball>& b) { return !b; });
    listIndex_.clear();
    for (size_t i = 0; i < BallsList.size(); ++i)
        listIndex_[BallsList[i].Get()] = i;
    parkedHoles_ = 0;
}

void BallsController::ShowCount() {
    MainCanvas::Instance()->UpdateBallsCount(BallsInPlay());
}
