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

void Ball::Awake() {
    if (LevelText) LevelText->text = std::to_string(Level);
    RigidbodyComp = gameObject().GetComponent<sl::SphereBody>();
}

void Ball::Start() {
    GameController* gc = GameController::Instance();
    PenetrationLevel = (gc->PowerIncrementSystem ? gc->PowerIncrementSystem->GetLevel() : 0) + 1;
    // The arrival effect is the ball's own: it plays where the ball is and goes with it.
    if (VFX_NewBall) engine().scene().Instantiate(VFX_NewBall, &transform());
    float x = engine().random().Range(-1.f, 1.f);
    MoveDir = Normalised({x, 0, 1});
}

namespace {
constexpr float kMaxStepDistance = 0.9f;
}

void Ball::FixedUpdate() {
    // The tap boost and the main speed drive the balls, so a finger release speeds play up.
    GameController* gc = GameController::Instance();
    float step = Speed * gc->MainGameSpeed * gc->TapGameSpeed * engine().time().fixedDeltaTime();
    // Contacts are found where a ball stands after each step; a longer step than a brick and a
    // ball are wide together would let it jump over the smallest brick. Only the developer's
    // top speeds come near it.
    step = std::min(step, kMaxStepDistance);
    sl::Transform& t = transform();
    sl::Vec3 p = t.position() + MoveDir * step;
    if (p.x < FieldMin.x || p.x > FieldMax.x || p.z < FieldMin.y || p.z > FieldMax.y) {
        if (p.x < FieldMin.x) MoveDir.x = std::fabs(MoveDir.x);
        if (p.x > FieldMax.x) MoveDir.x = -std::fabs(MoveDir.x);
        if (p.z < FieldMin.y) MoveDir.z = std::fabs(MoveDir.z);
        if (p.z > FieldMax.y) MoveDir.z = -std::fabs(MoveDir.z);
        p.x = std::clamp(p.x, FieldMin.x, FieldMax.x);
        p.z = std::clamp(p.z, FieldMin.y, FieldMax.y);
    }
    t.SetPosition(p);
}

void Ball::OnCollisionEnter(const sl::Collision& collision) {
    if (collision.contacts.empty()) return;
    const sl::ContactPoint& contact = collision.contacts[0];
    sl::GameObject* other = collision.gameObject;
    if (other && other->CompareTag("Brick")) {
        Brick* brick = other->GetComponent<Brick>();
        // A brick already broken in this step is gone for every other ball: its removal is only
        // waiting for the end of the frame.
        if (!brick || brick->IsBroken()) return;
        int damage = PenetrationLevel;
        int remaining = brick->ApplyDamageHit(damage, contact);
        PenetrationUsedCount += brick->MaxHits - remaining;
        GameController* gc = GameController::Instance();
        MainCanvas::Instance()->CreateMoneyIncomeText(gc->GetCalculatedIncome(),
                                                      transform().position());
        gc->PlayBallBrickHit();
        if (BricksController::Instance()->EnableNumbers) brick->UpdateHitNumberText();
        if (PenetrationUsedCount < PenetrationLevel) return;
    }
    Bounce(contact.normal);
}

void Ball::Bounce(sl::Vec3 normal) {
    sl::Vec3 n{normal.x, 0, normal.z};
    float k = -2.f * (MoveDir.x * n.x + MoveDir.y * n.y + MoveDir.z * n.z);
    MoveDir = Normalised(MoveDir + n * k);
    PenetrationUsedCount = 0;
}

void Ball::MoveToOrigin() {
    sl::Ref<Ball> self(this);
    sl::TweenLocalScale(transform(), {0.01f, 0.01f, 0.01f}, 0.12f)
        .SetEase(sl::Ease::OutCubic)
        .OnComplete([self] {
            if (!self) return;
            BallsController* fleet = BallsController::Instance();
            if (fleet->SpawnPos) self->transform().SetPosition(fleet->SpawnPos->position());
            self->gameObject().SetActive(false);
            fleet->OnBallParked(self.Get());
        });
}
