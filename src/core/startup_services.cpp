// Analytics and social-platform start-up.
#include "core/startup_services.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"

void GAInitializer::Awake() {
    engine().services().analytics->Initialize();
}

namespace {
// The one object that survives scene loads. Every level scene holds an FBInitializer; kept all,
// each load would leave one more object behind for the rest of the run.
sl::Ref<FBInitializer> gSurvivor;
}  // namespace

void FBInitializer::Awake() {
    sl::SocialSdk& sdk = *engine().services().social;
    if (gSurvivor && gSurvivor.Get() != this) {
        // A later scene's copy: activating the app again is all it would do, then it goes.
        if (sdk.initialized()) sdk.ActivateApp();
        engine().scene().Destroy(&gameObject());
        return;
    }
    gSurvivor = this;
    engine().scene().DontDestroyOnLoad(&gameObject());
    if (sdk.initialized()) {
        sdk.ActivateApp();
        return;
    }
    sl::Ref<FBInitializer> self(this);
    sdk.Init(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool shown) {
            if (self) self->OnHideUnity(shown);
        });
}

void FBInitializer::OnDestroy() {
    if (gSurvivor.Get() == this) gSurvivor = nullptr;
}

void FBInitializer::InitCallback() {
    sl::SocialSdk& sdk = *engine().services().social;
    if (sdk.initialized()) {
        sdk.ActivateApp();
    } else {
        sl::Log::Info("The social platform SDK failed to initialise");
    }
}

void FBInitializer::OnHideUnity(bool isGameShown) {
    engine().time().SetTimeScale(isGameShown ? 1.f : 0.f);
}
