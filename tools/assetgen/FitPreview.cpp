/*
 * Assembles a fighter or a drone straight from the in-memory equipment data, without going through
 * the written files. Upgrade levels decide which parts appear, how far they move and grow, and how
 * strongly they take the weapon's colour; the chassis follows one total summed over the build.
 * Each chosen part gets its own material, and its vertices are baked into the final frame, so the
 * nodes added for parts carry no transform. Several rules depend on the exact intensities and the
 * part order set in FittingsData.cpp, so both sides have to change together.
 */
#include "assetgen/FitPreview.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::assetgen {

namespace {

// An upgrade missing from the build counts as level 0, and the lookup adds nothing to the map.
int level(const Build& b, const std::string& key) {
    const auto it = b.find(key);
    return it == b.end() ? 0 : it->second;
}

// The trigger key drops the plural of "missiles"; the other weapons just gain the suffix, as in
// "laserTrigger".
std::string triggerKey(const std::string& weapon) {
    if (weapon == "missiles") return "missileTrigger";
    return weapon + "Trigger";
}

// A part with no weapon, or with a name outside this list, is treated as general hardware. Call
// this before weaponOf, which reads the optional unchecked.
bool known(const std::optional<std::string>& w) {
    return w && (*w == "cannon" || *w == "multishot" || *w == "laser" || *w == "missiles" ||
                 *w == "lightning" || *w == "plasma");
}

std::string weaponOf(const std::optional<std::string>& w) {
    return *w == "multishot" ? std::string("cannon") : *w;
}

// Five weapon levels count in full, their triggers half and each drone two. Cannon 10 with trigger
// 2, laser 6, missiles 4, lightning 2 and two drones give 4 + 11 + 6 + 4 + 2 = 27. Other upgrades,
// such as rapid, add nothing.
double investment(const Build& b) {
    double sum = 2.0 * level(b, "drones");
    for (const char* w : {"cannon", "laser", "missiles", "lightning", "plasma"}) {
        sum += level(b, w) + 0.5 * level(b, triggerKey(w));
    }
    return sum;
}

std::array<double, 3> accentFor(const std::vector<FittingModel>& fittings, const std::string& mount) {
    for (const auto& m : fittings) {
        for (const auto& p : m.parts) {
            if (known(p.weapon) && weaponOf(p.weapon) == mount) return p.emission;
        }
    }
    // White stands in when no part belongs to the mounted weapon.
    return {1, 1, 1};
}

Node nodeOf(const FittingPart& p, const Transform& where, int material) {
    Node n;
    n.name = p.name;
    Primitive prim;
    prim.material = material;
    // Normals are renormalised because the scales change their length. The indices are copied as
    // they are, so the transform must not mirror, or the triangles would turn inside out.
    for (size_t i = 0; i < p.positions.size(); ++i) {
        prim.positions.push_back(where.point(p.positions[i]));
        prim.normals.push_back(normalize(where.vector(p.normals[i])));
    }
    prim.indices = p.indices;
    n.primitives.push_back(std::move(prim));
    return n;
}

const FittingModel* find(const std::vector<FittingModel>& f, const std::string& name) {
    for (const auto& m : f) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

Vec3 mixv(std::array<double, 3> a, std::array<double, 3> b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// The arguments are in a different order from the fields they fill: metal and rough go in before
// the emission and its strength.
Material material(const std::string& name, Vec3 d, std::array<double, 3> e, double i, double metal, double rough) {
    return {name, {d.x, d.y, d.z}, metal, rough, e, i, false};
}

}  // namespace

Model fittedFighter(const Model& hull, const std::vector<FittingModel>& fittings, const Build& build,
                    const std::string& mount) {
    Model out;
    // The hull's materials go in first, so the material indices in its copied primitives stay
    // valid.
    out.materials = hull.materials;
    // the hull, shown 22 units to its model unit with its top towards the camera
    const Transform hullPlace = Transform::scale({22, 22, 22}) * Transform::rotateX(kPi / 2);
    for (const Node& n : hull.nodes) {
        Node copy = n;
        for (auto& prim : copy.primitives) {
            // The quarter turn takes the nose from -z to +y: (0, 0, -1) becomes (0, 22, 0). The
            // node's translation is baked in here and cleared below, or it would count twice.
            for (auto& v : prim.positions) v = hullPlace.point(v + n.translation);
            for (auto& v : prim.normals) v = hullPlace.vector(v) * (1.0 / 22);
        }
        copy.translation = {};
        out.nodes.push_back(std::move(copy));
    }
    const auto accent = accentFor(fittings, mount);
    const double inv = investment(build);
    // Chassis stages start at totals of 10, 26 and 52, so a total of 27 gives stage 2. The same
    // limits set the glow strength further down.
    const int stage = inv >= 52 ? 3 : inv >= 26 ? 2 : inv >= 10 ? 1 : 0;

    if (const FittingModel* gear = find(fittings, "gear")) {
        for (const auto& p : gear->parts) {
            const bool isKnown = known(p.weapon);
            const std::string w = isKnown ? weaponOf(p.weapon) : "";
            // General hardware follows the rapid level and has no trigger. Any auto level counts
            // as trigger 4, one above the highest level the contact sheet's builds use.
            const int L = isKnown ? level(build, w) : level(build, "rapid");
            const int T = !isKnown ? 0 : level(build, "auto") > 0 ? 4 : level(build, triggerKey(w));
            bool shown = false;
            if (!isKnown) shown = L >= p.level;
            else if (w == mount) shown = L >= p.level || (w == "cannon" && T > 0 && p.level == 1);
            if (!shown) continue;
            const double v = std::min(L / 20.0, 1.0);
            const double b = 1 + 0.006 * L;
            const double h = 1 + 0.03 * T;
            // Growth is complete at level 20: a barrel with growth y = 1.2 has then moved 3.6
            // units ahead. These are gear units, shrunk by 0.78 below.
            Vec3 pos = p.position + p.growth * (3 * v);
            pos.z += 0.25 * T * (p.glow ? 2.4 : 1.1);
            // Glowing parts swell evenly with the trigger, while solid ones stretch only along y,
            // the flight direction.
            const Vec3 s = p.glow ? Vec3{b * h, b * h, b * h} : Vec3{b, b * h, b};
            // Each trigger level adds 0.77 of a weapon level to the tint: level 10 with trigger 2
            // gives (10 + 1.54) / 20 = 0.577.
            const double wv = std::min((L + 0.55 * (1.4 * T)) / 20.0, 1.0);
            Material mat;
            if (p.glow) {
                mat = material(p.name, mixv(p.diffuse, {1, 1, 1}, 0.08 * wv), p.emission, 0.85 + 0.7 * wv, p.metal, p.rough);
            } else if (p.intensity == 0.06) {
                mat = material(p.name, mixv(p.diffuse, p.emission, 0.13 + 0.17 * wv), p.emission, 0.06 + 0.42 * wv,
                               p.metal, p.rough);
            } else {
                mat = material(p.name, mixv(p.diffuse, p.emission, 0.06 + 0.13 * wv), p.emission, 0.1 + 0.55 * wv,
                               p.metal, p.rough);
            }
            const int id = out.material(mat);
            // The part is scaled about its own origin first, then moved, then shrunk by 0.78,
            // which cancels the enlargement built into the gear mesh.
            out.nodes.push_back(nodeOf(p, Transform::scale({0.78, 0.78, 0.78}) * Transform::translate(pos) *
                                              Transform::scale(s),
                                       id));
        }
    }
    if (const FittingModel* chassis = find(fittings, "chassis")) {
        for (const auto& p : chassis->parts) {
            if (p.level > stage) continue;
            Material mat = material(p.name, {p.diffuse[0], p.diffuse[1], p.diffuse[2]}, p.emission, p.intensity, p.metal,
                                    p.rough);
            // Intensities above 1 mark the lights, which take the mounted weapon's colour in place
            // of their own.
            if (p.intensity > 1) {
                mat.base = accent;
                mat.emissive = accent;
                mat.emissiveStrength = inv >= 52 ? 1.31 : inv >= 26 ? 1.14 : inv >= 10 ? 0.97 : 0.8;
            }
            const int id = out.material(mat);
            out.nodes.push_back(nodeOf(p, Transform::translate(p.position), id));
        }
    }
    return out;
}

Model fittedDrone(const std::vector<FittingModel>& fittings, const Build& build, const std::string& mount) {
    Model out;
    const FittingModel* drone = find(fittings, "drone");
    if (!drone) return out;
    const auto accent = accentFor(fittings, mount);
    const int table[5] = {0, 1, 8, 16, 20};
    const int d = std::clamp(level(build, "drones"), 0, 4);
    // The number of drones stands for a level, and the higher of that and the weapon level counts:
    // two drones with laser 6 give max(8, 6) = 8, enough for the frame but not the halo.
    const int e = std::max(table[d], level(build, mount));
    const double g = std::min(level(build, mount) / 20.0, 1.0);
    const double k = g;
    const double s = 1 + 0.02 * d;
    for (size_t i = 0; i < drone->parts.size(); ++i) {
        const auto& p = drone->parts[i];
        if (e < p.level) continue;
        Material mat = material(p.name, {p.diffuse[0], p.diffuse[1], p.diffuse[2]}, p.emission, p.intensity, p.metal, p.rough);
        if (p.intensity == 0.08) {
            mat.base = {mixv(p.diffuse, accent, 0.28 * k).x, mixv(p.diffuse, accent, 0.28 * k).y, mixv(p.diffuse, accent, 0.28 * k).z};
            mat.emissiveStrength = 0.08 + 0.12 * k;
        } else if (p.intensity > 1) {
            mat.base = accent;
            mat.emissive = accent;
            mat.emissiveStrength = 1.4 + 0.65 * k;
        }
        Vec3 sc{1, 1, 1};
        // Part 1 is the pod. Missiles lengthen it most, to 1.9 times at level 20, and plasma
        // widens it to 1.8 times.
        if (i == 1) sc = {(mount == "missiles" ? 0.9 : 0.4) * g + 1, mount == "plasma" ? 0.8 * g + 1 : 1, 0.35 * g + 1};
        // Parts 7 to 12 are the three pairs of vanes. The index also counts skipped parts, so
        // these numbers hold at every level.
        if (i >= 7 && i <= 12) sc = {(mount == "laser" ? 1.2 : 0.4) * g + 1, mount == "missiles" ? 0.8 * g + 1 : 1, 1};
        const int id = out.material(mat);
        out.nodes.push_back(nodeOf(p, Transform::scale({s, s, s}) * Transform::translate(p.position) * Transform::scale(sc), id));
    }
    return out;
}

}  // namespace skerryvale::assetgen
