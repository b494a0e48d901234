// The keys the game reads, from GLFW's key codes; shared by the desktop and web hosts, which
// both take the keyboard from GLFW.
#pragma once

#include <GLFW/glfw3.h>

#include "platform/input/input.h"

namespace sl {

// False for a key the game does not read.
inline bool MapGlfwKey(int glfwKey, Key& out) {
    switch (glfwKey) {
        case GLFW_KEY_O:
            out = Key::O;
            return true;
        case GLFW_KEY_ESCAPE:
            out = Key::Escape;
            return true;
        case GLFW_KEY_SPACE:
            out = Key::Space;
            return true;
        default:
            return false;
    }
}

}  // namespace sl
