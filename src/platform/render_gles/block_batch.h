// The vertex batch of every block in a frame (bricks, walls), with the floor and all shadows
// first so one draw call does it all. Builds vertices only; the renderer uploads and draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/math.h"

namespace sl {

struct BlockVertex {
    float x, y, z;
    float localX, localZ;  // on the face, world units from its centre
    float halfX, halfZ;
    uint8_t color[4];
    uint8_t info[4];  // kind (0 face, 1 shadow, 2 floor), crack stage, damage 0..255, spare
};

// One block as seen from above: its box on the field and its look.
struct BlockDraw {
    float centerX, centerZ;
    float top, bottom;  // world y of the top face and of the base
    float halfX, halfZ;
    Color color;  // final face colour (tint and damage already mixed)
    int crackStage;
    float damage;  // 0 intact .. 1 damaged
};

class BlockBatch {
  public:
    void Clear() { blocks_.clear(); }
    void Add(const BlockDraw& b) { blocks_.push_back(b); }
    size_t blockCount() const { return blocks_.size(); }

    // Writes the floor quad (when `floor` is set) and every block's shadow and face.
    void Build(const Color* floor);
    const std::vector<BlockVertex>& vertices() const { return vertices_; }
    size_t quadCount() const { return vertices_.size() / 4; }

  private:
    std::vector<BlockDraw> blocks_;
    std::vector<BlockVertex> vertices_;
};

}  // namespace sl
