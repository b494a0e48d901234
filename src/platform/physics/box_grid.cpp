// Counting-sort construction of the uniform box grid and the per-sphere touch scan.
// Boxes are filed in every cell their grown footprint overlaps; a scan reports each once.
#include "platform/physics/box_grid.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sl {

namespace {

// Caps the offsets table (4 bytes a cell) when a stray far-away box stretches the bounds.
constexpr double kMaxCells = double(1 << 18);

}  // namespace

void BoxGrid::Build(std::span<const Item> items, float cellSize, float margin) {
    entries_.clear();
    margin_ = margin > 0.0f ? margin : 0.0f;
    if (items.empty()) {
        nx_ = nz_ = 0;
        return;
    }

    minX_ = items[0].footprint.minX;
    minZ_ = items[0].footprint.minZ;
    maxX_ = items[0].footprint.maxX;
    maxZ_ = items[0].footprint.maxZ;
    for (const Item& item : items) {
        minX_ = std::min(minX_, item.footprint.minX);
        minZ_ = std::min(minZ_, item.footprint.minZ);
        maxX_ = std::max(maxX_, item.footprint.maxX);
        maxZ_ = std::max(maxZ_, item.footprint.maxZ);
    }
    // The touch test rounds, so a sphere it accepts may lie a few ulps farther out than its
    // radius; the extra 1e-5 of the largest magnitude is far more than those ulps, and keeps a
    // box filed in the cell of every centre that can touch it.
    const float largest = std::max(std::max(std::fabs(minX_), std::fabs(maxX_)),
                                   std::max(std::fabs(minZ_), std::fabs(maxZ_)));
    const float grow = margin_ + (largest + margin_) * 1e-5f;
    minX_ -= grow;
    minZ_ -= grow;
    maxX_ += grow;
    maxZ_ += grow;

    double cell = (cellSize > 0.0f && std::isfinite(cellSize)) ? cellSize : 1.0;
    const double width = double(maxX_) - minX_;
    const double depth = double(maxZ_) - minZ_;
    double nx = std::max(1.0, std::ceil(width / cell));
    double nz = std::max(1.0, std::ceil(depth / cell));
    while (nx * nz > kMaxCells) {
        cell *= 2.0;
        nx = std::max(1.0, std::ceil(width / cell));
        nz = std::max(1.0, std::ceil(depth / cell));
    }
    invCell_ = float(1.0 / cell);
    nx_ = int(nx);
    nz_ = int(nz);

    const size_t cellCount = size_t(nx_) * size_t(nz_);
    cellStart_.assign(cellCount + 1, 0);
    for (const Item& item : items) {
        const BoxFootprint& f = item.footprint;
        const int x0 = CellOf(f.minX - grow, minX_, nx_), x1 = CellOf(f.maxX + grow, minX_, nx_);
        const int z0 = CellOf(f.minZ - grow, minZ_, nz_), z1 = CellOf(f.maxZ + grow, minZ_, nz_);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x)
                ++cellStart_[size_t(z) * size_t(nx_) + size_t(x) + 1];
        }
    }
    for (size_t c = 0; c < cellCount; ++c)
        cellStart_[c + 1] += cellStart_[c];

    entries_.resize(cellStart_[cellCount]);
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (const Item& item : items) {
        const BoxFootprint& f = item.footprint;
        const int x0 = CellOf(f.minX - grow, minX_, nx_), x1 = CellOf(f.maxX + grow, minX_, nx_);
        const int z0 = CellOf(f.minZ - grow, minZ_, nz_), z1 = CellOf(f.maxZ + grow, minZ_, nz_);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const uint32_t flags = (x == x0 ? kFirstColumn : 0) | (z == z0 ? kFirstRow : 0);
                entries_[cursor_[size_t(z) * size_t(nx_) + size_t(x)]++] = {
                    f, (item.slot & kSlotMask) | flags};
            }
        }
    }
    BuildLanes(cellCount);
}

void BoxGrid::BuildLanes(size_t cellCount) {
    laneStart_.resize(cellCount + 1);
    laneStart_[0] = 0;
    for (size_t c = 0; c < cellCount; ++c) {
        const uint32_t count = cellStart_[c + 1] - cellStart_[c];
        laneStart_[c + 1] = laneStart_[c] + (count + kLanes - 1) / kLanes;
    }
    const size_t total = laneStart_[cellCount];
    constexpr float kFar = std::numeric_limits<float>::infinity();
    Lane far;
    std::fill(std::begin(far.minX), std::end(far.minX), kFar);
    std::fill(std::begin(far.minZ), std::end(far.minZ), kFar);
    std::fill(std::begin(far.maxX), std::end(far.maxX), kFar);
    std::fill(std::begin(far.maxZ), std::end(far.maxZ), kFar);
    lanes_.assign(total, far);
    laneSlot_.assign(total * kLanes, 0);
    for (size_t c = 0; c < cellCount; ++c) {
        size_t at = size_t(laneStart_[c]) * kLanes;
        for (uint32_t e = cellStart_[c]; e < cellStart_[c + 1]; ++e, ++at) {
            const Entry& entry = entries_[e];
            Lane& lane = lanes_[at / kLanes];
            const size_t k = at % kLanes;
            lane.minX[k] = entry.footprint.minX;
            lane.minZ[k] = entry.footprint.minZ;
            lane.maxX[k] = entry.footprint.maxX;
            lane.maxZ[k] = entry.footprint.maxZ;
            laneSlot_[at] = entry.slotAndFlags & kSlotMask;
        }
    }
}

