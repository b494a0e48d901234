// Chooses the cheapest usable upgrade and presses it on the screen.
#include "app/autoplayer.h"

#include "core/increment_system.h"
#include "hud/main_canvas.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

// Takes at most one input action per call. A release still owed goes first, then the win screen,
// and only then the upgrades, whose timer stands still while the win screen shows. Both kinds of
// press go through Press, which queues the pointer down and leaves the release to the next call.
void Autoplayer::Update() {
    sl::Input& input = engine().input();
    if (releasePending_) {
        input.QueuePointerUp(pressAt_);
        releasePending_ = false;
        return;
    }
    MainCanvas* canvas = MainCanvas::Instance();
    if (canvas->m_GameWinUI && canvas->m_GameWinUI->activeInHierarchy()) {
        winShownFor_ += engine().time().deltaTime();
        sl::Button* cont = canvas->m_GameWinUI->GetComponentInChildren<sl::Button>();
        if (winShownFor_ >= 2.f && cont) {
            winShownFor_ = 0;
            if (auto* rt = cont->gameObject().GetComponent<sl::RectTransform>()) Press(*rt);
        }
        return;
    }
    // Starting from zero makes the next win screen wait its full two seconds too.
    winShownFor_ = 0;
    sinceLast_ += engine().time().deltaTime();
    if (sinceLast_ < Interval) return;
    UpgradeButton* best = nullptr;
    for (auto* b :
         {canvas->AddButton.Get(), canvas->PowerButton.Get(), canvas->IncomeButton.Get()}) {
        if (!b || !b->GetButtonComp() || !b->GetButtonComp()->usable()) continue;
        if (!b->GetIncrementSystem()) continue;
        // The strict comparison keeps the earlier button on equal prices: Add before Power before
        // Income.
        if (!best || b->GetIncrementSystem()->GetPrice() < best->GetIncrementSystem()->GetPrice()) {
            best = b;
        }
    }
    // The timer is not reset here, so the next call looks again without waiting another interval.
    if (!best) return;
    if (auto* rt = best->gameObject().GetComponent<sl::RectTransform>()) Press(*rt);
    sinceLast_ = 0;
}

void Autoplayer::Press(sl::RectTransform& rt) {
    sl::Canvas* c = rt.canvas();
    if (!c) return;
    sl::Vec2 corners[4];
    rt.GetWorldCorners(corners);
    // Midpoint of two opposite corners: (0, 0) and (100, 40) give (50, 20).
    sl::Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    pressAt_ = c->CanvasToScreen(centre);
    engine().input().QueuePointerDown(pressAt_);
    releasePending_ = true;
    ++presses_;
}
