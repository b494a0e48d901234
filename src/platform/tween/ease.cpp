// Penner easing formulas behind Evaluate; no tween bookkeeping lives here.
#include "platform/tween/ease.h"

namespace sl {

namespace {

// Overshoot amount of the back curve: about 10 % past the target at its peak.
constexpr float kBackOvershoot = 1.70158f;

float OutBounce(float t) {
    constexpr float kScale = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1.0f / kSpan) return kScale * t * t;
    if (t < 2.0f / kSpan) {
        t -= 1.5f / kSpan;
        return kScale * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kScale * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kScale * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Pinning the ends keeps rounding in the formulas (OutBack at 0, OutBounce at 1) from
    // leaving a tween a hair off its start or its target. The negated test also sends NaN to 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u * u * 0.5f;
        }
    }
    return t;
}

}  // namespace sl
