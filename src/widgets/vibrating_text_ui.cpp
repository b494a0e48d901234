// The shaking widget.
#include "widgets/vibrating_text_ui.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

// Takes the widget's resting place once at start and then, each frame, sets it to that place plus
// a fresh random offset. The offsets do not add up, as the last position is never read: with a
// rest at x = 100 and a range of 10, x stays between 90 and 110.
void VibratingTextUI::Start() {
    mRectTransform = gameObject().GetComponent<sl::RectTransform>();
    if (sl::RectTransform* rect = mRectTransform.Get()) {
        mTextInitialPos = {rect->anchoredPosition().x, rect->anchoredPosition().y, 0};
    }
}

void VibratingTextUI::Update() {
    sl::RectTransform* rect = mRectTransform.Get();
    if (!rect) return;
    sl::Random& random = engine().random();
    // Two statements, so the x offset is drawn first.
    float dx = random.Range(-mShakeRange, mShakeRange);
    float dy = random.Range(-mShakeRange, mShakeRange);
    rect->SetAnchoredPosition({mTextInitialPos.x + dx, mTextInitialPos.y + dy});
}
