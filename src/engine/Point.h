/*
 * Two-dimensional vector arithmetic in doubles, with helpers for length and distance.
 */
#pragma once

#include <cmath>

namespace skerryvale {

// A position or velocity on the 1600 x 900 playfield; y points down.
struct Point {
    double x = 0;
    double y = 0;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Point a, Point b) = default;
    Point& operator+=(Point o) {
        x += o.x;
        y += o.y;
        return *this;
    }
};

inline double length(Point p) {
    // hypot avoids overflow and underflow in the intermediate squares.
    return std::hypot(p.x, p.y);
}
inline double distance(Point a, Point b) {
    return length(a - b);
}
// Skips the square root, so compare it with a squared radius: from (0, 0) to (3, 4) it gives 25
// where distance gives 5.
constexpr double squaredDistance(Point a, Point b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace skerryvale
