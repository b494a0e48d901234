// Plain vector values a tween can animate; no maths beyond what blending needs.
// Kept free of the engine's math types so this room depends on nothing else.
#pragma once

namespace sl {

/// Two floats, e.g. an anchored widget position. Plain data: `TweenVec2{}` is zero.
struct TweenVec2 {
    float x;
    float y;
};

/// Three floats, e.g. a local scale or a world position. Plain data: `TweenVec3{}` is zero.
struct TweenVec3 {
    float x;
    float y;
    float z;
};

}  // namespace sl
