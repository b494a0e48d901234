// Line layout of the glyph atlas: alignment, line breaks, kerning and symbols outside ASCII.
#include "platform/render/font_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FontAtlasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        atlas_ = new sl::AtlasImage(1024, 1024);
        font_ = new sl::FontAtlas;
        font_->Load(sl::DefaultFontPath(), *atlas_);
    }
    static void TearDownTestSuite() {
        delete font_;
        delete atlas_;
    }
    void SetUp() override {
        if (!font_->loaded()) GTEST_SKIP() << "font not installed: " << sl::DefaultFontPath();
    }
    static float Left(const std::vector<sl::GlyphQuad>& q) {
        float x = 1e9f;
        for (const auto& g : q)
            x = std::min(x, g.x0);
        return x;
    }
    static float Right(const std::vector<sl::GlyphQuad>& q) {
        float x = -1e9f;
        for (const auto& g : q)
            x = std::max(x, g.x1);
        return x;
    }
    static sl::AtlasImage* atlas_;
    static sl::FontAtlas* font_;
};
sl::AtlasImage* FontAtlasTest::atlas_ = nullptr;
sl::FontAtlas* FontAtlasTest::font_ = nullptr;

TEST_F(FontAtlasTest, LinesAlignInsideTheBox) {
    const float box = 1000, size = 50;
    const float width = font_->MeasureLine("HUD 42", size);
    struct Case {
        sl::TextAlign align;
        float penStart;
    };
    const Case cases[] = {{sl::TextAlign::Left, 0},
                          {sl::TextAlign::Center, (box - width) / 2},
                          {sl::TextAlign::Right, box - width}};
    for (const Case& c : cases) {
        std::vector<sl::GlyphQuad> q;
        sl::TextExtent e = font_->Layout("HUD 42", size, c.align, box, q);
        EXPECT_EQ(q.size(), 5u);  // the space has no quad
        EXPECT_FLOAT_EQ(e.width, width);
        // A glyph's box reaches a little past its pen position (the distance field's margin).
        EXPECT_NEAR(Left(q), c.penStart, size * 0.3f);
        EXPECT_NEAR(Right(q), c.penStart + width, size * 0.3f);
    }
}

TEST_F(FontAtlasTest, TextBlockIsCentredVerticallyAndBreaksLines) {
    std::vector<sl::GlyphQuad> one, two;
    font_->Layout("X", 100, sl::TextAlign::Left, 0, one);
    ASSERT_EQ(one.size(), 1u);
    // A capital's middle sits close to zero.
    const float mid = (one[0].y0 + one[0].y1) / 2;
    EXPECT_NEAR(mid, 0, 12);
    sl::TextExtent e = font_->Layout("X\nX", 100, sl::TextAlign::Left, 0, two);
    ASSERT_EQ(two.size(), 2u);
    const float step = two[0].y0 - two[1].y0;
    EXPECT_NEAR(step, e.height / 2, 0.01f);
    EXPECT_GT(step, 100);  // a line is taller than the em
    EXPECT_NEAR((two[0].y1 + two[1].y0) / 2, 0, 12);
}

TEST_F(FontAtlasTest, KerningAndSymbols) {
    EXPECT_LT(font_->MeasureLine("AV", 100),
              font_->MeasureLine("A", 100) + font_->MeasureLine("V", 100) - 1);
    // The euro sign has its own glyph, not the question mark that stands in for unknowns.
    EXPECT_NE(font_->MeasureLine("\xE2\x82\xAC", 100), font_->MeasureLine("?", 100));
    EXPECT_EQ(font_->MeasureLine("\xF0\x9F\x98\x80", 100), font_->MeasureLine("?", 100));
    // A broken UTF-8 sequence still advances instead of swallowing the rest.
    std::vector<sl::GlyphQuad> q;
    font_->Layout("\xE2(1", 100, sl::TextAlign::Left, 0, q);
    EXPECT_EQ(q.size(), 3u);
}

}  // namespace
