// Cracks as jittered polylines out of an impact point; each stage keeps the cracks of the one
// before and adds or lengthens some, so damage reads as growing.
#include "art/crack_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Seg {
    float ax, ay, bx, by;
    int stage;  // first stage that shows it
};

// A fixed little generator, so the strip looks the same on every run and platform.
struct Lcg {
    uint32_t s = 0x2545F491u;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

float SegDistance(float px, float py, const Seg& s) {
    float ex = s.bx - s.ax, ey = s.by - s.ay, wx = px - s.ax, wy = py - s.ay;
    float l2 = ex * ex + ey * ey;
    float t = l2 > 0 ? std::clamp((wx * ex + wy * ey) / l2, 0.f, 1.f) : 0.f;
    float dx = wx - ex * t, dy = wy - ey * t;
    return std::sqrt(dx * dx + dy * dy);
}

// A crack from (x, y) heading at `angle`: `steps` jittered steps, each shown from the stage
// `first + step / stepsPerStage`, so it grows across stages.
void Grow(std::vector<Seg>& out, Lcg& rng, float x, float y, float angle, int steps, float len,
          int first, float stepsPerStage, int depth) {
    for (int i = 0; i < steps; ++i) {
        angle += rng.Range(-0.55f, 0.55f);
        float nx = x + std::cos(angle) * len, ny = y + std::sin(angle) * len;
        int stage = first + static_cast<int>(static_cast<float>(i) / stepsPerStage);
        out.push_back({x, y, nx, ny, stage});
        if (depth < 1 && i > 0 && rng.Next() < 0.35f) {
            float side = rng.Next() < 0.5f ? -1.f : 1.f;
            Grow(out, rng, nx, ny, angle + side * rng.Range(0.6f, 1.1f), steps - i, len * 0.8f,
                 stage + 1, stepsPerStage, depth + 1);
        }
        x = nx;
        y = ny;
    }
}

}  // namespace

sl::BoxFaceStrip CrackStrip::FaceStrip() {
    sl::BoxFaceStrip strip;
    strip.paint = &CrackStrip::Paint;
    strip.cells = kStages;
    strip.offsetPerCell = kOffsetPerStage;
    return strip;
}

sl::AtlasImage CrackStrip::Paint() {
    sl::AtlasImage img(kCell * sl::BoxFaceStrip::kCells, kCell);
    Lcg rng;
    const float c = static_cast<float>(kCell);
    std::vector<Seg> segs;
    // The impact point sits a little off-centre; six main cracks fan out, one more per stage.
    const float ix = c * 0.54f, iy = c * 0.47f;
    for (int k = 0; k < 6; ++k) {
        float angle = static_cast<float>(k) * 2.39996f + rng.Range(-0.3f, 0.3f);
        Grow(segs, rng, ix, iy, angle, 7, c * 0.085f, k + 1, 2.5f, 0);
    }
    for (int stage = 1; stage < kStages; ++stage) {
        const float ox = static_cast<float>(stage * kCell);
        const float pit = 1.2f + 0.5f * static_cast<float>(stage);  // the crater at the impact
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float d = 1e9f, dl = 1e9f;
                for (const Seg& s : segs) {
                    if (s.stage > stage) continue;
                    d = std::min(d, SegDistance(px, py, s));
                    dl = std::min(dl, SegDistance(px + 1.2f, py - 1.2f, s));
                }
                float pd = std::sqrt((px - ix) * (px - ix) + (py - iy) * (py - iy)) - pit;
                d = std::min(d, pd);
                float crack = std::clamp(1.9f - d, 0.f, 1.f);
                float lip = std::clamp(1.6f - dl, 0.f, 1.f) * (1 - crack);
                img.Set(static_cast<int>(ox) + x, y, lip, 0, 0, crack);
            }
        }
    }
    return img;
}
