// The awaiters record when their sequence may resume; the scene's scheduler resumes it.
#include "platform/scene/routine.h"

#include "platform/engine/engine.h"

namespace sl {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAtFrame = 0;
    p.resumeAtTime = Engine::Current()->time().timeExact() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.resumeAtFrame = Engine::Current()->time().frameCount() + 1;
}

}  // namespace sl
