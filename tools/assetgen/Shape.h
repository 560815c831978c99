// Procedural solids: lofted cross-sections, extruded outlines and the simple shapes built on them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Geometry.h"

namespace skerryvale::assetgen {

// A closed triangle surface, wound counter-clockwise seen from outside.
struct Shape {
    std::vector<Vec3> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;

    void append(const Shape& other);
};

// One cross-section of a loft: a closed outline in the plane spanned by u and v, placed at centre.
// Outlines run counter-clockwise in (u, v); the loft runs along u x v.
struct Section {
    Vec3 centre;
    Vec3 u{1, 0, 0};
    Vec3 v{0, 1, 0};
    std::vector<Vec2> outline;
};

// Outline makers; every outline of one loft must have the same number of points.
std::vector<Vec2> ellipse(int n, double rx, double ry);
// A rounded box section: half width rx, height above the centre top, below it bottom; power 2
// gives an ellipse, larger powers square it off.
std::vector<Vec2> superellipse(int n, double rx, double top, double bottom, double power);
// A wing section along u: leading edge at u = -chord/2, a sharp trailing edge at +chord/2.
std::vector<Vec2> blade(int n, double chord, double thickness);
// A rectangle with cut corners (8 points when chamfer > 0).
std::vector<Vec2> chamferedRect(double rx, double ry, double chamfer);
// A regular polygon of n corners starting at angle phase.
std::vector<Vec2> polygon(int n, double r, double phase = 0);

// Sections joined in order; each end is closed by a fan to an apex when given, else by a flat cap.
Shape loft(const std::vector<Section>& sections, std::optional<Vec3> startApex = std::nullopt,
           std::optional<Vec3> endApex = std::nullopt);

// Simple solids built with loft.
Shape box(Vec3 half, double chamfer = 0);
// A cylinder along +z from z0 to z1, radii r0 and r1 (a cone when one is 0).
Shape tube(int n, double r0, double r1, double z0, double z1);
Shape sphere(int rings, int segments, double r);
// A ring about the z axis (a torus of major radius R, pipe radius r).
Shape torus(int segments, int pipe, double R, double r);

// Sections along a straight path from a to b with the outline scaled by profile(t), t in 0..1.
// up gives the direction of the outline's v axis.
template <typename Profile>
std::vector<Section> sweep(Vec3 a, Vec3 b, Vec3 up, int steps, Profile profile) {
    std::vector<Section> out;
    const Vec3 w = normalize(b - a);
    const Vec3 v = normalize(up - w * dot(up, w));
    const Vec3 u = cross(v, w);
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Section s;
        s.centre = lerp(a, b, t);
        s.u = u;
        s.v = v;
        s.outline = profile(t);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace skerryvale::assetgen
