// Showing the level's name at its start.
#include "hud/level_name_banner.h"

#include <algorithm>
#include <cctype>

#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"

// Upper-cases a copy of the name into the text, then chains two scale tweens by completion
// callback, the last switching the object off.
void LevelNameBanner::Start() {
    if (NameText) {
        std::string name = LevelName;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        NameText->text = name;
    }
    sl::Transform* t = &transform();
    sl::GameObject* obj = &gameObject();
    // Zero before the tween is made, so nothing shows while Delay runs.
    t->SetLocalScale({0, 0, 0});
    sl::TweenLocalScale(*t, {1, 1, 1}, Grow)
        .SetDelay(Delay)
        .SetEase(sl::Ease::OutBack)
        .OnComplete([t, obj, hold = Hold, shrink = Shrink, alive = obj->AliveToken()] {
            // The raw pointers may outlive the object, so the token is checked before either is
            // used.
            if (alive.expired()) return;
            // With the defaults the banner is gone about 2.6 s after Start: 0.3 + 0.4 + 1.6 + 0.3.
            sl::TweenLocalScale(*t, {0, 0, 0}, shrink)
                .SetDelay(hold)
                .SetEase(sl::Ease::InCubic)
                .OnComplete([obj, alive] {
                    if (!alive.expired()) obj->SetActive(false);
                });
        });
}
