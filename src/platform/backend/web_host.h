// The web host: the browser's animation frames drive the engine, pointer events (touch and
// mouse), keys and page visibility feed it, and the renderer draws into the page's WebGL canvas.
// The page itself (index.html) and what the app's state means are not its business.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/render_art.h"
#include "platform/scene/math.h"
#include "platform/services/services.h"
#include "platform/ui/rect_transform.h"

namespace sl {

class Engine;

struct WebOptions {
    std::string canvasSelector = "#canvas";
    std::string fontPath;  // empty for the renderer's default
    RenderArt art;         // the sprites, box faces and box palette the renderer draws with
    // The JSON that window.shatterloop.state() hands the page: what the scene holds is the
    // app's to say. Empty for "{}".
    std::function<std::string()> stateJson;
    // Runs after every frame, for measuring pages that keep the field stocked.
    std::function<void()> afterFrame;
};

#ifdef __EMSCRIPTEN__
// Takes the engine for the rest of the page's life, starts the frame loop and returns at once
// (nothing blocks in a browser). False, with an error line, when no WebGL context can be made.
// The first gesture on the page opens the sound device, as browsers hold sound back until then.
bool RunWeb(std::unique_ptr<Engine> engine, WebOptions options);

// The value of `name` in the page address's query ("?balls=1000"), or empty.
std::string PageQueryParameter(const std::string& name);
#endif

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

// A phone's actuator through the Vibration API, where the browser has one; counted either way.
class WebHaptics : public Haptics {
  public:
    void MediumImpact() override;
};

}  // namespace sl
