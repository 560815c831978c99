#include "platform/scene/SceneMath.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::scene {

Quat quatFromEuler(Vec3f euler) {
    return Quat::axisAngle({1, 0, 0}, euler.x) * Quat::axisAngle({0, 1, 0}, euler.y) *
           Quat::axisAngle({0, 0, 1}, euler.z);
}

Vec3f eulerFromQuat(Quat q) {
    // R = Rx(a) · Ry(b) · Rz(c): R02 = sin b, R12 = −sin a cos b, R22 = cos a cos b,
    // R01 = −cos b sin c, R00 = cos b cos c.
    Mat4 r = Mat4::rotation(q);
    float s = std::clamp(r.at(0, 2), -1.0f, 1.0f);
    float b = std::asin(s);
    if (std::fabs(s) > 0.99999f) {
        return {std::atan2(r.at(2, 1), r.at(1, 1)), b, 0};
    }
    return {std::atan2(-r.at(1, 2), r.at(2, 2)), b, std::atan2(-r.at(0, 1), r.at(0, 0))};
}

Quat quatLookingAlong(Vec3f forward, Vec3f up) {
    const Vec3f z = normalize(forward * -1.0f);
    if (dot(z, z) == 0) return {};
    Vec3f x = normalize(cross(up, z));
    if (dot(x, x) == 0) x = normalize(cross(Vec3f{1, 0, 0}, z));
    if (dot(x, x) == 0) x = normalize(cross(Vec3f{0, 0, 1}, z));
    const Vec3f y = cross(z, x);
    // The rotation matrix with columns x, y, z, as a quaternion.
    const float m00 = x.x, m11 = y.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(y.x + x.y) / s, s / 4, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, s / 4, (x.y - y.x) / s};
    }
    return q;
}

}  // namespace skerryvale::scene
