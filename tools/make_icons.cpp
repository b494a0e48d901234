// Paints the game's icon (a heart of bricks above a ball, on the field's navy) for the desktop
// and for the web app, so that no image is committed and both show the same picture.
//   make_icons --desktop DIR   DIR/shatterloop-{64,128,256}.png and DIR/shatterloop.svg: a
//                              rounded tile with transparent corners, as desktop themes draw them
//   make_icons --web DIR       DIR/icon-{192,512}.png: the whole square filled, the picture inside
//                              the middle 80 %, so the same file serves as a maskable icon
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using Rgba = std::array<float, 4>;

const Rgba kBackground = {20, 23, 41, 255};
const std::array<Rgba, 3> kBrickColors = {
    {{236, 92, 120, 255}, {246, 142, 86, 255}, {250, 200, 80, 255}}};
const Rgba kBall = {255, 214, 64, 255};
const Rgba kClear = {0, 0, 0, 0};
const char* const kHeart[] = {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."};
constexpr int kRows = 6;
constexpr int kCols = 7;

// The picture's geometry in 0..1 over the icon, shared by the pixel painter and the SVG.
constexpr float kCell = 0.082f;
constexpr float kGap = 0.012f;
constexpr float kTop = 0.17f;
constexpr float kLeft = 0.5f - kCols * kCell / 2;
constexpr float kBallX = 0.5f;
constexpr float kBallY = 0.76f;
constexpr float kBallRadius = 0.075f;
// The desktop tile: a margin so it sits among other icons at their size, and round corners.
constexpr float kTileMargin = 0.04f;
constexpr float kTileRadius = 0.18f;

bool Filled(int row, int col) {
    return kHeart[row][col] == '#';
}
const Rgba& BrickColor(int row) {
    return kBrickColors[static_cast<size_t>(std::min(2, row / 2))];
}

bool InsideTile(float x, float y) {
    float lo = kTileMargin + kTileRadius, hi = 1 - kTileMargin - kTileRadius;
    float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
    return x >= kTileMargin && x <= 1 - kTileMargin && y >= kTileMargin && y <= 1 - kTileMargin &&
           dx * dx + dy * dy <= kTileRadius * kTileRadius;
}

Rgba Paint(float x, float y, bool tile) {
    if (tile && !InsideTile(x, y)) return kClear;
    int col = static_cast<int>(std::floor((x - kLeft) / kCell));
    int row = static_cast<int>(std::floor((y - kTop) / kCell));
    if (row >= 0 && row < kRows && col >= 0 && col < kCols && Filled(row, col)) {
        float fx = x - kLeft - static_cast<float>(col) * kCell,
              fy = y - kTop - static_cast<float>(row) * kCell;
        if (fx > kGap && fx < kCell - kGap && fy > kGap && fy < kCell - kGap)
            return BrickColor(row);
    }
    float dx = x - kBallX, dy = y - kBallY;
    if (dx * dx + dy * dy < kBallRadius * kBallRadius) return kBall;
    return kBackground;
}

// Edges are smoothed by averaging 4 x 4 samples a pixel, colour weighted by coverage.
bool WritePng(const std::string& path, int size, bool tile) {
    constexpr int kSamples = 4;
    const size_t side = static_cast<size_t>(size);
    const float scale = static_cast<float>(size);
    std::vector<unsigned char> pixels(side * side * 4);
    for (size_t y = 0; y < side; ++y) {
        for (size_t x = 0; x < side; ++x) {
            Rgba sum{};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float ox = (static_cast<float>(sx) + 0.5f) / kSamples;
                    const float oy = (static_cast<float>(sy) + 0.5f) / kSamples;
                    Rgba c = Paint((static_cast<float>(x) + ox) / scale,
                                   (static_cast<float>(y) + oy) / scale, tile);
                    for (size_t i = 0; i < 3; ++i)
                        sum[i] += c[i] * c[3] / 255;
                    sum[3] += c[3];
                }
            }
            unsigned char* out = &pixels[(y * side + x) * 4];
            for (size_t i = 0; i < 3; ++i)
                out[i] =
                    sum[3] > 0 ? static_cast<unsigned char>(std::lround(sum[i] * 255 / sum[3])) : 0;
            out[3] = static_cast<unsigned char>(std::lround(sum[3] / (kSamples * kSamples)));
        }
    }
    return stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4) != 0;
}

std::string Hex(const Rgba& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(c[0]), static_cast<int>(c[1]),
                  static_cast<int>(c[2]));
    return buf;
}

// The same picture as the desktop PNGs, in a 256-unit view box.
bool WriteSvg(const std::string& path) {
    constexpr float u = 256;
    std::ofstream f(path);
    char buf[256];
    f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n";
    std::snprintf(buf, sizeof buf,
                  "  <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" rx=\"%.2f\" "
                  "fill=\"%s\"/>\n",
                  kTileMargin * u, kTileMargin * u, (1 - 2 * kTileMargin) * u,
                  (1 - 2 * kTileMargin) * u, kTileRadius * u, Hex(kBackground).c_str());
    f << buf;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (!Filled(row, col)) continue;
            std::snprintf(buf, sizeof buf,
                          "  <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" "
                          "fill=\"%s\"/>\n",
                          (kLeft + static_cast<float>(col) * kCell + kGap) * u,
                          (kTop + static_cast<float>(row) * kCell + kGap) * u,
                          (kCell - 2 * kGap) * u, (kCell - 2 * kGap) * u,
                          Hex(BrickColor(row)).c_str());
            f << buf;
        }
    }
    std::snprintf(buf, sizeof buf, "  <circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"%s\"/>\n",
                  kBallX * u, kBallY * u, kBallRadius * u, Hex(kBall).c_str());
    f << buf << "</svg>\n";
    return static_cast<bool>(f.flush());
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "--desktop" && mode != "--web") {
        std::fprintf(stderr, "usage: make_icons --desktop|--web OUTPUT_DIR\n");
        return 2;
    }
    std::string dir = argv[2];
    bool ok = true;
    if (mode == "--desktop") {
        for (int size : {64, 128, 256})
            ok = WritePng(dir + "/shatterloop-" + std::to_string(size) + ".png", size, true) && ok;
        ok = WriteSvg(dir + "/shatterloop.svg") && ok;
    } else {
        for (int size : {192, 512})
            ok = WritePng(dir + "/icon-" + std::to_string(size) + ".png", size, false) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "make_icons: cannot write the icons into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
