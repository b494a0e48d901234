// BoxGrid against a brute-force scan of every box: the same boxes, each once, for spheres read
// from one cell and for spheres too large for that, on random and on lattice-aligned layouts.
#include "platform/physics/box_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace sl {
namespace {

std::vector<uint32_t> BruteForce(const std::vector<BoxGrid::Item>& items, float x, float z,
                                 float radius) {
    std::vector<uint32_t> slots;
    for (const BoxGrid::Item& item : items) {
        if (SphereTouchesBox(item.footprint, x, z, radius)) slots.push_back(item.slot);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

std::vector<uint32_t> FromGrid(const BoxGrid& grid, float x, float z, float radius) {
    std::vector<uint32_t> out;
    const size_t n = grid.CollectTouching(x, z, radius, out);
    std::vector<uint32_t> slots(out.begin(), out.begin() + ptrdiff_t(n));
    std::sort(slots.begin(), slots.end());
    return slots;
}

struct LayoutCase {
    const char* name;
    float cellSize;
    float margin;    // the grid's margin; spheres go up to 1.5 times it (or half a cell)
    bool onLattice;  // box edges and sphere centres on multiples of an eighth of the cell
    float spread;    // boxes and spheres lie in [-spread, spread] squared
    int boxes;
    int spheres;
    float offset = 0.0f;  // added to every x, to try the rounding far from the origin
};

class BoxGridTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(BoxGridTest, FindsExactlyTheBoxesABruteForceScanFinds) {
    const LayoutCase& c = GetParam();
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // On the lattice every coordinate is a small multiple of a power of two, so edges sit on
    // cell borders and a centre one radius from a face is exactly tangent.
    const float step = c.cellSize / 8.0f;
    auto coord = [&](float spread) {
        const float v = (2.0f * unit(rng) - 1.0f) * spread;
        return c.onLattice ? std::round(v / step) * step : v;
    };

    std::vector<BoxGrid::Item> items;
    for (int i = 0; i < c.boxes; ++i) {
        const float x = c.offset + coord(c.spread), z = coord(c.spread);
        const float w = c.onLattice ? step * float(1 + int(unit(rng) * 8)) : unit(rng) * c.cellSize;
        const float d = c.onLattice ? step * float(1 + int(unit(rng) * 8)) : unit(rng) * c.cellSize;
        // Slots out of order and with gaps, as a world with freed slots hands them in.
        items.push_back({{x, z, x + w, z + d}, uint32_t(i * 3 + 1) % 1000u});
    }
    BoxGrid grid;
    grid.Build(items, c.cellSize, c.margin);

    size_t touched = 0;
    for (int s = 0; s < c.spheres; ++s) {
        const float radius = c.onLattice ? step * float(int(unit(rng) * 12))
                                         : unit(rng) * 1.5f * std::max(c.margin, c.cellSize / 2);
        float x = c.offset + coord(c.spread * 1.2f), z = coord(c.spread * 1.2f);
        if (c.onLattice && s % 2 == 0) {
            // Tangent to a face of a random box, from outside it.
            const BoxFootprint& f = items[size_t(s) % items.size()].footprint;
            x = (s % 4 == 0) ? f.maxX + radius : f.minX - radius;
            z = f.minZ;
        }
        SCOPED_TRACE(testing::Message()
                     << "sphere " << s << " at " << x << ", " << z << " r " << radius);
        const std::vector<uint32_t> expected = BruteForce(items, x, z, radius);
        ASSERT_EQ(FromGrid(grid, x, z, radius), expected);
        touched += expected.size();
    }
    // A layout where nothing touches would prove nothing.
    EXPECT_GT(touched, size_t(c.spheres) / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BoxGridTest,
    testing::Values(LayoutCase{"FewBoxesSmallCells", 0.25f, 0.2f, false, 1.0f, 30, 2000},
                    LayoutCase{"ManyBoxesSmallCells", 0.25f, 0.3f, false, 4.0f, 2000, 4000},
                    LayoutCase{"LargeCells", 3.0f, 0.5f, false, 8.0f, 500, 3000},
                    LayoutCase{"NoMargin", 0.5f, 0.0f, false, 3.0f, 400, 3000},
                    LayoutCase{"LatticeOnCellBorders", 0.25f, 0.25f, true, 2.0f, 300, 4000},
                    LayoutCase{"LatticeLargeRadii", 0.5f, 0.25f, true, 3.0f, 300, 4000},
                    LayoutCase{"FarFromTheOrigin", 0.25f, 0.2f, false, 3.0f, 600, 3000, 3000.0f}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(BoxGridEdgeTest, EmptyGridAndFarOrBrokenCentresTouchNothing) {
    BoxGrid grid;
    std::vector<uint32_t> out;
    EXPECT_EQ(grid.CollectTouching(0, 0, 1, out), 0u);
    const std::vector<BoxGrid::Item> items = {{{0, 0, 1, 1}, 5}};
    grid.Build(items, 0.25f, 0.5f);
    EXPECT_EQ(grid.CollectTouching(100, 0, 0.5f, out), 0u);
    EXPECT_EQ(grid.CollectTouching(1.5f, 0.5f, 0.5f, out), 1u);  // tangent at the margin
    EXPECT_EQ(grid.CollectTouching(1.5f, 0.5f, 0.49f, out), 0u);
    EXPECT_EQ(grid.CollectTouching(0.5f, 0.5f, std::nanf(""), out), 0u);
    EXPECT_EQ(grid.CollectTouching(std::nanf(""), 0.5f, 0.1f, out), 0u);
}

}  // namespace
}  // namespace sl
