// What the renderer is handed to draw with: the sprites its canvases and particles name, the
// face strip of its boxes, and the palette that colours a box without a base colour of its own.
// Beyond a plain white sprite and the particles' glow and ring, the renderer paints no look of
// its own: with no art, boxes are plain white and every unknown sprite draws as the white one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/atlas_image.h"
#include "platform/scene/math.h"

namespace sl {

// A premultiplied RGBA texel, components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// One named sprite, painted once into the shared atlas at start-up: `paint` gives the texel at
// (x, y), centres at half texels, origin lower left, over a square of `size` texels.
struct SpriteRecipe {
    std::string name;
    int size = 0;
    // Nine-slice: the border in texels on each side (0 = stretched whole), and how many canvas
    // units that border covers on screen, so corners stay round at any size.
    float borderTexels = 0;
    float borderUnits = 0;
    std::function<Rgba(float x, float y)> paint;
};

// The texture on the top face of every box: cells of kCell texels side by side, kCells wide (a
// power of two for GLES2 and WebGL 1). A box's "_MainTex" offset picks the cell; cell 0 shows
// when the offset is 0. Alpha darkens the face, red lights it, over the box's colour.
struct BoxFaceStrip {
    static constexpr int kCell = 64;
    static constexpr int kCells = 8;
    // Paints the strip, kCell * kCells by kCell texels. Empty: no marks on any face.
    std::function<AtlasImage()> paint;
    int cells = 1;            // how many cells are painted, at most kCells
    float offsetPerCell = 1;  // the texture offset that moves one cell on
    // The cell a texture offset selects: the nearest one, clamped to the painted ones.
    int CellForOffset(float offsetX) const;
};

// The colour of a box with no "_BaseColor": from the height of its centre on the screen (0 at
// the bottom, 1 at the top) and its centre in the world.
using BoxPalette = std::function<Color(float viewportY, Vec3 center)>;

// What the renderer draws with that is not its own: sprite recipes, box faces, box palette.
struct RenderArt {
    // Painted in this order, after the renderer's own plain "white" and before the particles'
    // "glow" and "ring".
    std::vector<SpriteRecipe> sprites;
    BoxFaceStrip boxFaces;
    BoxPalette boxPalette;  // empty: white
};

}  // namespace sl
