// The crack strip: a brick's intact face and six stages of growing cracks side by side, painted
// at start-up. A stage is picked by the "_MainTex" offset (0.166 of the width per stage).
#pragma once

#include "platform/render/atlas_image.h"

namespace sl {

struct CrackStrip {
    static constexpr int kStages = 7;  // the intact look and six crack stages
    static constexpr int kCell = 64;   // texels per stage, square
    static constexpr int kCells = 8;   // a power of two wide, for GLES2 and WebGL 1
    static constexpr float kOffsetPerStage = 0.166f;

    // Alpha: how dark the crack is; red: the light lip along its upper-left side.
    static AtlasImage Paint();
    // The stage a material's texture offset selects, clamped to the painted ones.
    static int StageForOffset(float offsetX);
};

}  // namespace sl
