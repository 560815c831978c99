/*
 * Builds closed triangle meshes from a few measurements. Outline makers return rings of 2D points;
 * loft places such rings in space, joins neighbouring rings with two triangles per side and closes
 * both ends with fans. The box, tube and sphere are just choices of sections handed to loft, while
 * the torus lays out its own grid because it has no ends. Both mesh builders finish by measuring
 * the signed volume and turning the triangles over when it is negative, so callers need not care
 * which way round their outlines run.
 */
#include "assetgen/Shape.h"

#include <cmath>
#include <utility>

namespace skerryvale::assetgen {

void Shape::append(const Shape& other) {
    // Taken before the points are added, so it is the offset of the first new one: after 8 points,
    // the triangle {0, 1, 2} is stored as {8, 9, 10}. Points that coincide are not merged.
    const auto base = static_cast<std::uint32_t>(points.size());
    points.insert(points.end(), other.points.begin(), other.points.end());
    for (const auto& t : other.triangles)
        triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
}

std::vector<Vec2> ellipse(int n, double rx, double ry) {
    return superellipse(n, rx, ry, ry, 2);
}

std::vector<Vec2> superellipse(int n, double rx, double top, double bottom, double power) {
    std::vector<Vec2> out;
    out.reserve(static_cast<size_t>(n));
    // A power of 2 gives the exponent 1, a plain ellipse. A power of 4 gives 0.5, which lifts the
    // 0.71 of a 45 degree point to 0.84 and so pushes the corner outwards.
    const double e = 2.0 / power;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        const double c = std::cos(a), s = std::sin(a);
        // The power is taken of the absolute value and the sign put back, because std::pow of a
        // negative base with a fractional exponent is not a number.
        const double x = (c < 0 ? -1 : 1) * std::pow(std::fabs(c), e) * rx;
        const double y = (s < 0 ? -1 : 1) * std::pow(std::fabs(s), e) * (s < 0 ? bottom : top);
        out.push_back({x, y});
    }
    return out;
}

std::vector<Vec2> blade(int n, double chord, double thickness) {
    // From the trailing edge along the upper surface to the leading edge, then back below: a
    // rounded nose, the thickest point a third back, a knife-edge tail.
    std::vector<Vec2> out;
    // With n = 8 the upper side takes s = 1, 0.75, 0.5, 0.25 and the lower side 0, 0.25, 0.5,
    // 0.75, so neither edge point appears twice.
    const int half = n / 2;
    for (int i = 0; i < n; ++i) {
        const bool upper = i < half;
        const double k =
            upper ? static_cast<double>(i) / half : static_cast<double>(i - half) / half;
        const double s = upper ? 1 - k : k;  // 0 at the leading edge, 1 at the trailing edge
        // The cosine crowds the points towards the leading edge, where the outline bends most: s =
        // 0.25 lies about 8% along the chord and s = 0.5 about 29%.
        const double u = -chord / 2 + chord * (1 - std::cos(s * kPi / 2));
        // Falls to zero at both edges and reaches 1 where (1 - s)^1.94 is a half, near s = 0.3.
        const double shape = std::pow(std::sin(kPi * std::pow(1 - s, 1.94)), 0.7);
        const double h = thickness / 2 * shape;
        out.push_back({u, upper ? h : -h});
    }
    return out;
}

std::vector<Vec2> chamferedRect(double rx, double ry, double chamfer) {
    if (chamfer <= 0) return {{rx, -ry}, {rx, ry}, {-rx, ry}, {-rx, -ry}};
    // Capped below the smaller half side so that two cuts on one side cannot meet: with rx = 2, ry
    // = 1 and a chamfer of 3, c is 0.9 and the short sides keep a length of 0.2.
    const double c = std::fmin(chamfer, std::fmin(rx, ry) * 0.9);
    return {{rx, -ry + c}, {rx, ry - c},   {rx - c, ry},   {-rx + c, ry},
            {-rx, ry - c}, {-rx, -ry + c}, {-rx + c, -ry}, {rx - c, -ry}};
}

std::vector<Vec2> polygon(int n, double r, double phase) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        const double a = phase + 2 * kPi * i / n;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

namespace {

Vec3 place(const Section& s, Vec2 p) {
    return s.centre + s.u * p.x + s.v * p.y;
}

// Sums the tetrahedra between the origin and the triangles. For a closed surface the result does
// not depend on where the origin lies, and it is positive when the triangles face outwards.
double signedVolume(const Shape& shape) {
    double v = 0;
    for (const auto& t : shape.triangles) {
        v += dot(shape.points[t[0]], cross(shape.points[t[1]], shape.points[t[2]]));
    }
    return v / 6;
}

}  // namespace

