// The cheering message: a panel that pops in with one message picked at random, then pops out.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class CheeringMessage : public sl::Component {
  public:
    sl::Ref<sl::Text> MessageTextComp;
    std::vector<std::string> MessagesList;

    void ShowMessageText();
    void Start() override;

  private:
    sl::Ref<sl::RectTransform> RectTransformComp;
};

// The pop shared by the notices: scale 0, grow to (1.1, 1.1, 1) with a back ease-out after
// `delay`, shrink to 0 with a cubic ease-in at once, then switch the object off.
void PopInAndOut(sl::GameObject& object, float delay, float grow, float shrink);
