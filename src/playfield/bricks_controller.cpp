// The shape cycle and brick effects.
#include "playfield/bricks_controller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/game_controller.h"
#include "core/level_manager.h"
#include "hud/main_canvas.h"
#include "platform/scene/game_object.h"
#include "platform/store/key_value_store.h"
#include "playfield/balls_controller.h"
#include "playfield/brick.h"

namespace {
const char* kShapeKey = "BricksShapeIndex";
}

int BricksController::ScaledHitPoints(int maxHits, int forLevel, int playedLevel, float exponent) {
    if (forLevel < 1 || playedLevel < 1 || playedLevel == forLevel) return maxHits;
    double scaled = static_cast<double>(maxHits) *
                    std::pow(static_cast<double>(playedLevel) / forLevel, exponent);
    return static_cast<int>(std::clamp(std::round(scaled), 1.0, 2.0e9));
}

void BricksController::Awake() {
    if (BricksShapeIndex == 0) BricksShapeIndex = engine().store().GetInt(kShapeKey, 0);
    // Before the level manager exists the scene shown is the one the stored index names, so
    // its own level number holds.
    const int played =
        LevelManager::Instance ? LevelManager::Instance->CurrentLevelIndex() + 1 : HitPointsLevel;
    if (played == HitPointsLevel) return;
    for (const sl::Ref<BricksShape>& shape : BricksShapeList) {
        if (!shape) continue;
        shape->MaxHits = ScaledHitPoints(shape->MaxHits, HitPointsLevel, played, HitPointsExponent);
        std::vector<Brick*> all;
        shape->gameObject().GetComponentsInChildren<Brick>(all, true);
        for (Brick* b : all)
            b->SetMaxHits(shape->MaxHits);
    }
}

void BricksController::Start() {
    const int count = static_cast<int>(BricksShapeList.size());
    if (BricksShapeIndex < 0 || BricksShapeIndex >= count) {
        // A save from a longer shape list, or a bad scene value: start the cycle afresh.
        sl::Log::Warning("shape index " + std::to_string(BricksShapeIndex) +
                         " is outside the list of " + std::to_string(count) +
                         " shapes; starting at shape 0");
        BricksShapeIndex = 0;
    }
    CurrentBrickShape =
        count > 0 ? BricksShapeList[static_cast<size_t>(BricksShapeIndex)] : sl::Ref<BricksShape>();
    for (size_t i = 0; i < BricksShapeList.size(); ++i) {
        if (BricksShapeList[i])
            BricksShapeList[i]->gameObject().SetActive(static_cast<int>(i) == BricksShapeIndex);
    }
    if (EnableNumbers && CurrentBrickShape) CurrentBrickShape->CreateBricksHitNumerText();
}

void BricksController::OnBrickDestroyed() {
    BricksShape* shape = CurrentBrickShape.Get();
    if (!shape) return;
    ++bricksDestroyed_;
    shape->IncrementBricksDestroyedCount();
    MainCanvas* canvas = MainCanvas::Instance();
    canvas->UpdateDestructionPercentageText(shape->GetProgress());
    if (shape->GetProgress() < 1) return;

    sl::Log::Info("Shape fully destroyed");
    ++shapesFinished_;
    canvas->UpdateDestructionPercentageText(0);
    shape->gameObject().SetActive(false);
    BricksShapeIndex = BricksShapeIndex + 1;
    if (BricksShapeIndex >= static_cast<int>(BricksShapeList.size())) {
        FinishLevel();
        return;
    }
    engine().store().SetInt(kShapeKey, BricksShapeIndex);
    CurrentBrickShape = BricksShapeList[static_cast<size_t>(BricksShapeIndex)];
    // A shape that comes round again, or a partly played one, is whole again when shown.
    BricksShape* next = CurrentBrickShape.Get();
    if (next &&
        (next->GetBricksDestroyedCount() > 0 || next->AllBricksCount() != next->BricksCount)) {
        next->RebuildBricks();
    }
    GameController* gc = GameController::Instance();
    gc->StartCoroutine(gc->Enum_SpawnNextBricksShape(CurrentBrickShape));
    canvas->OnShapeFinished(false);
}

void BricksController::FinishLevel() {
    // The next level starts at its first shape; the win screen stores the level index.
    BricksShapeIndex = 0;
    engine().store().SetInt(kShapeKey, 0);
    // No shape is current any more: a second ball on the same last brick counts nothing.
    CurrentBrickShape = sl::Ref<BricksShape>();
    BallsController::Instance()->CollecteBalls();
    MainCanvas::Instance()->OnShapeFinished(true);
}

void BricksController::OnShapeShown(BricksShape* shape) {
    if (!EnableNumbers || !shape) return;
    for (Brick* b : shape->Bricks()) {
        if (!b->NumberText) b->CreateNumberText();
    }
}

namespace {
// The point at the sparks' height. Built from its parts, the compiler passed it on through the
// stack as two stores read back as one load, which cannot be forwarded and stalls the read; x
// and the height as one word are written and read as one.
sl::Vec3 OnFloor(sl::Vec3 p) {
    if constexpr (std::endian::native != std::endian::little) return {p.x, 1, p.z};
    const std::uint64_t height = sl::FloatBits(1.f);
    const std::uint64_t xy = sl::FloatBits(p.x) | height << 32;
    sl::Vec3 at;
    static_assert(offsetof(sl::Vec3, y) == sizeof(float));
    std::memcpy(static_cast<void*>(&at), &xy, sizeof xy);
    at.z = p.z;
    return at;
}
}  // namespace

void BricksController::PlayBrickShutterEffect(const sl::ContactPoint& contact) {
    if (!VFX_BrickShutter) return;
    sl::GameObject* fx = engine().scene().Instantiate(VFX_BrickShutter);
    fx->transform().SetPosition(OnFloor(contact.point));
    FaceAlong(fx->transform(), {contact.normal.x, 0, contact.normal.z});
}

void BricksController::FaceAlong(sl::Transform& t, sl::Vec3 direction) {
    // Under a parent the turn depends on the parent's too.
    if (t.parent()) {
        t.SetForward(direction);
        return;
    }
    const uint32_t x = sl::FloatBits(direction.x), z = sl::FloatBits(direction.z);
    Facing& f = facings_[((x * 0x9E3779B1u) ^ z) * 0x85EBCA6Bu >> 26];
    if (!f.used || f.x != x || f.z != z) {
        f.used = true;
        f.x = x;
        f.z = z;
        f.turns = !(sl::Normalized(direction) == sl::Vec3{});
        t.SetForward(direction);
        f.euler = t.localEulerAngles();
        return;
    }
    if (f.turns) t.SetLocalEulerAngles(f.euler);
}

void BricksController::PlayBrickDestructionEffect(sl::Vec3 position) {
    if (!VFX_BrickDestruction) return;
    sl::GameObject* fx = engine().scene().Instantiate(VFX_BrickDestruction);
    fx->transform().SetPosition({position.x, 1, position.z});
}
