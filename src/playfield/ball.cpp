// Ball motion, contacts and bounces.
#include "playfield/ball.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "hud/main_canvas.h"
#include "platform/physics/physics_bridge.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"
#include "playfield/balls_controller.h"
#include "playfield/brick.h"
#include "playfield/bricks_controller.h"

sl::Vec3 Ball::Normalised(sl::Vec3 d) {
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Each component divided by the length: a multiplication by the reciprocal rounds
    // differently in the last place for about a fifth of all directions.
    if (!(len > 1e-5f)) return {};
    return {d.x / len, d.y / len, d.z / len};
}

void Ball::SetColor(sl::Color color) {
    if (Mesh) Mesh->material().SetColor(sl::prop::kColor, color);
}

float Ball::Speed() const {
    return InFleet() ? motion_->flight(slot_).speed : own_.speed;
}
void Ball::SetSpeed(float speed) {
    (InFleet() ? motion_->flight(slot_).speed : own_.speed) = speed;
}
sl::Vec3 Ball::MoveDir() const {
    return InFleet() ? motion_->flight(slot_).moveDir : own_.moveDir;
}
void Ball::SetMoveDir(sl::Vec3 dir) {
    (InFleet() ? motion_->flight(slot_).moveDir : own_.moveDir) = dir;
}
sl::Vec3 Ball::Position() const {
    return InFleet() ? motion_->flight(slot_).position : transform().position();
}
void Ball::SetPosition(sl::Vec3 position) {
    transform().SetPosition(position);
    if (!InFleet()) return;
    BallMotion::Flight& f = motion_->flight(slot_);
    f.position = position;
    // The sphere stands there too, for a ball that does not fly as for one that does.
    motion_->RefreshBody(slot_);
    gameObject().scene().Service<sl::PhysicsWorld>().SetSpherePosition(f.body, position);
}
void Ball::SetField(sl::Vec2 min, sl::Vec2 max) {
    BallMotion::Flight* f = InFleet() ? &motion_->flight(slot_) : nullptr;
    (f ? f->fieldMin : own_.fieldMin) = min;
    (f ? f->fieldMax : own_.fieldMax) = max;
}
sl::Vec2 Ball::FieldMin() const {
    return InFleet() ? motion_->flight(slot_).fieldMin : own_.fieldMin;
}
sl::Vec2 Ball::FieldMax() const {
    return InFleet() ? motion_->flight(slot_).fieldMax : own_.fieldMax;
}
int Ball::GetPenetrationUsedCount() const {
    return InFleet() ? motion_->penetrationUsedCount(slot_) : own_.penetrationUsedCount;
}
void Ball::SetPenetrationUsedCount(int count) {
    (InFleet() ? motion_->penetrationUsedCount(slot_) : own_.penetrationUsedCount) = count;
}
void Ball::SetPenetrationLevel(int level) {
    (InFleet() ? motion_->penetrationLevel(slot_) : own_.penetrationLevel) = level;
}
int Ball::GetPenetrationLevel() const {
    return InFleet() ? motion_->penetrationLevel(slot_) : own_.penetrationLevel;
}

void Ball::Awake() {
    if (LevelText) LevelText->text = std::to_string(Level);
    body_ = gameObject().GetComponent<sl::SphereBody>();
    RigidbodyComp = body_;
    // A ball is made under its fleet's object; the fleet's arrays carry it from now on.
    BallsController* fleet = nullptr;
    for (sl::Transform* t = transform().parent(); t && !fleet; t = t->parent())
        fleet = t->gameObject().GetComponent<BallsController>();
    if (!fleet) return;
    own_.position = transform().position();
    motion_ = &fleet->Motion();
    slot_ = motion_->Add(*this, own_, transform(), body_);
    if (body_) body_->SetFedByOwner(true);
}

void Ball::UpdateFlying() {
    if (!InFleet()) return;
    motion_->RefreshBody(slot_);
    motion_->SetFlying(slot_, started_ && isActiveAndEnabled());
}

void Ball::OnEnable() {
    UpdateFlying();
}

void Ball::Start() {
    started_ = true;
    GameController* gc = GameController::Instance();
    SetPenetrationLevel((gc->PowerIncrementSystem ? gc->PowerIncrementSystem->GetLevel() : 0) + 1);
    // The arrival effect is the ball's own: it plays where the ball is and goes with it.
    if (VFX_NewBall) engine().scene().Instantiate(VFX_NewBall, &transform());
    float x = engine().random().Range(-1.f, 1.f);
    SetMoveDir(Normalised({x, 0, 1}));
    UpdateFlying();
}

void Ball::OnDisable() {
    if (!InFleet()) return;
    motion_->SetFlying(slot_, false);
    // Stopped between two frames' transform writes: the transform catches up now.
    transform().SetPosition(motion_->flight(slot_).position);
}

void Ball::OnDestroy() {
    if (!InFleet()) return;
    own_ = motion_->Remove(slot_);
    motion_ = nullptr;
    slot_ = -1;
}

void Ball::OnCollisionEnter(const sl::Collision& collision) {
    if (collision.contacts.empty()) return;
    // Among many balls the flight record is rarely in the cache, and it may straddle two lines:
    // both are asked for now, to arrive while the other side is looked over.
    if (InFleet()) {
        const auto* f = reinterpret_cast<const char*>(&motion_->flight(slot_));
        __builtin_prefetch(f);
        __builtin_prefetch(f + sizeof(BallMotion::Flight) - 1);
    }
    const sl::ContactPoint& contact = collision.contacts[0];
    sl::GameObject* other = collision.gameObject;
    // Tags are kept as one copy per name for the process, so the tag is told by its address
    // rather than by building and comparing a string for every contact.
    static const std::string* const brickTag = &sl::Template::KeepName("Brick");
    if (other && &other->tag() == brickTag) {
        Brick* brick = other->GetComponent<Brick>();
        // A brick already broken in this step is gone for every other ball: its removal is only
        // waiting for the end of the frame.
        if (!brick || brick->IsBroken()) return;
        int damage = GetPenetrationLevel();
        int remaining = brick->ApplyDamageHit(damage, contact);
        SetPenetrationUsedCount(GetPenetrationUsedCount() + brick->MaxHits - remaining);
        GameController* gc = GameController::Instance();
        BricksController* bricks = BricksController::Instance();
        if (!bricks->BenchmarkMutesContactFeedback) {
            MainCanvas::Instance()->CreateMoneyIncomeText(gc->GetCalculatedIncome(), Position());
        }
        gc->PlayBallBrickHit();
        if (bricks->EnableNumbers) brick->UpdateHitNumberText();
        if (GetPenetrationUsedCount() < GetPenetrationLevel()) return;
    }
    Bounce(contact.normal);
}

void Ball::Bounce(sl::Vec3 normal) {
    sl::Vec3 n{normal.x, 0, normal.z};
    const sl::Vec3 dir = MoveDir();
    float k = -2.f * (dir.x * n.x + dir.y * n.y + dir.z * n.z);
    SetMoveDir(Normalised(dir + n * k));
    SetPenetrationUsedCount(0);
}

void Ball::MoveToOrigin() {
    sl::Ref<Ball> self(this);
    sl::TweenLocalScale(transform(), {0.01f, 0.01f, 0.01f}, 0.12f)
        .SetEase(sl::Ease::OutCubic)
        .OnComplete([self] {
            if (!self) return;
            BallsController* fleet = BallsController::Instance();
            if (fleet->SpawnPos) self->SetPosition(fleet->SpawnPos->position());
            self->gameObject().SetActive(false);
            fleet->OnBallParked(self.Get());
        });
}
