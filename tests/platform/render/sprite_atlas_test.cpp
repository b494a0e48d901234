// The sprite atlas paints what it is given after its own white, keeps the particles' sprites,
// and answers an unknown name with white; the face strip picks its cell by texture offset.
#include "platform/render/sprite_atlas.h"

#include <gtest/gtest.h>

#include "platform/render/render_art.h"

namespace {

TEST(SpriteAtlasTest, AddedSpritesArePaintedWhereTheirRegionSays) {
    sl::AtlasImage atlas(256, 256);
    sl::SpriteAtlas sprites;
    sprites.Add({"red", 16, 4, 30, [](float, float) { return sl::Rgba{1, 0, 0, 1}; }});
    ASSERT_TRUE(sprites.Paint(atlas));
    const sl::Sprite& red = sprites.Find("red");
    ASSERT_EQ(red.name, "red");
    EXPECT_FLOAT_EQ(red.borderUv, 4.f / 16.f);
    EXPECT_FLOAT_EQ(red.borderUnits, 30);
    const int x = static_cast<int>((red.u0 + red.u1) / 2 * 256);
    const int y = static_cast<int>((red.v0 + red.v1) / 2 * 256);
    const uint8_t* texel = &atlas.pixels()[static_cast<size_t>((y * 256 + x) * 4)];
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[1], 0);
    EXPECT_EQ(texel[3], 255);
    for (const char* own : {"white", "glow", "ring"})
        EXPECT_EQ(sprites.Find(own).name, own);
    EXPECT_EQ(&sprites.Find("coin"), &sprites.white()) << "no art names a coin here";
}

TEST(SpriteAtlasTest, AFullAtlasIsReported) {
    sl::AtlasImage atlas(64, 64);
    sl::SpriteAtlas sprites;
    sprites.Add({"big", 128, 0, 0, [](float, float) { return sl::Rgba{}; }});
    EXPECT_FALSE(sprites.Paint(atlas));
}

TEST(BoxFaceStripTest, OffsetPicksTheNearestPaintedCell) {
    struct Case {
        int cells;
        float perCell, offset;
        int cell;
    };
    const Case cases[] = {
        {3, 0.5f, 0, 0}, {3, 0.5f, 0.24f, 0}, {3, 0.5f, 0.26f, 1}, {3, 0.5f, 1, 2},
        {3, 0.5f, 9, 2}, {3, 0.5f, -1, 0},    {20, 1, 12, 7},      {1, 1, 3, 0},
        {3, 0, 1, 0},  // no step between cells: always the first
    };
    for (const Case& c : cases) {
        sl::BoxFaceStrip strip;
        strip.cells = c.cells;
        strip.offsetPerCell = c.perCell;
        EXPECT_EQ(strip.CellForOffset(c.offset), c.cell)
            << c.cells << " cells, " << c.perCell << " per cell, offset " << c.offset;
    }
}

}  // namespace
