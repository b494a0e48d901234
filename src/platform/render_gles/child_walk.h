// Visits a transform's children in order while asking for the memory of the next few: with
// thousands of siblings spread over the heap, a walk otherwise waits on each object in turn,
// then on its component list, then on each component.
#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace sl {

template <class Visit>
void VisitChildrenAhead(const Transform& t, Visit&& visit) {
    // The object kObjectAhead siblings on is asked for first; kPartsAhead on, once it has come,
    // its components and first child.
    constexpr int kObjectAhead = 8, kPartsAhead = 4;
    const ChildRange kids = t.children();
    auto far = kids.begin(), near = kids.begin();
    for (int k = 0; k < kObjectAhead && far != kids.end(); ++k) {
        if (k < kPartsAhead) ++near;
        ++far;
    }
    for (Transform* child : kids) {
        if (far != kids.end()) {
            __builtin_prefetch(*far);
            ++far;
        }
        if (near != kids.end()) {
            const GameObject& g = (*near)->gameObject();
            for (const auto& c : g.components())
                __builtin_prefetch(c.get());
            if (!g.transform().children().empty())
                __builtin_prefetch(g.transform().children().front());
            ++near;
        }
        visit(*child);
    }
}

}  // namespace sl
