/*
 * Turns a few key numbers into lofted shapes and materials for the hulls. body, wing and ribbon
 * work alike: they lay out a row of Sections, giving each a centre and an outline, and pass the
 * row to loft. arc and smoothPath produce the point chains that ribbon sweeps along, while engine
 * puts a body and a tube together. paint registers a hull's shared materials and returns their
 * numbers.
 */
#include "assetgen/HullKit.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::assetgen {

// Channels at or below 0.04045 take the straight part of the curve: 10 gives 0.0392 and then
// 0.0030, while 128 gives about 0.216.
std::array<double, 3> linear(unsigned rgb) {
    auto c = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return {c((rgb >> 16) & 0xFF), c((rgb >> 8) & 0xFF), c(rgb & 0xFF)};
}

// The numbers in the returned Palette belong to the given model; with another model they would
// pick other materials. Without a glowName the glow material is named after the hull.
Palette paint(Model& model, const std::string& hull, unsigned plate, unsigned panel, unsigned trim,
              unsigned glow, double glowStrength, const std::string& glowName) {
    Palette p;
    p.plate = model.material({hull + " plating", linear(plate), 0.55, 0.36, {0, 0, 0}, 1, false});
    p.panel = model.material({hull + " panels", linear(panel), 0.62, 0.44, {0, 0, 0}, 1, false});
    p.trim = model.material({hull + " frame", linear(trim), 0.82, 0.48, {0, 0, 0}, 1, false});
    const auto g = linear(glow);
    p.glow = model.material({glowName.empty() ? hull + " glow" : glowName,
                             {g[0] * 0.4, g[1] * 0.4, g[2] * 0.4},
                             0.0,
                             0.3,
                             g,
                             glowStrength,
                             false});
    const auto gl = linear(glow);
    p.glass = model.material({hull + " canopy",
                              {0.02, 0.03, 0.05},
                              0.2,
                              0.08,
                              {gl[0] * 0.5, gl[1] * 0.5, gl[2] * 0.5},
                              1,
                              false});
    return p;
}

namespace {

// Eases from 0 to 1 with zero slope at both ends, so a profile passes through a station without a
// kink: 0.25 gives 0.156, 0.5 gives 0.5.
double smooth(double x) {
    return x * x * (3 - 2 * x);
}

// Needs at least one key, in ascending t. Outside their range the end station is returned as it
// is, its own t included.
Station blend(const std::vector<Station>& keys, double t) {
    if (t <= keys.front().t) return keys.front();
    if (t >= keys.back().t) return keys.back();
    size_t i = 0;
    while (i + 2 < keys.size() && t > keys[i + 1].t) ++i;
    const Station& a = keys[i];
    const Station& b = keys[i + 1];
    const double k = smooth((t - a.t) / (b.t - a.t));
    auto m = [k](double x, double y) { return x + (y - x) * k; };
    return {t,
            m(a.width, b.width),
            m(a.top, b.top),
            m(a.bottom, b.bottom),
            m(a.power, b.power),
            m(a.y, b.y)};
}

}  // namespace

Shape body(const std::vector<Station>& stations, double z0, double z1, int steps, int around,
           const std::vector<double>& grooves, double x, bool pointedNose, bool pointedTail) {
    // Stations in t: the even steps, plus three close rings around each groove whose middle ring
    // is pulled in, so a panel line shows as a real cut with hard edges.
    struct Ring {
        double t;
        double inset;
    };
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) rings.push_back({static_cast<double>(i) / steps, 0});
    const double half = 0.006;
    for (double g : grooves) {
        // Drops plain rings within 0.015 of the groove so that no two rings coincide. With 4 steps
        // and a groove at 0.25, the ring at 0.25 gives way to 0.244, 0.25 and 0.256. End rings
        // stay, since they fix the body's length.
        rings.erase(std::remove_if(rings.begin(), rings.end(),
                                   [&](const Ring& r) {
                                       return r.inset == 0 && std::fabs(r.t - g) < 2.5 * half &&
                                              r.t > 0 && r.t < 1;
                                   }),
                    rings.end());
        rings.push_back({g - half, 0});
        rings.push_back({g, 0.035});
        rings.push_back({g + half, 0});
    }
    std::sort(rings.begin(), rings.end(), [](const Ring& a, const Ring& b) { return a.t < b.t; });
    std::vector<Section> sections;
    for (const Ring& r : rings) {
        const Station s = blend(stations, r.t);
        Section sec;
        sec.centre = {x, s.y, z0 + (z1 - z0) * r.t};
        const double k = 1 - r.inset;
        const double w = std::fmax(s.width, 1e-3) * k;
        sec.outline = superellipse(around, w, std::fmax(s.top, 1e-3) * k,
                                   std::fmax(s.bottom, 1e-3) * k, s.power);
        sections.push_back(std::move(sec));
    }
    std::optional<Vec3> nose, tail;
    if (pointedNose) {
        const Station s = blend(stations, 0);
        // The tip lies 2 percent of the length beyond the end ring: for z from -1 to -0.45 that is
        // -1.011.
        nose = Vec3{x, s.y, z0 - 0.02 * (z1 - z0)};
    }
    if (pointedTail) {
        const Station s = blend(stations, 1);
        tail = Vec3{x, s.y, z1 + 0.02 * (z1 - z0)};
    }
    return loft(sections, nose, tail);
}

