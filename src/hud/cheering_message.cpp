// Notices that pop in and out.
#include "hud/cheering_message.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"

// Shows a notice by growing it from nothing and shrinking it away, the second tween being started
// by the first one's completion. ShowMessageText picks the text before handing its object over;
// nothing here switches that object back on, so a repeat showing relies on the caller for that.
void PopInAndOut(sl::GameObject& object, float delay, float grow, float shrink) {
    sl::Transform* t = &object.transform();
    sl::GameObject* obj = &object;
    t->SetLocalScale({0, 0, 0});
    sl::TweenLocalScale(*t, {1.1f, 1.1f, 1.0f}, grow)
        .SetDelay(delay)
        .SetEase(sl::Ease::OutBack)
        .OnComplete([t, obj, shrink, alive = object.AliveToken()] {
            // The captured pointers don't keep the object alive, so the token is checked before
            // either is used.
            if (alive.expired()) return;
            sl::TweenLocalScale(*t, {0, 0, 0}, shrink)
                .SetEase(sl::Ease::InCubic)
                .OnComplete([obj, alive] {
                    if (!alive.expired()) obj->SetActive(false);
                });
        });
}

void CheeringMessage::Start() {
    if (!RectTransformComp) RectTransformComp = gameObject().GetComponent<sl::RectTransform>();
}

void CheeringMessage::ShowMessageText() {
    if (!RectTransformComp) RectTransformComp = gameObject().GetComponent<sl::RectTransform>();
    gameObject().transform().SetLocalScale({0, 0, 0});
    if (MessageTextComp && !MessagesList.empty()) {
        int i = engine().random().Range(0, static_cast<int>(MessagesList.size()));
        std::string msg = MessagesList[static_cast<size_t>(i)];
        // Works on a copy, so MessagesList keeps its case; unsigned char keeps negative values out
        // of toupper.
        std::transform(msg.begin(), msg.end(), msg.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        MessageTextComp->text = msg;
    }
    // Switch-off comes 0.5 + 0.75 + 0.75 = 2.0 after this call.
    PopInAndOut(gameObject(), 0.5f, 0.75f, 0.75f);
}
