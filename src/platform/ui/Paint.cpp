/*
 * Computes the colour of a gradient at a given parameter: Paint::at() finds the two stops around
 * it and mix() blends them, in encoded sRGB or in linear light.
 */
#include "platform/ui/Paint.h"

#include <cmath>

namespace skerryvale::ui {
namespace {

float toLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float toGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.f / 2.4f) - 0.055f;
}

// Mixes two stops with premultiplied alpha, so a clear stop fades a colour out without darkening.
Color mix(Color a, Color b, float t, bool linearLight) {
    auto channel = [&](float x, float y) {
        if (linearLight) {
            x = toLinear(x);
            y = toLinear(y);
        }
        return (x * a.a) + ((y * b.a) - (x * a.a)) * t;
    };
    float alpha = a.a + (b.a - a.a) * t;
    float r = channel(a.r, b.r), g = channel(a.g, b.g), bl = channel(a.b, b.b);
    // Must come before the divisions, which would otherwise divide by zero.
    if (alpha <= 0) return Color::clear();
    r /= alpha;
    g /= alpha;
    bl /= alpha;
    if (linearLight) {
        r = toGamma(r);
        g = toGamma(g);
        bl = toGamma(bl);
    }
    return {std::clamp(r, 0.f, 1.f), std::clamp(g, 0.f, 1.f), std::clamp(bl, 0.f, 1.f), alpha};
}

}  // namespace

// Expects stops in ascending location. Two stops at one location make a hard edge, where t exactly
// on it takes the earlier stop's colour.
Color Paint::at(float t) const {
    // Keeps the indexing inside the array whatever stopCount holds.
    int n = std::clamp<int>(stopCount, 1, kMaxStops);
    if (!(t == t)) t = 0;
    if (n == 1 || t <= stops[0].location) return stops[0].color;
    if (t >= stops[n - 1].location) return stops[n - 1].color;
    for (int i = 1; i < n; ++i) {
        const GradientStop& hi = stops[i];
        if (t <= hi.location) {
            const GradientStop& lo = stops[i - 1];
            float span = hi.location - lo.location;
            // Stops at 0.2 and 0.6 with t = 0.3 give u = 0.25.
            float u = span > 0 ? (t - lo.location) / span : 1.f;
            return mix(lo.color, hi.color, u, linearLight);
        }
    }
    return stops[n - 1].color;
}

}  // namespace skerryvale::ui
