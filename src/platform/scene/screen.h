// The drawing surface's size in pixels and the edges a notch or a system bar may cover. The host
// sets it, the renderer keeps its size current, canvases and cameras read it.
#pragma once

namespace sl {

// The drawing surface's size in pixels; the headless default is a phone held upright.
struct Screen {
    int width = 1080;
    int height = 1920;
    // Pixels along each edge that a notch, a rounded corner or a system bar may cover; the
    // host that knows them sets them after the size.
    int safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
};

}  // namespace sl
