// The game's start-up art: crack stages grow with damage, and every sprite the game names exists.
#include <gtest/gtest.h>

#include "art/crack_strip.h"
#include "art/sprites.h"
#include "platform/render/sprite_atlas.h"

namespace {

TEST(CrackStripTest, OffsetSelectsTheStage) {
    struct Case {
        float offset;
        int stage;
    };
    // The game steps the offset by 0.166 per sixth of hit points lost.
    const Case cases[] = {{0, 0},      {0.166f, 1}, {0.332f, 2}, {0.83f, 5},
                          {0.996f, 6}, {3.0f, 6},   {-0.5f, 0}};
    const sl::BoxFaceStrip strip = CrackStrip::FaceStrip();
    for (const Case& c : cases)
        EXPECT_EQ(strip.CellForOffset(c.offset), c.stage) << c.offset;
}

TEST(CrackStripTest, CracksGrowFromAnIntactFirstStage) {
    sl::AtlasImage strip = CrackStrip::Paint();
    auto coverage = [&](int stage) {
        long sum = 0;
        for (int y = 0; y < CrackStrip::kCell; ++y) {
            for (int x = 0; x < CrackStrip::kCell; ++x) {
                const auto i =
                    static_cast<size_t>((y * strip.width() + stage * CrackStrip::kCell + x) * 4);
                sum += strip.pixels()[i + 3];
            }
        }
        return sum;
    };
    EXPECT_EQ(coverage(0), 0);
    for (int s = 1; s < CrackStrip::kStages; ++s)
        EXPECT_GT(coverage(s), coverage(s - 1)) << "stage " << s;
}

TEST(SpriteAtlasTest, NamedSpritesAreDistinctAndUnknownOnesAreWhite) {
    sl::AtlasImage atlas(1024, 1024);
    sl::SpriteAtlas sprites;
    for (sl::SpriteRecipe& recipe : GameSprites())
        sprites.Add(std::move(recipe));
    ASSERT_TRUE(sprites.Paint(atlas));
    const sl::Sprite& white = sprites.white();
    for (const char* name : {"rounded", "circle", "coin", "panel", "hand"}) {
        const sl::Sprite& s = sprites.Find(name);
        EXPECT_EQ(s.name, name);
        EXPECT_NE(s.u0, white.u0);
    }
    EXPECT_EQ(&sprites.Find("no such sprite"), &white);
    // Rounded shapes stay round at any size: they are nine-sliced.
    EXPECT_GT(sprites.Find("rounded").borderUnits, 0);
    EXPECT_GT(sprites.Find("panel").borderUnits, 0);
}

}  // namespace
