// Brick damage, looks, labels and the stretch animation.
#include "playfield/brick.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "platform/physics/physics_bridge.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"
#include "playfield/bricks_controller.h"

sl::Color HsvToRgb(float h, float s, float v) {
    float hh = h * 6.f;
    int i = static_cast<int>(std::floor(hh));
    float f = hh - static_cast<float>(i);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (((i % 6) + 6) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

void Brick::Awake() {
    Renderer = gameObject().GetComponent<sl::MeshRenderer>();
}

void Brick::Start() {
    HitCount = MaxHits;
    UpdateBrickLook();
    // A label made before the brick started showed no hit points yet.
    UpdateHitNumberText();
}

int Brick::ApplyDamageHit(int PenetrationLevel, const sl::ContactPoint& Contact) {
    if (broken_) return 0;
    // Among many bricks the stretch's record is rarely in the cache; the sparks made first give
    // it time to arrive.
    stretch_.Prefetch();
    int d = HitCount - PenetrationLevel;
    HitCount = d > 0 ? d : 0;
    BricksController* bricks = BricksController::Instance();
    const bool feedback = !bricks->BenchmarkMutesContactFeedback;
    if (d > 0) {
        if (feedback) {
            bricks->PlayBrickShutterEffect(Contact);
            BumpAnim();
        }
    } else {
        broken_ = true;
        GameController::Instance()->PlayBrickBreak();
        if (feedback) bricks->PlayBrickShutterEffect(Contact);
        bricks->PlayBrickDestructionEffect(transform().position());
        bricks->OnBrickDestroyed();
        // No ball may touch it again while its removal waits for the end of the frame.
        if (auto* box = gameObject().GetComponent<sl::BoxCollider>()) box->SetEnabled(false);
        engine().scene().Destroy(&gameObject());
    }
    UpdateBrickLook();
    return HitCount;
}

void Brick::UpdateBrickLook() {
    float r = static_cast<float>(HitCount) / static_cast<float>(MaxHits);
    float hue = 0.3f * std::clamp(r, 0.f, 1.f);
    float s = r == 1.f ? 0.f : 1.f;
    sl::Color colour = HsvToRgb(hue, s, 1);
    if (!Renderer) return;
    sl::Material& m = Renderer->material();
    // Every hit changes the colour, but the damaged flag only on the first and the crack stage
    // only every few: each write looks its property up by name and gives the material a new
    // version. Since every write gives a new version, a material still at the one this brick's
    // last writes left holds what they wrote, and a value that has not changed is left as it is.
    const bool unchanged = lookVersion_ != 0 && m.version() == lookVersion_;
    if (!unchanged || sl::FloatBits(s) != sl::FloatBits(shownDamaged_))
        m.SetFloat(sl::prop::kVertexColorAlpha, s);
    m.SetColor(sl::prop::kColor, colour);
    shownDamaged_ = s;
    const bool cracks = BricksController::Instance()->EnableCracks;
    if (cracks) {
        const float offset = std::floor((1 - r) * 6) * 0.166f;
        if (!unchanged || !crackShown_ || sl::FloatBits(offset) != sl::FloatBits(shownCrack_))
            m.SetTextureOffset(sl::prop::kMainTex, {offset, 0});
        shownCrack_ = offset;
    }
    crackShown_ = cracks;
    lookVersion_ = m.version();
}

void Brick::CreateNumberText() {
    BricksController* bricks = BricksController::Instance();
    sl::GameObject* copy =
        engine().scene().Instantiate(bricks->BrickNumberTextTemplate, &transform());
    if (!copy) return;
    copy->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    copy->transform().SetLocalPosition({0, 0.011f, 0});
    copy->transform().SetLocalEulerAngles({90, 180, 0});
    NumberText = copy->GetComponent<sl::Text>();
    UpdateHitNumberText();
}

void Brick::UpdateHitNumberText() {
    if (!NumberText) return;
    GameController* gc = GameController::Instance();
    int power = gc->PowerIncrementSystem ? gc->PowerIncrementSystem->GetLevel() : 0;
    float n = std::ceil(static_cast<float>(HitCount) / static_cast<float>(power + 1));
    NumberText->text = std::to_string(static_cast<int>(n));
}

void Brick::BumpAnim() {
    // The stretch is taken from the scale at the hit, so a brick hit mid-stretch stretches
    // further; many hits in a frame cost one pulse.
    sl::Vec3 s = transform().localScale();
    stretch_.Play(transform(), sl::TweenProperty::LocalScale, {s.x, s.y * 1.4f, s.z});
}
