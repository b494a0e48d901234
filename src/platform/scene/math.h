// Small value types shared by every engine service: vectors, colours, a 4x4 matrix.
// Single precision throughout, as the arithmetic of the code above it is.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sl {

// A float's bits, for comparisons that must tell -0 from 0 and take a NaN as itself. (memcpy,
// not std::bit_cast: the web toolchain's library lacks it.)
inline uint32_t FloatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A point or size on the canvas, or a direction in a plane.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr bool operator==(const Vec2&) const = default;
};

// A point, direction, scale or set of Euler angles in the world.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

// The one blend from `a` to `b` by the eased factor `e`: tweens write it and what stands in for
// a tween (a shared rise) works it out when read, so both give the same float.
inline float Blend(float a, float b, float e) {
    return a + (b - a) * e;
}

inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length(Vec3 v) {
    return std::sqrt(Dot(v, v));
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit vector, or zero when the vector is too short to have a direction.
inline Vec3 Normalized(Vec3 v) {
    float len = Length(v);
    return len > 1e-5f ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{};
}

// A straight (not premultiplied) RGBA colour, each channel 0..1; white by default.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Column-major 4x4 matrix for transforms and camera projection.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformVector(Vec3 v) const;
    // Homogeneous transform; writes w so projections can divide.
    Vec3 TransformPointW(Vec3 p, float& w) const;
    Mat4 Inverse() const;

    static Mat4 Translation(Vec3 t);
    static Mat4 Scale(Vec3 s);
    // Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine
    // order).
    static Mat4 RotationEuler(Vec3 degrees);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float near,
                             float far);
    static Mat4 Perspective(float fovYDegrees, float aspect, float near, float far);
};

constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979f;

}  // namespace sl
