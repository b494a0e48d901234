// Camera projection.
#include "platform/render/camera.h"

#include <cstring>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

float Camera::aspect() const {
    const Screen& s = gameObject().scene().screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.f;
}

Mat4 Camera::ViewMatrixAt(Vec3 position, Vec3 euler) {
    // Camera space: x right, y up, looking down -z (the GL convention); the object looks
    // along +z, hence the flip of z.
    Mat4 flip = Mat4::Scale({1, 1, -1});
    Mat4 rot = Mat4::RotationEuler(euler);
    Mat4 inverseRot = rot.Inverse();
    return flip * inverseRot * Mat4::Translation(-position);
}

Mat4 Camera::ViewMatrix() const {
    return ViewMatrixAt(transform().position(), transform().localEulerAngles());
}

Mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return Mat4::Orthographic(-w, w, -h, h, nearClip, farClip);
    }
    return Mat4::Perspective(fieldOfView, aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Lens now;
    now.position = transform().position();
    now.euler = transform().localEulerAngles();
    const Screen& screen = gameObject().scene().screen();
    now.screenWidth = screen.width;
    now.screenHeight = screen.height;
    now.orthographicSize = orthographicSize;
    now.fieldOfView = fieldOfView;
    now.nearClip = nearClip;
    now.farClip = farClip;
    now.orthographic = orthographic;
    // By bits, so that a -0 or a NaN among them makes the matrices afresh as before.
    const auto sameBits = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    const bool same =
        lensKept_ && sameBits(now.position, lens_.position) && sameBits(now.euler, lens_.euler) &&
        now.screenWidth == lens_.screenWidth && now.screenHeight == lens_.screenHeight &&
        sameBits(now.orthographicSize, lens_.orthographicSize) &&
        sameBits(now.fieldOfView, lens_.fieldOfView) && sameBits(now.nearClip, lens_.nearClip) &&
        sameBits(now.farClip, lens_.farClip) && now.orthographic == lens_.orthographic;
    if (!same) {
        keptView_ = ViewMatrixAt(now.position, now.euler);
        keptProjection_ = ProjectionMatrix();
        lens_ = now;
        lensKept_ = true;
    }
    Vec3 view = keptView_.TransformPoint(world);
    float w = 1;
    Vec3 clip = keptProjection_.TransformPointW(view, w);
    // An orthographic lens leaves w at 1, whose division changes no bit and would cost every
    // contact's label a divide.
    if (w != 0 && w != 1) clip = clip * (1.f / w);
    return {clip.x * 0.5f + 0.5f, clip.y * 0.5f + 0.5f, -view.z};
}

}  // namespace sl
