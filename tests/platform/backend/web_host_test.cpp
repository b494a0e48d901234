// Tests of the web host's coordinate helpers: page (CSS) pixels to the engine's drawing-buffer
// pixels and back, and the buffer size for a pixel ratio. The browser test covers the rest.
#include "platform/backend/web_host.h"

#include <gtest/gtest.h>

namespace sl {
namespace {

TEST(WebHost, CssPointsBecomeBufferPixelsFromTheLowerLeft) {
    struct Case {
        double x, y;
        Vec2 want;
    };
    // A 390 x 844 CSS canvas with a 780 x 1688 buffer (pixel ratio 2).
    for (const Case& c : std::initializer_list<Case>{{0, 0, {0, 1688}},
                                                     {390, 844, {780, 0}},
                                                     {195, 422, {390, 844}},
                                                     {10, 800, {20, 88}}}) {
        Vec2 p = CssToCanvasPixels(c.x, c.y, 390, 844, 780, 1688);
        EXPECT_FLOAT_EQ(p.x, c.want.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.want.y) << c.x << "," << c.y;
    }
    Vec2 none = CssToCanvasPixels(5, 5, 0, 844, 780, 1688);
    EXPECT_EQ(none.x, 0.f);
    EXPECT_EQ(none.y, 0.f);
}

TEST(WebHost, BufferSizeFollowsThePixelRatio) {
    struct Case {
        double w, h, ratio;
        PixelSize want;
    };
    for (const Case& c : std::initializer_list<Case>{{390, 844, 2, {780, 1688}},
                                                     {411.43, 914.29, 2.625, {1080, 2400}},
                                                     {390, 844, 0, {390, 844}},
                                                     {0, 0, 3, {1, 1}},
                                                     {-5, 10, 1, {1, 10}}}) {
        EXPECT_EQ(CanvasPixelSize(c.w, c.h, c.ratio), c.want)
            << c.w << "x" << c.h << "@" << c.ratio;
    }
}

TEST(WebHost, BufferRectsBecomeCssRectsFromTheTopLeft) {
    // The lowest 100 buffer rows, left half, of a 780 x 1688 buffer shown at 390 x 844.
    Rect css = CanvasPixelsToCssRect({0, 0, 390, 100}, 390, 844, 780, 1688);
    EXPECT_FLOAT_EQ(css.x, 0);
    EXPECT_FLOAT_EQ(css.y, 794);
    EXPECT_FLOAT_EQ(css.width, 195);
    EXPECT_FLOAT_EQ(css.height, 50);
    // And a point's way there and back lands where it started.
    Vec2 p = CssToCanvasPixels(120.5, 300.25, 390, 844, 780, 1688);
    Rect back = CanvasPixelsToCssRect({p.x, p.y, 0, 0}, 390, 844, 780, 1688);
    EXPECT_FLOAT_EQ(back.x, 120.5f);
    EXPECT_FLOAT_EQ(back.y, 300.25f);
}

}  // namespace
}  // namespace sl
