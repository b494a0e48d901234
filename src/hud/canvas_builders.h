// Small builders for canvas widgets: a rectangle, a text, a child object, a labelled child and a
// full-size placeholder. The HUD's layout and the level scene's world labels both use them.
#pragma once

#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace hud {

// Where a widget sits in its parent: the anchor (a point of the parent, 0..1 from its lower
// left), the offset of the widget's pivot from that point, the widget's size and its pivot
// (0..1 over the widget itself). All in the canvas units of the design column.
struct Place {
    sl::Vec2 anchor;
    sl::Vec2 pos;
    sl::Vec2 size;
    sl::Vec2 pivot{0.5f, 0.5f};
};

// The look of a text: its size in canvas units and its colour.
struct TextStyle {
    float fontSize;
    sl::Color color;
};

sl::RectTransform* AddRect(sl::GameObject* o, const Place& place);
sl::Text* AddText(sl::GameObject* o, const std::string& s, float size, sl::Color color,
                  sl::TextAlign align = sl::TextAlign::Center);
sl::GameObject* Child(sl::Scene& scene, sl::GameObject* parent, const std::string& name);
// A text on its own child, so that a panel can hold several.
sl::Text* Label(sl::Scene& scene, sl::GameObject* parent, const std::string& name,
                const Place& place, const std::string& s, const TextStyle& style,
                sl::TextAlign align = sl::TextAlign::Center);
// A child whose rectangle covers its parent: a switchable group of widgets.
sl::GameObject* Placeholder(sl::Scene& scene, sl::GameObject* parent, const std::string& name);

}  // namespace hud
