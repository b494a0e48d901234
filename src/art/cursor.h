// The pointer cursor's picture: a white arrow with a dark outline, its tip at the hot spot (0, 0).
#pragma once

#include <memory>

struct CursorTexture;

std::shared_ptr<const CursorTexture> MakeCursorTexture();
