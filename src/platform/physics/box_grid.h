// BoxGrid: a uniform grid over static box footprints, rebuilt in one pass when boxes change,
// that lists the boxes a sphere touches. It knows no ids, enabling or contact history.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/box_footprint.h"

namespace sl {

// The grid over the boxes' footprints; Rebuild replaces them all, CollectTouching reads.
class BoxGrid {
  public:
    // A box as the caller hands it in: its footprint and the caller's slot.
    struct Item {
        BoxFootprint footprint;
        uint32_t slot;  // caller's handle (below 2^30), handed back by CollectTouching
    };

    // Replaces the contents. Bounds are the union of the footprints, so boxes can sit anywhere;
    // the cell edge grows past cellSize only if the bounds would otherwise need too many cells.
    // Each box is filed in every cell its footprint grown by `margin` overlaps, so a sphere of
    // radius up to `margin` finds all it touches in the one cell holding its centre. Footprints
    // and margin must be finite (a negative margin counts as 0). Storage is reused.
    void Build(std::span<const Item> items, float cellSize, float margin = 0.0f);

    // Writes to out[0..n) the slot of every box the sphere touches (exactly as SphereTouchesBox
    // decides), each once, and returns n. Grows out when needed and never shrinks it. Centres
    // outside the bounds are fine; the centre must be finite.
    size_t CollectTouching(float x, float z, float radius, std::vector<uint32_t>& out) const {
        // Inline up to the cell's lanes: most spheres stand in a cell that holds no box, and
        // for them the answer is this far.
        if (entries_.empty()) return 0;
        if (radius > margin_) return CollectFromRange(x, z, radius, out);
        // Every box this sphere can touch was filed in the cell of its centre, each once, so
        // no other cell is read and no box needs telling apart from its copies.
        if (x < minX_ || x > maxX_ || z < minZ_ || z > maxZ_) return 0;
        const size_t cell =
            size_t(CellOf(z, minZ_, nz_)) * size_t(nx_) + size_t(CellOf(x, minX_, nx_));
        const uint32_t begin = laneStart_[cell];
        const uint32_t end = laneStart_[cell + 1];
        return begin == end ? 0 : CollectFromLanes(begin, end, x, z, radius, out);
    }
    // The largest radius answered from a single cell.
    float margin() const { return margin_; }
    // Asks for the boxes a later CollectTouching of a sphere centred here will read, so that a
    // caller walking many spheres overlaps the misses. Reads nothing that may be absent; any
    // finite or non-finite centre is fine.
    void Prefetch(float x, float z) const {
        if (entries_.empty()) return;
        const size_t cell =
            size_t(CellOf(z, minZ_, nz_)) * size_t(nx_) + size_t(CellOf(x, minX_, nx_));
        __builtin_prefetch(lanes_.data() + laneStart_[cell]);
    }

  private:
    void BuildLanes(size_t cellCount);
    size_t CollectFromLanes(uint32_t begin, uint32_t end, float x, float z, float radius,
                            std::vector<uint32_t>& out) const;
    size_t CollectFromRange(float x, float z, float radius, std::vector<uint32_t>& out) const;

    // Float-side clamping first keeps huge coordinates away from the int conversion.
    int CellOf(float v, float origin, int count) const {
        const float f = (v - origin) * invCell_;
        if (!(f >= 0.0f)) return 0;
        if (f >= float(count - 1)) return count - 1;
        return int(f);
    }

    float minX_ = 0.0f;
    float minZ_ = 0.0f;
    float maxX_ = -1.0f;
    float maxZ_ = -1.0f;
    float invCell_ = 1.0f;
    float margin_ = 0.0f;
    int nx_ = 0;
    int nz_ = 0;
    std::vector<uint32_t> cellStart_;  // nx_ * nz_ + 1 offsets into the entry arrays, row-major
    std::vector<uint32_t> cursor_;     // fill positions, kept only to avoid reallocating

    // One entry per (box, cell it overlaps). The top two bits of slotAndFlags say whether this
    // cell is the box's lowest column (kFirstColumn) and lowest row (kFirstRow) it covers.
    static constexpr uint32_t kFirstColumn = 1u << 30;
    static constexpr uint32_t kFirstRow = 1u << 31;
    static constexpr uint32_t kSlotMask = kFirstColumn - 1;
    // A box in one cell, with flags for the first column and row it covers.
    struct Entry {
        BoxFootprint footprint;
        uint32_t slotAndFlags;
    };
    std::vector<Entry> entries_;

    // The same boxes again for the one-cell read, in lanes of four: each cell's list is padded
    // to a multiple of four with boxes at infinity, which touch nothing, so a read tests four
    // boxes at a time and never runs a tail. A lane's four footprints fill one cache line, so a
    // sphere's read, which among many spheres lands in a cell far from the last one's, costs
    // one line per four boxes. Their slots sit apart, read only where a lane has a hit.
    static constexpr uint32_t kLanes = 4;
    struct alignas(64) Lane {
        float minX[kLanes], minZ[kLanes], maxX[kLanes], maxZ[kLanes];
    };
    std::vector<uint32_t> laneStart_;  // nx_ * nz_ + 1 offsets into lanes_, by cell
    std::vector<Lane> lanes_;
    std::vector<uint32_t> laneSlot_;  // kLanes per lane
};

}  // namespace sl
