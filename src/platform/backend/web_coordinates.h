// Between the page's CSS pixels and the drawing buffer's: the web host's arithmetic, which builds
// and is tested natively as well.
#pragma once

#include "platform/scene/math.h"
#include "platform/ui/rect_transform.h"

namespace sl {

// A point in CSS pixels from the canvas's top left, on a canvas shown `cssWidth` x `cssHeight`
// with a drawing buffer of `pixelWidth` x `pixelHeight`, as buffer pixels from the lower left,
// which is what the engine's input takes.
Vec2 CssToCanvasPixels(double x, double y, double cssWidth, double cssHeight, int pixelWidth,
                       int pixelHeight);

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};
// The drawing buffer that shows a `cssWidth` x `cssHeight` canvas sharply at the device's pixel
// ratio; never below one pixel, as WebGL refuses an empty buffer.
PixelSize CanvasPixelSize(double cssWidth, double cssHeight, double devicePixelRatio);

// A rectangle in canvas pixels from the lower left (a widget's bounds on screen) in CSS pixels
// from the canvas's top left, as the page's scripts and tests count.
Rect CanvasPixelsToCssRect(const Rect& pixels, double cssWidth, double cssHeight, int pixelWidth,
                           int pixelHeight);

}  // namespace sl
