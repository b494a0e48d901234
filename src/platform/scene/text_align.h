// How a line of text sits in its box: shared by the text label and the font atlas that lays it
// out, so that neither the ui nor the render room includes the other for it.
#pragma once

namespace sl {

enum class TextAlign { Left, Center, Right };

}  // namespace sl
