// The widgets' main-camera lookup: the camera on the object that carries MainCamera, wherever
// that object sits in the tree, and none while that object or a parent is switched off.
#include "widgets/widget_layout.h"

#include <gtest/gtest.h>

#include "widget_fixture.h"

namespace {

class FindMainCameraTest : public widgettest::WidgetTest {};

TEST_F(FindMainCameraTest, FindsTheMainCameraWhereverItSitsAndOnlyWhileItIsOn) {
    struct Case {
        const char* what;
        bool nested;       // the main camera's object is a grandchild of a rig object
        bool rigOff;       // the rig above it is switched off
        bool withCamera;   // the MainCamera's object also carries a camera
        bool expectFound;  // the lookup answers that camera
    };
    const Case cases[] = {
        {"at the top of the scene", false, false, true, true},
        {"under a rig", true, false, true, true},
        {"under a switched-off rig", true, true, true, false},
        {"MainCamera without a camera", false, false, false, false},
    };
    for (const Case& c : cases) {
        scene.Clear();
        // A plain camera made first must not be taken for the main one.
        scene.CreateObject("Other")->AddComponent<sl::Camera>();
        sl::GameObject* rig = scene.CreateObject("Rig");
        sl::GameObject* arm = scene.CreateObject("Arm", &rig->transform());
        sl::GameObject* o =
            scene.CreateObject("Main Camera", c.nested ? &arm->transform() : nullptr);
        sl::Camera* camera = c.withCamera ? o->AddComponent<sl::Camera>() : nullptr;
        o->AddComponent<MainCamera>();
        if (c.rigOff) rig->SetActive(false);
        EXPECT_EQ(FindMainCamera(scene), c.expectFound ? camera : nullptr) << c.what;
    }
}

}  // namespace
