// Small vector and transform types for the asset generator's modelling code.
#pragma once

#include <cmath>

namespace skerryvale::assetgen {

// Double-precision vectors and affine maps with value semantics: each operation returns a new
// value and leaves its operands alone. Shapes are placed by building simple Transforms and
// multiplying them, and the product is applied with point for positions or vector for directions.
// Angles are in radians.
struct Vec2 {
    double x = 0, y = 0;
};

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(double s, Vec3 a) {
    return a * s;
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
// A zero vector comes back as zero rather than dividing by zero, so coincident points give no NaN.
inline Vec3 normalize(Vec3 a) {
    const double l = length(a);
    return l > 0 ? a * (1.0 / l) : Vec3{0, 0, 0};
}
inline Vec3 lerp(Vec3 a, Vec3 b, double t) {
    return a + (b - a) * t;
}

// An affine map: x' = c0 * x + c1 * y + c2 * z + t.
struct Transform {
    // c0, c1 and c2 are the images of the x, y and z axes; the defaults make the identity.
    Vec3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};
    Vec3 t{0, 0, 0};

    Vec3 point(Vec3 p) const { return c0 * p.x + c1 * p.y + c2 * p.z + t; }
    // Leaves out t, so directions do not change when a shape is moved.
    Vec3 vector(Vec3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
    // Negative when the map mirrors: mirrorX gives -1.
    double determinant() const { return dot(c0, cross(c1, c2)); }

    static Transform translate(Vec3 t) {
        Transform m;
        m.t = t;
        return m;
    }
    static Transform scale(Vec3 s) {
        Transform m;
        m.c0 = {s.x, 0, 0};
        m.c1 = {0, s.y, 0};
        m.c2 = {0, 0, s.z};
        return m;
    }
    // A quarter turn takes +y to +z and +z to -y.
    static Transform rotateX(double a) {
        Transform m;
        m.c1 = {0, std::cos(a), std::sin(a)};
        m.c2 = {0, -std::sin(a), std::cos(a)};
        return m;
    }
    // A quarter turn takes +z to +x and +x to -z.
    static Transform rotateY(double a) {
        Transform m;
        m.c0 = {std::cos(a), 0, -std::sin(a)};
        m.c2 = {std::sin(a), 0, std::cos(a)};
        return m;
    }
    static Transform rotateZ(double a) {
        Transform m;
        m.c0 = {std::cos(a), std::sin(a), 0};
        m.c1 = {-std::sin(a), std::cos(a), 0};
        return m;
    }
    // Mirror across the plane x = 0 (the ship's centre line).
    static Transform mirrorX() { return scale({-1, 1, 1}); }
};

// a * b: apply b first, then a.
inline Transform operator*(const Transform& a, const Transform& b) {
    // translate({1, 0, 0}) * scale({2, 2, 2}) sends (1, 0, 0) to (3, 0, 0); the other order gives
    // (4, 0, 0).
    Transform m;
    m.c0 = a.vector(b.c0);
    m.c1 = a.vector(b.c1);
    m.c2 = a.vector(b.c2);
    m.t = a.point(b.t);
    return m;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace skerryvale::assetgen
