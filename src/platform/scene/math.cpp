// Matrix arithmetic for transforms and projections.
#include "platform/scene/math.h"

namespace sl {

// Vectors are columns, so in a * b the right matrix acts first: (a * b) applied to p equals a
// applied to b's result. The sums go into a separate matrix because either operand may be the one
// the caller assigns to.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    }
    return r;
}

// Takes p as having a fourth coordinate of 1, which is what adds the translation column. The
// bottom row is ignored, so for a projection use TransformPointW.
Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Leaves out the translation column, so directions and offsets turn and scale but do not shift.
// The length is not normalised.
Vec3 Mat4::TransformVector(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

// The returned point is not yet divided by w; that is left to the caller, who must expect w to be
// zero. With Perspective, w is -p.z, so a point at z = -5 gets w = 5.
Vec3 Mat4::TransformPointW(Vec3 p, float& w) const {
    w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    return TransformPoint(p);
}

Mat4 Mat4::Inverse() const {
    // General 4x4 inverse by cofactors; transforms are small and this runs only on cache misses.
    const float* a = m;
    // Holds the cofactors already transposed, so dividing by the determinant is all that remains.
    // The formula works for row or column storage alike, since transposing a matrix transposes its
    // inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first four elements, reusing their cofactors from above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute, and a uniform scale s gives a determinant of s cubed: 1e-6 gives
    // 1e-18 and is inverted, while 1e-7 gives 1e-21 and yields identity.
    if (std::fabs(det) < 1e-20f) return r;  // degenerate (zero scale): identity keeps callers sane
    float invDet = 1.f / det;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * invDet;
    return r;
}

// Writes only the fourth column and relies on a new Mat4 being the identity, as the builders below
// do too.
Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

// Angles are in degrees. Each matrix turns about one axis: 90 about z takes (1, 0, 0) to (0, 1,
// 0).
Mat4 Mat4::RotationEuler(Vec3 d) {
    float cx = std::cos(d.x * kDegToRad), sx = std::sin(d.x * kDegToRad);
    float cy = std::cos(d.y * kDegToRad), sy = std::sin(d.y * kDegToRad);
    float cz = std::cos(d.z * kDegToRad), sz = std::sin(d.z * kDegToRad);
    Mat4 rx, ry, rz;
    rx.At(1, 1) = cx;
    rx.At(1, 2) = -sx;
    rx.At(2, 1) = sx;
    rx.At(2, 2) = cx;
    ry.At(0, 0) = cy;
    ry.At(0, 2) = sy;
    ry.At(2, 0) = -sy;
    ry.At(2, 2) = cy;
    rz.At(0, 0) = cz;
    rz.At(0, 1) = -sz;
    rz.At(1, 0) = sz;
    rz.At(1, 1) = cz;
    // Turns about z first, then x, then y, and the order matters. With d = (90, 0, 90), the point
    // (1, 0, 0) goes to (0, 1, 0) and then to (0, 0, 1); x before z would end at (0, 1, 0).
    return ry * rx * rz;
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -n becomes -1 and z = -f
// becomes 1. With l = 0 and r = 800, x = 200 gives 0.5 - 1 = -0.5. Each pair of bounds must
// differ, or the divisions break down.
Mat4 Mat4::Orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.At(0, 0) = 2 / (r - l);
    o.At(1, 1) = 2 / (t - b);
    o.At(2, 2) = -2 / (f - n);
    o.At(0, 3) = -(r + l) / (r - l);
    o.At(1, 3) = -(t + b) / (t - b);
    o.At(2, 3) = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
    // The angle spans the full height, hence the half: 90 degrees gives t = 1, so y = 5 at z = -5
    // lands on the top edge, 5 / 5 = 1.
    float t = 1.f / std::tan(fovY * kDegToRad / 2);
    Mat4 p;
    p.At(0, 0) = t / aspect;
    p.At(1, 1) = t;
    // Depth reaches -1..1 only after division by w. With n = 1 and f = 3 the two terms are -2 and
    // -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    p.At(2, 2) = (f + n) / (n - f);
    p.At(2, 3) = 2 * f * n / (n - f);
    p.At(3, 2) = -1;
    // Clears the identity's 1, or w would be 1 - z instead of -z.
    p.At(3, 3) = 0;
    return p;
}

}  // namespace sl
