#pragma once
// Small single-precision vector, quaternion and matrix types for the scene graph.

#include <array>
#include <cmath>

namespace skerryvale::scene {

struct Vec2f {
    float x = 0, y = 0;
    friend bool operator==(const Vec2f&, const Vec2f&) = default;
};

struct Vec3f {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3f&, const Vec3f&) = default;
    friend Vec3f operator+(Vec3f a, Vec3f b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3f operator-(Vec3f a, Vec3f b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3f operator*(Vec3f a, float s) { return {a.x * s, a.y * s, a.z * s}; }
};

inline float dot(Vec3f a, Vec3f b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3f cross(Vec3f a, Vec3f b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3f normalize(Vec3f v) {
    float length = std::sqrt(dot(v, v));
    return length > 0 ? v * (1.0f / length) : Vec3f{};
}

// Unit quaternion (x, y, z, w); the identity turns nothing.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quat&, const Quat&) = default;

    static Quat axisAngle(Vec3f axis, float angle) {
        Vec3f a = normalize(axis);
        float s = std::sin(angle * 0.5f);
        return {a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f)};
    }
    // a · b turns a vector by b first, then by a.
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    Vec3f rotate(Vec3f v) const {
        Vec3f u{x, y, z};
        Vec3f t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
};

// Column-major 4 × 4 matrix acting on column vectors.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

    static Mat4 translation(Vec3f t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scaling(Vec3f s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotation(Quat q) {
        Mat4 r;
        Vec3f columns[3] = {q.rotate({1, 0, 0}), q.rotate({0, 1, 0}), q.rotate({0, 0, 1})};
        for (int c = 0; c < 3; ++c) {
            r.at(0, c) = columns[c].x;
            r.at(1, c) = columns[c].y;
            r.at(2, c) = columns[c].z;
        }
        return r;
    }
    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, column);
                r.at(row, column) = sum;
            }
        }
        return r;
    }
    Vec3f transformPoint(Vec3f p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
};

// Euler angles (pitch x, yaw y, roll z) in radians: a vector is turned about z first, then y,
// then x, so the orientation is qX · qY · qZ.
Quat quatFromEuler(Vec3f euler);
Vec3f eulerFromQuat(Quat q);

// The turn that points a node's −z axis along `forward` (lights and cameras look down −z) with
// its +y as close to `up` as it can be; the identity for a zero forward.
Quat quatLookingAlong(Vec3f forward, Vec3f up = {0, 1, 0});

}  // namespace skerryvale::scene
