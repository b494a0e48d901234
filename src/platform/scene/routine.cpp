// The awaiters record when their sequence may resume; the scene's scheduler resumes it.
#include "platform/scene/routine.h"

#include "platform/scene/time.h"

namespace sl {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAtFrame = 0;
    p.resumeAtTime = p.clock->timeExact() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAtFrame = p.clock->frameCount() + 1;
}

}  // namespace sl
