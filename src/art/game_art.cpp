// Gathers the painters and the palette into one value; nothing is painted until the renderer
// starts.
#include "art/game_art.h"

#include "art/brick_palette.h"
#include "art/crack_strip.h"
#include "art/sprites.h"

sl::RenderArt MakeGameArt() {
    sl::RenderArt art;
    art.sprites = GameSprites();
    art.boxFaces = CrackStrip::FaceStrip();
    art.boxPalette = &BrickPaletteAt;
    return art;
}
