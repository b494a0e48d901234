// Camera projection.
#include "platform/render/camera.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

float Camera::aspect() const {
    const Screen& s = gameObject().scene().screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.f;
}

Mat4 Camera::ViewMatrix() const {
    // Camera space: x right, y up, looking down -z (the GL convention); the object looks
    // along +z, hence the flip of z.
    Mat4 flip = Mat4::Scale({1, 1, -1});
    Vec3 p = transform().position();
    Mat4 rot = Mat4::RotationEuler(transform().localEulerAngles());
    Mat4 inverseRot = rot.Inverse();
    return flip * inverseRot * Mat4::Translation(-p);
}

Mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return Mat4::Orthographic(-w, w, -h, h, nearClip, farClip);
    }
    return Mat4::Perspective(fieldOfView, aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 view = ViewMatrix().TransformPoint(world);
    float w = 1;
    Vec3 clip = ProjectionMatrix().TransformPointW(view, w);
    if (w != 0) clip = clip * (1.f / w);
    return {clip.x * 0.5f + 0.5f, clip.y * 0.5f + 0.5f, -view.z};
}

}  // namespace sl
