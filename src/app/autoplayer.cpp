// Chooses the cheapest usable upgrade and presses it on the screen.
#include "app/autoplayer.h"

#include "core/increment_system.h"
#include "hud/main_canvas.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

void Autoplayer::Update() {
    sl::Input& input = engine().input();
    if (releasePending_) {
        input.QueuePointerUp(pressAt_);
        releasePending_ = false;
        return;
    }
    sinceLast_ += engine().time().deltaTime();
    if (sinceLast_ < Interval) return;
    MainCanvas* canvas = MainCanvas::Instance();
    UpgradeButton* best = nullptr;
    for (auto* b :
         {canvas->AddButton.Get(), canvas->PowerButton.Get(), canvas->IncomeButton.Get()}) {
        if (!b || !b->GetButtonComp() || !b->GetButtonComp()->IsUsable()) continue;
        if (!b->GetIncrementSystem()) continue;
        if (!best || b->GetIncrementSystem()->GetPrice() < best->GetIncrementSystem()->GetPrice()) {
            best = b;
        }
    }
    if (!best) return;
    auto* rt = best->gameObject().GetComponent<sl::RectTransform>();
    auto* c = rt ? rt->canvas() : nullptr;
    if (!c) return;
    sl::Vec2 corners[4];
    rt->GetWorldCorners(corners);
    sl::Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    pressAt_ = c->CanvasToScreen(centre);
    input.QueuePointerDown(pressAt_);
    releasePending_ = true;
    sinceLast_ = 0;
    ++presses_;
}
