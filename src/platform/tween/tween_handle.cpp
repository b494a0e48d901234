// TweenHandle: option setters that reach the tween through its runner's slot table.
// Timing and stepping live in tween_runner.cpp.
#include "platform/tween/tween_handle.h"

#include <utility>

#include "platform/tween/tween_runner.h"
#include "platform/tween/tween_slot.h"

namespace sl {

// Step evaluates the stored ease afresh each pass, so a change mid-run bends the value at once.
// Pulses are skipped because their legs use the eases in their own record.
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (runner_ == nullptr) return *this;
    detail::TweenSlot* slot = runner_->Find(index_, generation_);
    if (slot != nullptr && slot->kind == detail::SlotKind::Plain) slot->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (runner_ == nullptr) return *this;
    detail::TweenSlot* slot = runner_->Find(index_, generation_);
    // Step counts the delay down in place, so a second call replaces what is left of the wait: 2 s
    // set, 0.5 s passed, then 1 waits 1 s more.
    if (slot != nullptr && !slot->started && slot->kind == detail::SlotKind::Plain)
        slot->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (runner_ == nullptr) return *this;
    detail::TweenSlot* slot = runner_->Find(index_, generation_);
    if (slot != nullptr && slot->kind == detail::SlotKind::Plain) {
        // Step takes a negative count as endless and then keeps only the parity of runsDone: after
        // 7 endless runs it holds 1, so a count of 3 plays two more.
        slot->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        slot->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetId(int id) {
    if (runner_ == nullptr) return *this;
    if (detail::TweenSlot* slot = runner_->Find(index_, generation_)) {
        slot->id = id;
        // A separate flag lets 0 serve as a real id.
        slot->hasId = true;
    } else if (detail::PopupState* popup = runner_->FindPopup(index_, generation_)) {
        // Also raises popupIds_, without which Cancel and IsTweening skip the pop-ups.
        runner_->SetPopupId(*popup, id);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(TweenCallback callback) {
    if (runner_ == nullptr) return *this;
    detail::TweenSlot* slot = runner_->Find(index_, generation_);
    // A pulse has no end of its own to report; a pop-up's is that of its last leg.
    if (slot != nullptr && slot->kind != detail::SlotKind::Pulse) {
        runner_->callbacks_[index_] = std::move(callback);
    } else if (runner_->FindPopup(index_, generation_) != nullptr) {
        // Clearing the flag bit leaves the record's index, which popupCallbacks_ shares with
        // popups_.
        runner_->popupCallbacks_[index_ & ~TweenRunner::kPopupHandle] = std::move(callback);
    }
    return *this;
}

bool TweenHandle::active() const {
    return runner_ != nullptr && (runner_->Find(index_, generation_) != nullptr ||
                                  runner_->FindPopup(index_, generation_) != nullptr);
}

void TweenHandle::Cancel() {
    // Inside an Advance the captures are released only after the pass, so a callback may cancel
    // its own tween.
    if (runner_ != nullptr) runner_->CancelSlot(index_, generation_);
}

}  // namespace sl
