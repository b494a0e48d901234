// CollectableValueUI: a short-lived HUD label with a signed whole number that follows a world
// object (its bone) and removes itself after half a second. The HUD canvas adds them.
// Reaches up to hud/: the game's SetBone takes the main canvas itself, not its rectangle.
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class MainCanvas;

// Placement expects the popup anchored at the lower-left corner of a screen-space canvas.
// When the bone or every camera is gone, the popup keeps its last place until it goes. It
// never rises or fades on its own.
class CollectableValueUI : public sl::Component {
  public:
    sl::Ref<sl::Text> m_ValueText;

    // Logs "Value = <Value>" and shows the value with its sign: "+25", "+0", "-7".
    void SetValueText(int Value);
    // Follows `Bone` over the canvas of `Canvas` from the popup's first frame on.
    void SetBone(sl::Transform* Bone, MainCanvas* Canvas);

    void Start() override;
    void Update() override;

  private:
    sl::Camera* GetCamera() const;
    sl::Routine Enum_HideText();

    sl::Ref<sl::Transform> m_Bone;
    sl::Ref<sl::RectTransform> m_MainCanvasRect;
};
