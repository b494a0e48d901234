// The cursor arrow, painted texel by texel: a triangle from the tip with a short tail, outlined
// by the same shape shifted a texel each way.
#include "art/cursor.h"

#include <vector>

#include "hud/main_canvas.h"

std::shared_ptr<const CursorTexture> MakeCursorTexture() {
    auto tex = std::make_shared<CursorTexture>();
    const int n = 32;
    tex->width = tex->height = n;
    tex->rgba.assign(n * n * 4, 0);
    auto inside = [](float x, float y) {
        // An arrow: a triangle from the tip with a short tail.
        bool head = x >= 0 && y >= 0 && x <= y * 0.62f && y <= 22;
        bool tail = x >= 5 && x <= 10 && y >= 14 && y <= 28 && (x - 5) >= (y - 14) * 0.25f;
        return head || tail;
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            unsigned char* p = &tex->rgba[static_cast<size_t>(y * n + x) * 4];
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            if (inside(fx - 1, fy - 1)) {
                p[0] = p[1] = p[2] = 255;
                p[3] = 255;
            } else if (inside(fx, fy) || inside(fx - 2, fy - 2) || inside(fx - 2, fy) ||
                       inside(fx, fy - 2)) {
                p[0] = 20, p[1] = 22, p[2] = 40, p[3] = 255;
            }
        }
    }
    return tex;
}
