#pragma once

// What a shape is and what it is filled with.

#include <array>
#include <cstdint>

#include "platform/ui/Geometry.h"

namespace skerryvale::ui {

enum class ShapeKind : std::uint8_t { rectangle, roundedRectangle, capsule, circle };

struct Shape {
    ShapeKind kind = ShapeKind::rectangle;
    float cornerRadius = 0;  // rounded rectangles only; corners are continuous (smooth)

    static constexpr Shape rect() { return {}; }
    static constexpr Shape rounded(float radius) { return {ShapeKind::roundedRectangle, radius}; }
    static constexpr Shape capsule() { return {ShapeKind::capsule, 0}; }
    static constexpr Shape circle() { return {ShapeKind::circle, 0}; }

    // The corner radius this shape has when it fills a box of the given size.
    float radiusFor(Size s) const {
        float half = std::min(s.width, s.height) * 0.5f;
        if (!(half > 0)) return 0;
        switch (kind) {
            case ShapeKind::rectangle:
                return 0;
            case ShapeKind::roundedRectangle:
                return cornerRadius > 0 ? std::min(cornerRadius, std::max(half, 0.f)) : 0.f;
            case ShapeKind::capsule:
            case ShapeKind::circle:
                return half;
        }
        return 0;
    }
    friend bool operator==(const Shape&, const Shape&) = default;
};

struct GradientStop {
    Color color;
    float location = 0;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// `lines`: horizontal lines of one colour, `lineThickness` points high, one every `linePeriod`
// points counted up from the box's bottom edge (the first line's bottom is the bottom edge).
enum class PaintKind : std::uint8_t { solid, linear, radial, lines };

// A fill: one colour, or a gradient of up to eight stops. Gradient geometry is in unit space of
// the painted box: (0, 0) its top-left corner, (1, 1) its bottom-right.
struct Paint {
    static constexpr int kMaxStops = 8;

    PaintKind kind = PaintKind::solid;
    std::uint8_t stopCount = 1;
    // Interpolate in gamma-encoded sRGB (the default of the platform's gradients) or linear light.
    bool linearLight = false;
    std::array<GradientStop, kMaxStops> stops{};
    Point start{0, 0.5f}, end{1, 0.5f};  // linear: from start to end; radial: centre at start
    // Radial: distances from the centre are measured in units of `radialAxes` along x and y —
    // points, or (when `radialAxesOfBox`) fractions of the box's width and height, which gives
    // elliptic gradients that follow the box.
    float startRadius = 0, endRadius = 1;
    Point radialAxes{1, 1};
    bool radialAxesOfBox = false;
    float lineThickness = 1, linePeriod = 3;

    static Paint solid(Color c) {
        Paint p;
        p.stops[0] = {c, 0};
        return p;
    }
    template <std::size_t N>
    static Paint linear(const GradientStop (&s)[N], Point from, Point to) {
        static_assert(N >= 1 && N <= kMaxStops);
        Paint p;
        p.kind = PaintKind::linear;
        p.stopCount = N;
        for (std::size_t i = 0; i < N; ++i) p.stops[i] = s[i];
        p.start = from;
        p.end = to;
        return p;
    }
    static Paint linear(Color from, Color to, Point a = {0, 0.5f}, Point b = {1, 0.5f}) {
        const GradientStop s[] = {{from, 0}, {to, 1}};
        return linear(s, a, b);
    }
    static Paint lines(Color c, float thickness, float period) {
        Paint p = solid(c);
        p.kind = PaintKind::lines;
        p.lineThickness = thickness > 0 ? thickness : 0.f;
        p.linePeriod = period > p.lineThickness ? period : p.lineThickness + 1;
        return p;
    }
    // Radii in points around a centre given as a unit point of the box.
    template <std::size_t N>
    static Paint radial(const GradientStop (&s)[N], Point centre, float r0, float r1) {
        Paint p = linear(s, centre, centre);
        p.kind = PaintKind::radial;
        p.startRadius = r0;
        p.endRadius = r1;
        return p;
    }
    // Radii in units of (axisX × width, axisY × height) of the box.
    template <std::size_t N>
    static Paint radialOfBox(const GradientStop (&s)[N], Point centre, float r0, float r1,
                             Point axes) {
        Paint p = radial(s, centre, r0, r1);
        p.radialAxes = axes;
        p.radialAxesOfBox = true;
        return p;
    }

    // The colour at parameter t (0…1 along the gradient), straight alpha.
    Color at(float t) const;

    friend bool operator==(const Paint&, const Paint&) = default;
};

}  // namespace skerryvale::ui
