// Fitting the HUD's column to the safe area of the screen.
#include "hud/safe_column.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"

void SafeColumn::Fit() {
    auto* rt = gameObject().GetComponent<sl::RectTransform>();
    if (!rt) return;
    sl::Canvas* canvas = rt->canvas();
    if (!canvas) return;
    canvas->FitToScreen();
    const sl::Rect safe = canvas->SafeRect();
    if (safe.width <= 0 || safe.height <= 0) return;
    // Scaled down only when the safe area is smaller than the design in either direction, so
    // the layout's own margins hold at every size.
    const float scale = std::min({1.f, safe.width / DesignSize.x, safe.height / DesignSize.y});
    const sl::Vec2 size{DesignSize.x, safe.height / scale};
    const sl::Vec2 parentOrigin = [&] {
        // The column's parent may sit anywhere; place the column in canvas units.
        sl::RectTransform* parent = rt->parentRect();
        if (!parent) return sl::Vec2{};
        sl::Vec2 c[4];
        parent->GetWorldCorners(c);
        return c[0];
    }();
    rt->SetAnchor({0, 0});
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = size;
    rt->SetAnchoredPosition({safe.x + safe.width / 2 - parentOrigin.x, safe.y - parentOrigin.y});
    transform().SetLocalScale({scale, scale, 1});
}
