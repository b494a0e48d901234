// The vertex batch of every box mesh in a frame, with the floor and all shadows first so one
// draw call does it all. Builds vertices only; the renderer uploads and draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/math.h"

namespace sl {

// One vertex of a box's face, shadow or floor quad, as the box shader reads it.
struct BoxVertex {
    float x, y, z;
    float localX, localZ;  // on the face, world units from its centre
    float halfX, halfZ;
    uint8_t color[4];
    uint8_t info[4];  // kind (0 face, 1 shadow, 2 floor), face strip cell, blend 0..255, spare
};

// One box as seen from above: its footprint on the field and its look.
struct BoxDraw {
    float centerX, centerZ;
    float top, bottom;  // world y of the top face and of the base
    float halfX, halfZ;
    Color color;   // final face colour (tint and blend already mixed)
    int faceCell;  // the cell of the face strip drawn on the top
    float blend;   // the material's blend from base colour to tint, 0..1
};

// Turns box draws into quads of vertices, ready for one upload.
class BoxBatch {
  public:
    void Clear() { boxes_.clear(); }
    void Add(const BoxDraw& b) { boxes_.push_back(b); }
    size_t boxCount() const { return boxes_.size(); }

    // Writes the floor quad (when `floor` is set) and every box's shadow and face.
    void Build(const Color* floor);
    const std::vector<BoxVertex>& vertices() const { return vertices_; }
    size_t quadCount() const { return vertices_.size() / 4; }

  private:
    std::vector<BoxDraw> boxes_;
    std::vector<BoxVertex> vertices_;
};

}  // namespace sl
