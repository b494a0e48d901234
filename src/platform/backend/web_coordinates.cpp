// The web host's conversions between CSS and drawing-buffer pixels.
#include "platform/backend/web_coordinates.h"

#include <algorithm>
#include <cmath>

namespace sl {

// Scales points and rectangles between the two spaces, each axis by its own ratio, and flips y
// because one space counts from the top and the other from the bottom.
Vec2 CssToCanvasPixels(double x, double y, double cssWidth, double cssHeight, int pixelWidth,
                       int pixelHeight) {
    if (cssWidth <= 0 || cssHeight <= 0) return {};
    const double sx = pixelWidth / cssWidth, sy = pixelHeight / cssHeight;
    return {static_cast<float>(x * sx), static_cast<float>((cssHeight - y) * sy)};
}

PixelSize CanvasPixelSize(double cssWidth, double cssHeight, double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    auto side = [ratio](double css) {
        // A side of 360.4 at ratio 2 gives 720.8, rounded to 721; a zero or negative side ends as
        // 1.
        return std::max(1, static_cast<int>(std::lround(std::max(0.0, css) * ratio)));
    };
    return {side(cssWidth), side(cssHeight)};
}

Rect CanvasPixelsToCssRect(const Rect& p, double cssWidth, double cssHeight, int pixelWidth,
                           int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    const double sx = cssWidth / pixelWidth, sy = cssHeight / pixelHeight;
    // The top edge becomes the CSS y: in a buffer 100 high shown at 50, y 10 and height 20 give
    // (100 - 10 - 20) * 0.5 = 35.
    return {static_cast<float>(p.x * sx),
            static_cast<float>((static_cast<float>(pixelHeight) - p.y - p.height) * sy),
            static_cast<float>(p.width * sx), static_cast<float>(p.height * sy)};
}

}  // namespace sl
