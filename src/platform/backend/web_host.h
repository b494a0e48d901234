// The web host: the browser's animation frames drive the engine, pointer events (touch and
// mouse), keys and page visibility feed it, and the renderer draws into the page's WebGL canvas.
// The page itself (index.html) and what the app's state means are not its business.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend/web_coordinates.h"
#include "platform/render/render_art.h"
#include "platform/services/services.h"

namespace sl {

class Engine;

// How the page runs the engine: its canvas, font and art, and the state it hands the page.
struct WebOptions {
    std::string canvasSelector = "#canvas";
    std::string fontPath;  // empty for the renderer's default
    RenderArt art;         // the sprites, box faces and box palette the renderer draws with
    // The JSON that window.shatterloop.state() hands the page: what the scene holds is the
    // app's to say. Empty for "{}".
    std::function<std::string()> stateJson;
    // Runs after every frame, for measuring pages that keep the field stocked.
    std::function<void()> afterFrame;
    // The game time each frame advances, in seconds, for measuring pages that want what a frame
    // of a given screen rate costs whatever rate the browser manages; 0 follows the real time
    // between frames, as a player's page must.
    double fixedFrameSeconds = 0;
};

#ifdef __EMSCRIPTEN__
// Takes the engine for the rest of the page's life, starts the frame loop and returns at once
// (nothing blocks in a browser). False, with an error line, when no WebGL context can be made.
// The first gesture on the page opens the sound device, as browsers hold sound back until then.
bool RunWeb(std::unique_ptr<Engine> engine, WebOptions options);

// The value of `name` in the page address's query ("?balls=1000"), or empty.
std::string PageQueryParameter(const std::string& name);
#endif

// A phone's actuator through the Vibration API, where the browser has one; counted either way.
class WebHaptics : public Haptics {
  public:
    void MediumImpact() override;
};

}  // namespace sl