Shape wing(Vec3 root, Vec3 tip, double rootChord, double tipChord, double rootThick,
           double tipThick, Vec3 thickAxis, int steps, int around) {
    std::vector<Section> sections;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Section s;
        s.centre = lerp(root, tip, t);
        // Sections are cut in the plane of z and thickAxis rather than square to the span, so
        // thickAxis must not run along the span.
        s.u = {0, 0, 1};
        s.v = thickAxis;
        s.outline = blade(around, rootChord + (tipChord - rootChord) * t,
                          rootThick + (tipThick - rootThick) * t);
        sections.push_back(std::move(s));
    }
    return loft(sections);
}

Shape ribbon(const std::vector<Vec3>& path, const std::vector<double>& widths,
             const std::vector<double>& thicknesses, Vec3 up, int around, bool pointedEnd) {
    std::vector<Section> sections;
    const size_t n = path.size();
    // With a pointed end the last point gets no section and becomes the tip instead.
    for (size_t i = 0; i + (pointedEnd ? 1 : 0) < n; ++i) {
        const Vec3 a = path[i == 0 ? 0 : i - 1];
        const Vec3 b = path[i + 1 < n ? i + 1 : n - 1];
        const Vec3 tangent = normalize(b - a);
        Section s;
        s.centre = path[i];
        // Removes the part of up that runs along the path. If up is parallel to the path nothing
        // is left, normalize returns zero and the section collapses.
        s.v = normalize(up - tangent * dot(up, tangent));
        s.u = cross(s.v, tangent);
        // Lists shorter than the path repeat their last value, so one number means a constant
        // size; an empty list is not allowed.
        s.outline = blade(around, widths[std::min(i, widths.size() - 1)],
                          thicknesses[std::min(i, thicknesses.size() - 1)]);
        sections.push_back(std::move(s));
    }
    std::optional<Vec3> end;
    if (pointedEnd) end = path.back();
    return loft(sections, std::nullopt, end);
}

std::vector<Vec3> arc(Vec3 centre, double radius, double from, double to, int n, double dy) {
    std::vector<Vec3> out;
    for (int i = 0; i <= n; ++i) {
        const double a = from + (to - from) * i / n;
        // At a = pi / 2 the point lies toward -z, the front of the ship; dy is spread evenly over
        // the arc.
        out.push_back(centre + Vec3{radius * std::cos(a), dy * i / n, -radius * std::sin(a)});
    }
    return out;
}

std::vector<Vec3> smoothPath(const std::vector<Vec3>& points, int per) {
    std::vector<Vec3> out;
    const size_t n = points.size();
    if (n < 2) return points;
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec3 p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
        const Vec3 p3 = points[i + 2 < n ? i + 2 : n - 1];
        // Stops before t = 1, because the next span starts there. Seven points with per = 3 give 6
        // * 3 + 1 = 19.
        for (int k = 0; k < per; ++k) {
            const double t = static_cast<double>(k) / per, t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                           (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                          0.5);
        }
    }
    out.push_back(points.back());
    return out;
}

void engine(PartBuilder& part, const Palette& paint, Vec3 front, double length, double radius,
            bool mirrored) {
    // cowling: a short intake lip, a fat middle and a flared nozzle ring
    std::vector<Station> keys = {{0, radius * 0.7, radius * 0.7, radius * 0.7, 2, 0},
                                 {0.25, radius, radius, radius, 2, 0},
                                 {0.8, radius * 0.95, radius * 0.95, radius * 0.95, 2, 0},
                                 {1, radius * 1.05, radius * 1.05, radius * 1.05, 2, 0}};
    const Shape cowl = body(keys, front.z, front.z + length, 3, 12, {0.55}, front.x, false, false);
    // body has no height argument, so front.y comes in through lift; front.x goes into the points
    // of both shapes.
    const Transform lift = Transform::translate({0, front.y, 0});
    // With front.z 0.12 and length 0.7 the nozzle runs from 0.806 to 0.855, starting inside the
    // cowl that ends at 0.82.
    const Shape nozzle = tube(12, radius * 0.78, radius * 0.55, front.z + length - 0.02 * length,
                              front.z + length + 0.05 * length);
    const Shape nozzleAt = [&] {
        Shape s = nozzle;
        for (auto& p : s.points) p.x += front.x;
        return s;
    }();
    if (mirrored) {
        part.addMirrored(cowl, paint.trim, 40, lift);
        part.addMirrored(nozzleAt, paint.glow, 40, lift);
    } else {
        part.add(cowl, paint.trim, 40, lift);
        part.add(nozzleAt, paint.glow, 40, lift);
    }
}

}  // namespace skerryvale::assetgen
