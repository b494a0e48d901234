// The crack strip: a brick's intact face and six stages of growing cracks side by side, painted
// at start-up as the face strip of every box. A brick's "_MainTex" offset picks its stage, 0.166
// of the width per stage.
#pragma once

#include "platform/render/atlas_image.h"
#include "platform/render/render_art.h"

struct CrackStrip {
    static constexpr int kStages = 7;  // the intact look and six crack stages
    static constexpr int kCell = sl::BoxFaceStrip::kCell;
    static constexpr float kOffsetPerStage = 0.166f;

    // Alpha: how dark the crack is; red: the light lip along its upper-left side.
    static sl::AtlasImage Paint();
    // The strip as the renderer's box faces take it.
    static sl::BoxFaceStrip FaceStrip();
};
