// Keys from GLFW's key codes, for every key the input room names; shared by the desktop and web
// hosts, which both take the keyboard from GLFW.
#pragma once

// Key codes only: no GL header comes along.
#ifndef GLFW_INCLUDE_NONE
#define GLFW_INCLUDE_NONE
#endif
#include <GLFW/glfw3.h>

#include "platform/input/input.h"

namespace sl {

// False for a key the input room has no name for.
inline bool MapGlfwKey(int glfwKey, Key& out) {
    auto from = [&](int first, Key firstKey, int count) {
        if (glfwKey < first || glfwKey >= first + count) return false;
        out = static_cast<Key>(static_cast<int>(firstKey) + (glfwKey - first));
        return true;
    };
    if (from(GLFW_KEY_A, Key::A, 26) || from(GLFW_KEY_0, Key::Digit0, 10) ||
        from(GLFW_KEY_F1, Key::F1, 12)) {
        return true;
    }
    struct Named {
        int glfw;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {GLFW_KEY_SPACE, Key::Space},
        {GLFW_KEY_ESCAPE, Key::Escape},
        {GLFW_KEY_ENTER, Key::Enter},
        {GLFW_KEY_KP_ENTER, Key::Enter},
        {GLFW_KEY_TAB, Key::Tab},
        {GLFW_KEY_BACKSPACE, Key::Backspace},
        {GLFW_KEY_DELETE, Key::Delete},
        {GLFW_KEY_LEFT, Key::Left},
        {GLFW_KEY_RIGHT, Key::Right},
        {GLFW_KEY_UP, Key::Up},
        {GLFW_KEY_DOWN, Key::Down},
        {GLFW_KEY_LEFT_SHIFT, Key::LeftShift},
        {GLFW_KEY_RIGHT_SHIFT, Key::RightShift},
        {GLFW_KEY_LEFT_CONTROL, Key::LeftControl},
        {GLFW_KEY_RIGHT_CONTROL, Key::RightControl},
        {GLFW_KEY_LEFT_ALT, Key::LeftAlt},
        {GLFW_KEY_RIGHT_ALT, Key::RightAlt},
    };
    for (const Named& n : kNamed) {
        if (n.glfw == glfwKey) {
            out = n.key;
            return true;
        }
    }
    return false;
}

}  // namespace sl
