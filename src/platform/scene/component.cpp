// Component helpers that reach the object, the scene and the engine that runs it.
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

// Forwards a component's requests to its owner and, through it, to the scene, so these calls need
// owner_ set. SetEnabled alone also keeps state here.
Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->scene().engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->scene().TreeChanged(*owner_);
    // Before Awake, or under an inactive object, only the flag and the tree notice change; neither
    // OnEnable nor OnDisable is requested.
    if (!awakened_ || !owner_->activeInHierarchy()) return;
    if (enabled) {
        owner_->scene().CallOnEnable(this);
    } else {
        owner_->scene().CallOnDisable(this);
    }
}

RoutineId Component::StartCoroutine(Routine routine) {
    return owner_->scene().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    owner_->scene().StopRoutine(id);
}

void Component::StopAllCoroutines() {
    owner_->scene().StopRoutinesOf(*this);
}

}  // namespace sl