// The first outline sets the number of points per ring; no sections, or fewer than 3 points, give
// an empty shape. A single section is allowed: it gets no side walls, just the two ends, which is
// how tube makes a cone.
Shape loft(const std::vector<Section>& sections, std::optional<Vec3> startApex,
           std::optional<Vec3> endApex) {
    Shape shape;
    if (sections.empty()) return shape;
    const size_t n = sections.front().outline.size();
    if (n < 3) return shape;
    for (const auto& s : sections) {
        for (size_t j = 0; j < n; ++j)
            shape.points.push_back(place(s, s.outline[j % s.outline.size()]));
    }
    // Wraps round the ring, so the last side ends at the first point: with n = 8, at(2, 8) is 16,
    // the same as at(2, 0).
    auto at = [n](size_t ring, size_t j) { return static_cast<std::uint32_t>(ring * n + j % n); };
    for (size_t r = 0; r + 1 < sections.size(); ++r) {
        for (size_t j = 0; j < n; ++j) {
            shape.triangles.push_back({at(r, j), at(r, j + 1), at(r + 1, j + 1)});
            shape.triangles.push_back({at(r, j), at(r + 1, j + 1), at(r + 1, j)});
        }
    }
    // The centre points go after all the rings, which keeps the ring indices valid. The start is
    // wound in reverse so that both ends agree with the walls, and one test can then turn the
    // whole surface over.
    auto cap = [&](size_t ring, std::optional<Vec3> apex, bool reverse) {
        Vec3 centre = sections[ring].centre;
        if (apex) centre = *apex;
        const auto c = static_cast<std::uint32_t>(shape.points.size());
        shape.points.push_back(centre);
        for (size_t j = 0; j < n; ++j) {
            if (reverse)
                shape.triangles.push_back({c, at(ring, j + 1), at(ring, j)});
            else
                shape.triangles.push_back({c, at(ring, j), at(ring, j + 1)});
        }
    };
    cap(0, startApex, true);
    cap(sections.size() - 1, endApex, false);
    // The winding depends on the outline direction and the path; make it face outwards.
    if (signedVolume(shape) < 0) {
        for (auto& t : shape.triangles) std::swap(t[1], t[2]);
    }
    return shape;
}

Shape box(Vec3 half, double chamfer) {
    const auto outline = chamferedRect(half.x, half.y, chamfer);
    std::vector<Section> s(2);
    s[0].centre = {0, 0, -half.z};
    s[1].centre = {0, 0, half.z};
    s[0].outline = s[1].outline = outline;
    if (chamfer > 0) {
        // bevel the two ends as well
        const double c = std::fmin(chamfer, std::fmin(half.x, std::fmin(half.y, half.z)) * 0.9);
        std::vector<Section> b(4);
        b[0].centre = {0, 0, -half.z};
        b[1].centre = {0, 0, -half.z + c};
        b[2].centre = {0, 0, half.z - c};
        b[3].centre = {0, 0, half.z};
        // The end faces shrink by c to form the bevel. Their own cut is halved but stays above
        // zero, so all four outlines have 8 points, as loft needs.
        b[0].outline = b[3].outline = chamferedRect(half.x - c, half.y - c, c * 0.5);
        b[1].outline = b[2].outline = chamferedRect(half.x, half.y, c);
        return loft(b);
    }
    return loft(s);
}

Shape tube(int n, double r0, double r1, double z0, double z1) {
    std::vector<Section> s(2);
    s[0].centre = {0, 0, z0};
    s[1].centre = {0, 0, z1};
    std::optional<Vec3> a0, a1;
    s[0].outline = ellipse(n, std::fmax(r0, 1e-4), std::fmax(r0, 1e-4));
    s[1].outline = ellipse(n, std::fmax(r1, 1e-4), std::fmax(r1, 1e-4));
    // An end without a radius becomes an apex in place of a ring, which avoids a ring of
    // near-coincident points there.
    if (r0 <= 0) {
        s.erase(s.begin());
        a0 = Vec3{0, 0, z0};
    } else if (r1 <= 0) {
        s.pop_back();
        a1 = Vec3{0, 0, z1};
    }
    return loft(s, a0, a1);
}

// The poles are apexes, not rings: rings = 4 gives three outlines, at z = -0.71 r, 0 and 0.71 r.
// Fewer than 2 rings leave loft nothing to join, and the shape is empty.
Shape sphere(int rings, int segments, double r) {
    std::vector<Section> s;
    for (int i = 1; i < rings; ++i) {
        const double a = kPi * i / rings;
        Section sec;
        sec.centre = {0, 0, -r * std::cos(a)};
        sec.outline = ellipse(segments, r * std::sin(a), r * std::sin(a));
        s.push_back(std::move(sec));
    }
    return loft(s, Vec3{0, 0, -r}, Vec3{0, 0, r});
}

Shape torus(int segments, int pipe, double R, double r) {
    Shape shape;
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * kPi * i / segments;
        const Vec3 radial{std::cos(a), std::sin(a), 0};
        for (int j = 0; j < pipe; ++j) {
            const double b = 2 * kPi * j / pipe;
            shape.points.push_back(radial * (R + r * std::cos(b)) + Vec3{0, 0, r * std::sin(b)});
        }
    }
    // Wraps in both directions, which closes the surface without caps: with 12 segments and a pipe
    // of 6, at(12, 6) is point 0.
    auto at = [&](int i, int j) {
        return static_cast<std::uint32_t>((i % segments) * pipe + (j % pipe));
    };
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < pipe; ++j) {
            shape.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            shape.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    if (signedVolume(shape) < 0) {
        for (auto& t : shape.triangles) std::swap(t[1], t[2]);
    }
    return shape;
}

}  // namespace skerryvale::assetgen
