/*
 * Small value types with no shared state, passed and compared by value. Rects are half-open, so
 * their far edges lie outside; transforms compose right to left, the right-hand one acting on the
 * point first. Degenerate input gives a defined result instead of an error: disjoint rects
 * intersect in a zero-sized one, and a singular transform inverts to the identity.
 */
#pragma once

// Plain geometry and colour values of the view kit. Every length is a point of the design canvas
// unless a name says pixels; y points down.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace skerryvale::ui {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Point {
    float x = 0, y = 0;
    // Exact float comparison, member by member; Interaction::pointerMoved relies on it to tell a
    // real move from a repeated position.
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    float width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float minX() const { return x; }
    float minY() const { return y; }
    float maxX() const { return x + width; }
    float maxY() const { return y + height; }
    float midX() const { return x + width * 0.5f; }
    float midY() const { return y + height * 0.5f; }
    Size size() const { return {width, height}; }
    // Half-open, so a point on a shared edge belongs to one rect only: with x = 0 and width = 10,
    // a point at 10 is outside, and a neighbour starting at 10 has it.
    bool contains(Point p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // Written as negated comparisons so that a NaN width or height counts as empty, as a negative
    // one does.
    bool empty() const { return !(width > 0) || !(height > 0); }
    Rect intersection(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // Rects that don't overlap would give a negative extent; it is cut to 0, so empty() is
        // true for the result.
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Space added inside a view's edges; negative insets grow the view into its surroundings.
struct Insets {
    float top = 0, leading = 0, bottom = 0, trailing = 0;
    static constexpr Insets all(float v) { return {v, v, v, v}; }
    static constexpr Insets sym(float horizontal, float vertical) {
        // Member order is top, leading, bottom, trailing, so sym(8, 4) gives 4, 8, 4, 8.
        return {vertical, horizontal, vertical, horizontal};
    }
    friend bool operator==(const Insets&, const Insets&) = default;
};

enum class HAlign : std::uint8_t { leading, center, trailing };
enum class VAlign : std::uint8_t { top, center, bottom, firstBaseline, lastBaseline };

struct Alignment {
    HAlign h = HAlign::center;
    VAlign v = VAlign::center;
    static constexpr Alignment center() { return {}; }
    static constexpr Alignment topLeading() { return {HAlign::leading, VAlign::top}; }
    static constexpr Alignment top() { return {HAlign::center, VAlign::top}; }
    static constexpr Alignment topTrailing() { return {HAlign::trailing, VAlign::top}; }
    static constexpr Alignment leading() { return {HAlign::leading, VAlign::center}; }
    static constexpr Alignment trailing() { return {HAlign::trailing, VAlign::center}; }
    static constexpr Alignment bottom() { return {HAlign::center, VAlign::bottom}; }
    friend bool operator==(const Alignment&, const Alignment&) = default;
};

// An sRGB colour with straight (not premultiplied) alpha, channels 0…1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    // 0xRRGGBB, each byte over 255, at the given opacity.
    static constexpr Color hex(std::uint32_t rgb, float opacity = 1.f) {
        // Bits above the low 24 are masked off, so an alpha byte in the number has no effect.
        // 0xFF8000 gives 1, 0.502, 0.
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
                static_cast<float>(rgb & 0xFF) / 255.f, opacity};
    }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// A 2-D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Transform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // With y pointing down, a positive angle turns clockwise on screen: a quarter turn takes (1,
    // 0) to (0, 1).
    static Transform rotation(float radians) {
        float s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }
    // this after other: apply `other` first, then this.
    Transform operator*(const Transform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool invertible() const { return std::fabs(a * d - b * c) > 1e-12f; }
    Transform inverted() const {
        float det = a * d - b * c;
        // Same threshold as invertible(). The identity returned here looks like a real inverse, so
        // a caller that must tell them apart asks invertible() first. The negated test also
        // catches a NaN determinant.
        if (!(std::fabs(det) > 1e-12f)) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is the inverse linear part applied to the negated translation: scale 2 with
        // tx = 10 gives scale 0.5 with tx = -5, which takes 16 back to 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // True for scaling, mirroring and translation; a quarter turn counts as not aligned, since b
    // and c are then nonzero.
    bool axisAligned() const { return b == 0 && c == 0; }
    friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace skerryvale::ui
