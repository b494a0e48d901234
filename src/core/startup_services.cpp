// Analytics and social-platform start-up.
#include "core/startup_services.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

void GAInitializer::Awake() {
    engine().services().analytics->Initialize();
}

void FBInitializer::Awake() {
    engine().scene().DontDestroyOnLoad(&gameObject());
    sl::SocialSdk& sdk = *engine().services().social;
    if (sdk.IsInitialized()) {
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

void FBInitializer::InitCallback() {
    sl::SocialSdk& sdk = *engine().services().social;
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        sl::Log::Info("The social platform SDK failed to initialise");
    }
}

void FBInitializer::OnHideUnity(bool isGameShown) {
    engine().time().SetTimeScale(isGameShown ? 1.f : 0.f);
}
