// Easing curves that shape a tween's progress; pure functions of time, no tween state.
// Curves follow the classic Penner forms so that motion matches what designers expect.
#pragma once

namespace sl {

/// The curves a tween can follow. Each maps progress 0..1 to a blend factor that is exactly 0
/// at 0 and exactly 1 at 1; OutBack rises above 1 on the way.
enum class Ease { Linear, InQuad, InCubic, OutCubic, OutBack, OutBounce, InOutQuart };

/// Blend factor of `ease` at progress `t`. `t` outside 0..1 is clamped, so a caller that
/// overshoots its own clock never extrapolates the curve.
float Evaluate(Ease ease, float t);

}  // namespace sl
