// A camera: projects world positions to viewport points (0..1 from the lower left).
// It looks along its object's +z axis; orthographic or perspective.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace sl {

class Camera : public Component {
  public:
    bool orthographic = true;
    float orthographicSize = 8.5f;  // half the view's height in world units
    float fieldOfView = 60;         // vertical, degrees, when not orthographic
    float nearClip = 0.1f, farClip = 100;
    Color backgroundColor{0.08f, 0.09f, 0.16f, 1};

    // Width over height of the screen the camera draws to.
    float aspect() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // x, y in 0..1 over the screen; z the distance in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;

  private:
    // Everything the two matrices are made from, compared bit for bit: a contact's label asks
    // for a projection by the thousand a frame, while the camera hardly ever moves.
    struct Lens {
        Vec3 position;
        Vec3 euler;
        // The screen's size rather than the aspect made from it: the same size gives the same
        // aspect, and comparing two whole numbers spares a division for every projection.
        int screenWidth = 0, screenHeight = 0;
        float orthographicSize = 0, fieldOfView = 0, nearClip = 0, farClip = 0;
        bool orthographic = false;
    };
    static Mat4 ViewMatrixAt(Vec3 position, Vec3 euler);
    mutable Lens lens_;
    mutable bool lensKept_ = false;
    mutable Mat4 keptView_, keptProjection_;
};

}  // namespace sl
