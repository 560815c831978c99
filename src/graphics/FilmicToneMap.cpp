#include "graphics/FilmicToneMap.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::graphics {

namespace {

Rgb multiply(const std::array<Rgb, 3>& m, Rgb v) {
    Rgb out{};
    for (std::size_t r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
    return out;
}

}  // namespace

Rgb FilmicToneMap::apply(Rgb film) {
    for (float& c : film) c *= kExposure;
    Rgb v = multiply(kInput, film);
    for (float& c : v) c = (c * (c + kA) - kB) / (c * (kC * c + kD) + kE);
    Rgb out = multiply(kOutput, v);
    for (float& c : out) c = std::clamp(c, 0.0f, 1.0f);
    return out;
}

std::uint8_t FilmicToneMap::toSrgbByte(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0f, 1.0f) * 255.0f));
}

}  // namespace skerryvale::graphics
