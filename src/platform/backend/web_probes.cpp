// What window.shatterloop works out for the page's scripts, tests and bug reports: the frame
// figures, and where a widget or an object is on the page. Its calls come in through web_host.cpp.
#ifdef __EMSCRIPTEN__

#include <emscripten/html5.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/backend/web_host_state.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"

namespace sl {

using json = nlohmann::json;

// Reads only the first min(frames, kTimedFrames) entries of frameMs: 30 after 30 frames, 120 after
// 500. Mean and maximum do not depend on the order of the entries.
std::string WebHost::StatsJson() {
    const auto n = static_cast<size_t>(std::min<long long>(frames, kTimedFrames));
    double sum = 0, worst = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += frameMs[i];
        worst = std::max(worst, frameMs[i]);
    }
    json j;
    j["frames"] = frames;
    // Before the first frame n is 0, and the plain 0 avoids a 0/0, whose NaN JSON cannot hold.
    j["frameMs"] = n ? sum / static_cast<double>(n) : 0;
    j["frameMsMax"] = worst;
    j["frameMsTotal"] = frameMsTotal;
    j["drawMsTotal"] = drawMsTotal;
    j["prepareMsTotal"] = prepareMsTotal;
    j["firstFrameAtMs"] = firstFrameAtMs;
    j["canvas"] = {{"width", size.width}, {"height", size.height}};
    j["devicePixelRatio"] = emscripten_get_device_pixel_ratio();
    j["audio"] = TakeJsString(sl_page_audio_state());
    j["contextLost"] = contextLost;
    j["timeScale"] = engine->time().timeScale();
    j["gameTime"] = engine->time().timeExact();
    return j.dump();
}

std::optional<Rect> WebHost::WidgetPixels(const std::string& name) {
    GameObject* o = engine->scene().FindObject(name);
    auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    // One test covers a missing object, one without a RectTransform and one whose RectTransform
    // has no canvas.
    if (!canvas) return std::nullopt;
    Vec2 corners[4];
    rt->GetWorldCorners(corners);
    // Seeded from a real corner, since starting at zero would stretch the box to the origin.
    // Taking minimum and maximum after the conversion keeps width and height from going negative
    // for a turned or mirrored widget: corners at x 40, 10, 10, 40 give x 10 and width 30.
    Vec2 lo = canvas->CanvasToScreen(corners[0]), hi = lo;
    for (Vec2 c : corners) {
        Vec2 s = canvas->CanvasToScreen(c);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Asks the page for the CSS size at each call, so the answer follows a layout that has changed
// since.
Rect WebHost::ToCss(const Rect& pixels) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(options.canvasSelector.c_str(), &cssW, &cssH);
    return CanvasPixelsToCssRect(pixels, cssW, cssH, size.width, size.height);
}

std::string WebHost::WidgetRectJson(const std::string& name) {
    std::optional<Rect> px = WidgetPixels(name);
    if (!px) return "";
    Rect css = ToCss(*px);
    return json{{"x", css.x}, {"y", css.y}, {"width", css.width}, {"height", css.height}}.dump();
}

// A widget's middle, or a world object's position through the first camera.
std::string WebHost::ObjectPointJson(const std::string& name) {
    if (std::optional<Rect> px = WidgetPixels(name)) {
        Rect css = ToCss(*px);
        return json{{"x", css.x + css.width / 2}, {"y", css.y + css.height / 2}}.dump();
    }
    Scene& scene = engine->scene();
    GameObject* o = scene.FindObject(name);
    auto* camera = scene.FindObjectOfType<Camera>();
    if (!o || !camera) return "";
    Vec3 v = camera->WorldToViewportPoint(o->transform().position());
    // Viewport coordinates are fractions of the view, so 0.5 on a canvas 800 pixels wide becomes
    // 400. A rectangle of no size takes the point through the same conversion as a widget.
    Rect css =
        ToCss({v.x * static_cast<float>(size.width), v.y * static_cast<float>(size.height), 0, 0});
    return json{{"x", css.x}, {"y", css.y}}.dump();
}

}  // namespace sl

#endif  // __EMSCRIPTEN__
