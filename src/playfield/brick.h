// A brick of a shape: hit points that every ball contact reduces, a look that follows them
// (colour, damaged flag, crack stage), a stretch when hit, effects and removal when broken.
#pragma once

#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

// Final, so that the lookup made for every ball contact compares the type rather than casting.
class Brick final : public sl::Component {
  public:
    sl::Ref<sl::MeshRenderer> Renderer;
    int MaxHits = 4;
    int HitCount = 0;
    sl::Ref<sl::Text> NumberText;

    // One ball contact: returns the hit points left. A brick already broken ignores contacts.
    int ApplyDamageHit(int PenetrationLevel, const sl::ContactPoint& Contact);
    void BumpAnim();
    void CreateNumberText();
    void UpdateHitNumberText();
    void SetMaxHits(int value) { MaxHits = value; }
    int GetMaxHits() const { return MaxHits; }
    // Broken and waiting for its removal at the end of the frame.
    bool IsBroken() const { return broken_; }

    void Awake() override;
    void Start() override;

  private:
    void UpdateBrickLook();
    bool broken_ = false;
    // What the look was last given, and the material's version right after: the damaged flag,
    // and the crack stage while cracks are shown.
    bool crackShown_ = false;
    float shownDamaged_ = 0;
    float shownCrack_ = 0;
    std::uint64_t lookVersion_ = 0;
    // 1.4 times as tall over 0.12 s, then back to 1 over 0.12 s.
    sl::PulseTween stretch_{{0.12f, sl::Ease::OutCubic, {1, 1, 1}, sl::Ease::InCubic}};
};

// HSV to RGB with hue, saturation and value in 0..1, as the brick look uses it.
sl::Color HsvToRgb(float h, float s, float v);