size_t BoxGrid::CollectFromLanes(uint32_t begin, uint32_t end, float x, float z, float radius,
                                 std::vector<uint32_t>& out) const {
    const size_t most = size_t(end - begin) * kLanes;
    if (out.size() < most) out.resize(most);

    // As in SphereTouchesBox, four boxes at once: max(x, min) and min(that, max) are written
    // with the operands in the order that makes the packed instructions pick exactly what
    // std::max and std::min pick (a zero's sign can differ, which squaring takes away). Most
    // lanes touch nothing, so a lane without a hit skips its slots; within a hit lane each
    // slot is written and kept only on a hit, as which of the four touch is unpredictable.
    const float r2 = radius * radius;
    uint32_t* dst = out.data();
    size_t n = 0;
    const Lane* lanes = lanes_.data();
    const uint32_t* slots = laneSlot_.data();
#if defined(__SSE2__)
    const __m128 vx = _mm_set1_ps(x);
    const __m128 vz = _mm_set1_ps(z);
    const __m128 vr2 = _mm_set1_ps(r2);
    for (uint32_t k = begin; k < end; ++k) {
        const Lane& lane = lanes[k];
        const __m128 px =
            _mm_min_ps(_mm_load_ps(lane.maxX), _mm_max_ps(_mm_load_ps(lane.minX), vx));
        const __m128 pz =
            _mm_min_ps(_mm_load_ps(lane.maxZ), _mm_max_ps(_mm_load_ps(lane.minZ), vz));
        const __m128 dx = _mm_sub_ps(vx, px);
        const __m128 dz = _mm_sub_ps(vz, pz);
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
        const unsigned hit = unsigned(_mm_movemask_ps(_mm_cmple_ps(d2, vr2)));
        if (hit == 0) continue;
        const uint32_t* slot = slots + size_t(k) * kLanes;
        dst[n] = slot[0];
        n += hit & 1u;
        dst[n] = slot[1];
        n += (hit >> 1) & 1u;
        dst[n] = slot[2];
        n += (hit >> 2) & 1u;
        dst[n] = slot[3];
        n += hit >> 3;
    }
#else
    for (uint32_t k = begin; k < end; ++k) {
        const Lane& lane = lanes[k];
        for (uint32_t i = 0; i < kLanes; ++i) {
            const float dx = x - std::min(std::max(x, lane.minX[i]), lane.maxX[i]);
            const float dz = z - std::min(std::max(z, lane.minZ[i]), lane.maxZ[i]);
            dst[n] = slots[size_t(k) * kLanes + i];
            n += size_t(dx * dx + dz * dz <= r2);
        }
    }
#endif
    return n;
}

size_t BoxGrid::CollectFromRange(float x, float z, float radius, std::vector<uint32_t>& out) const {
    // The pad (a few ulps of the coordinates) keeps the scanned cells a superset of whatever
    // the rounded exact test accepts, so the grid can never hide a real contact.
    const float reach = radius + (std::fabs(x) + std::fabs(z) + radius) * 1e-6f;
    if (x + reach < minX_ || x - reach > maxX_ || z + reach < minZ_ || z - reach > maxZ_) return 0;
    const int x0 = CellOf(x - reach, minX_, nx_);
    const int x1 = CellOf(x + reach, minX_, nx_);
    const int z0 = CellOf(z - reach, minZ_, nz_);
    const int z1 = CellOf(z + reach, minZ_, nz_);

    size_t bound = 0;
    for (int row = z0; row <= z1; ++row) {
        const uint32_t* start = cellStart_.data() + size_t(row) * size_t(nx_);
        bound += start[x1 + 1] - start[x0];
    }
    if (bound == 0) return 0;
    if (out.size() < bound) out.resize(bound);

    const float r2 = radius * radius;
    uint32_t* dst = out.data();
    size_t n = 0;
    const Entry* entries = entries_.data();
    for (int row = z0; row <= z1; ++row) {
        // A box filed in several scanned cells counts only in the first of them: the cell at
        // the low corner of the overlap of box and scanned range. So past the first scanned
        // row only a box's own first row counts, and past the first scanned column only its
        // own first column. The cells of a row lie side by side, so one loop takes them all;
        // short loops of a few entries each would cost a mispredicted exit apiece.
        const uint32_t rowRequired = row == z0 ? 0 : kFirstRow;
        const uint32_t* start = cellStart_.data() + size_t(row) * size_t(nx_);
        const Entry* const first = entries + start[x0];
        const Entry* const firstCellEnd = entries + start[x0 + 1];
        const Entry* const end = entries + start[x1 + 1];
        for (const Entry* it = first; it != end; ++it) {
            // Same arithmetic as SphereTouchesBox, so both always agree. Written
            // unconditionally and kept only on a hit: the touch test is far too unpredictable
            // for a branch.
            const BoxFootprint& f = it->footprint;
            const float dx = x - std::min(std::max(x, f.minX), f.maxX);
            const float dz = z - std::min(std::max(z, f.minZ), f.maxZ);
            const bool touches = dx * dx + dz * dz <= r2;
            const uint32_t required = rowRequired | (it < firstCellEnd ? 0u : kFirstColumn);
            const bool owner = (it->slotAndFlags & required) == required;
            dst[n] = it->slotAndFlags & kSlotMask;
            n += size_t(touches & owner);
        }
    }
    return n;
}

}  // namespace sl
