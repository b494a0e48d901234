// Layout helpers the HUD widgets share: a width set with the current anchors, the camera
// lookups and the viewport-to-canvas placement. Nothing here keeps state.
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"

// Gives the rectangle `width` canvas units along its horizontal axis while its anchors stay
// where they are; the rectangle grows and shrinks about its pivot.
void SetWidthWithCurrentAnchors(sl::RectTransform& rect, float width);

// The camera on the active object tagged as the main camera (the one that carries the scene's
// `MainCamera`), or nullptr. A plain search, so that asking never creates a camera object the
// way the singleton lookup would.
sl::Camera* FindMainCamera(const sl::Scene& scene);

// The main camera when there is one, otherwise the first camera of the scene, or nullptr.
sl::Camera* FindAnyCamera(const sl::Scene& scene);

// A viewport point (0..1 from the lower left) in the units of a canvas whose own rectangle is
// `canvasRect`; lands on the point when the widget is anchored at the canvas's lower left.
sl::Vec2 ViewportToCanvas(sl::Vec3 viewport, const sl::RectTransform& canvasRect);
