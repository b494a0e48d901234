// The canvas widget builders.
#include "hud/canvas_builders.h"

namespace hud {

// The position runs from the anchor point to the pivot: anchor and pivot {0.5, 1}, pos {0, -20}
// and size {200, 50} span 20 to 70 units below the parent's top edge.
sl::RectTransform* AddRect(sl::GameObject* o, const Place& place) {
    auto* rt = o->AddComponent<sl::RectTransform>();
    rt->SetAnchor(place.anchor);
    rt->SetAnchoredPosition(place.pos);
    rt->sizeDelta = place.size;
    rt->pivot = place.pivot;
    return rt;
}

sl::Text* AddText(sl::GameObject* o, const std::string& s, float size, sl::Color color,
                  sl::TextAlign align) {
    auto* t = o->AddComponent<sl::Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->align = align;
    return t;
}

// A null parent is accepted and passed on as a null transform; Label and Placeholder create their
// objects here, so they accept one too.
sl::GameObject* Child(sl::Scene& scene, sl::GameObject* parent, const std::string& name) {
    return scene.CreateObject(name, parent ? &parent->transform() : nullptr);
}

sl::Text* Label(sl::Scene& scene, sl::GameObject* parent, const std::string& name,
                const Place& place, const std::string& s, const TextStyle& style,
                sl::TextAlign align) {
    sl::GameObject* o = Child(scene, parent, name);
    AddRect(o, place);
    return AddText(o, s, style.fontSize, style.color, align);
}

// Takes no Place, since the rectangle is stretched instead of being given an anchor, offset and
// size.
sl::GameObject* Placeholder(sl::Scene& scene, sl::GameObject* parent, const std::string& name) {
    sl::GameObject* o = Child(scene, parent, name);
    o->AddComponent<sl::RectTransform>()->Stretch();
    return o;
}

}  // namespace hud
