#include "platform/scene/SceneMath.h"

#include <algorithm>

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

}  // namespace skerryvale::scene
