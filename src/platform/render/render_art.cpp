// The face strip's choice of cell by texture offset.
#include "platform/render/render_art.h"

#include <algorithm>
#include <cmath>

namespace sl {

int BoxFaceStrip::CellForOffset(float offsetX) const {
    if (!(offsetPerCell > 0)) return 0;
    int cell = static_cast<int>(std::lround(offsetX / offsetPerCell));
    return std::clamp(cell, 0, std::clamp(cells, 1, kCells) - 1);
}

}  // namespace sl
