/*
 * Defines the gear, drone and chassis out of simple solids and packs them into a JSON description
 * and a binary blob. Each list is filled through a Maker, which turns shapes from hull units into
 * the model's own frame, merges them into one mesh per part and picks a material from the weapon
 * and intensity. buildFittings gathers the three lists and writeFittings stores them, with byte
 * offsets in the JSON pointing into the blob. Names, levels, intensities and, for the drone, the
 * order of parts are the contract with the code that lays the parts out.
 */
#include "assetgen/FittingsData.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "assetgen/HullKit.h"

namespace skerryvale::assetgen {

namespace {

// Weapon accent colours (linear), one per weapon wherever a part names it.
const std::array<double, 3> kCannon{1.0, 0.52, 0.1};
const std::array<double, 3> kLaser{0.12, 0.85, 1.0};
const std::array<double, 3> kMissiles{1.0, 0.2, 0.1};
const std::array<double, 3> kLightning{0.55, 0.42, 1.0};
const std::array<double, 3> kPlasma{0.25, 1.0, 0.4};
// The colour of parts that name no weapon; lights on the drone and chassis are recoloured with the
// weapon's accent when laid out.
const std::array<double, 3> kNeutral{0.45, 0.75, 1.0};
const std::array<double, 3> kGunmetal{0.16, 0.18, 0.22};
const std::array<double, 3> kPlate{0.62, 0.66, 0.72};

// Rounds to four decimals, which keeps the JSON short: 28.205128 becomes 28.2051.
double tidy(double x) {
    return std::round(x * 10000.0) / 10000.0;
}

// The multishot shares the cannon's colour. Any name not tested here gets the plasma colour, so a
// new weapon needs its own line.
std::array<double, 3> accentOf(const std::optional<std::string>& weapon) {
    if (!weapon) return kNeutral;
    if (*weapon == "cannon" || *weapon == "multishot") return kCannon;
    if (*weapon == "laser") return kLaser;
    if (*weapon == "missiles") return kMissiles;
    if (*weapon == "lightning") return kLightning;
    return kPlasma;
}

// The models are drawn in hull units (nose along -z, top along +y, as the hulls are) and turned
// into each model's own frame here.
enum class Frame { gear, chassis, drone };

// Each set of axes is a pure rotation, so nothing is mirrored. A nose point at z = -1 becomes y =
// 22 for the chassis, y = 28.2 for the gear, which the 0.78 brings back to 22, and x = 12 for the
// drone.
Transform frameOf(Frame f) {
    Transform axes;
    double scale = 22.0;  // the fighter hull is shown 22 units to its model unit
    if (f == Frame::drone) {
        // drones fly unturned: +x ahead, +y up the screen, +z towards the camera
        axes.c0 = {0, -1, 0};
        axes.c1 = {0, 0, 1};
        axes.c2 = {-1, 0, 0};
        scale = 12.0;
    } else {
        // the fighter's own frame: +y ahead, x across, +z towards the camera
        axes.c0 = {1, 0, 0};
        axes.c1 = {0, 0, 1};
        axes.c2 = {0, -1, 0};
        if (f == Frame::gear) scale /= 0.78;  // the gear node is drawn at 0.78
    }
    return Transform::scale({scale, scale, scale}) * axes;
}

// Appends to a list it does not own, so the list has to outlive it.
struct Maker {
    Frame frame;
    std::vector<FittingPart>& out;

    // Adds one part made of the given shapes (all in hull units).
    FittingPart& part(const std::string& name, std::optional<std::string> weapon, int level,
                      const std::vector<std::pair<Shape, Transform>>& shapes, bool glow,
                      double intensity, double crease = 40) {
        // All shapes go into one mesh with material slot 0, each placed in hull units first and
        // turned into the model's frame last. The returned reference is good only until the next
        // part is added, because the list may move; callers set growth on it at once.
        PartBuilder b(name);
        for (const auto& [s, t] : shapes) b.add(s, 0, crease, frameOf(frame) * t);
        const Node n = b.finish();
        FittingPart p;
        p.name = name;
        p.weapon = weapon;
        p.level = level;
        // the written position is rounded; the mesh is kept relative to exactly that point
        p.position = {tidy(n.translation.x) + 0.0, tidy(n.translation.y) + 0.0,
                      tidy(n.translation.z) + 0.0};
        const auto accent = accentOf(weapon);
        p.emission = accent;
        p.glow = glow;
        p.intensity = intensity;
        // Intensity is tested as well as glow because the chassis and drone lights pass glow as
        // false with 1.5 or 1.6. The values 0.08 and 0.06 below are matched exactly and select a
        // look, so a nearby value would fall through to gunmetal.
        if (glow || intensity > 1) {
            p.diffuse = {accent[0] * 0.6, accent[1] * 0.6, accent[2] * 0.6};
            p.metal = 0.1;
            p.rough = 0.3;
        } else if (intensity == 0.08) {
            p.diffuse = {0.3, 0.34, 0.42};  // drone hull: tinted toward the weapon's colour
            p.metal = 0.7;
            p.rough = 0.3;
        } else if (intensity == 0.06) {
            p.diffuse = kPlate;
            p.metal = 0.65;
            p.rough = 0.32;
        } else {
            p.diffuse = kGunmetal;
            p.metal = 0.85;
            p.rough = 0.38;
        }
        if (!n.primitives.empty()) {
            // Vertices take up the rounding error: if the node sits at 3.52004 and the position is
            // stored as 3.52, each vertex shifts by 0.00004 and the part stays exactly where it
            // was built.
            for (const auto& v : n.primitives[0].positions)
                p.positions.push_back(v + n.translation - p.position);
            p.normals = n.primitives[0].normals;
            p.indices = n.primitives[0].indices;
        }
        out.push_back(std::move(p));
        return out.back();
    }
    // The part and its mirror image, "name left" and "name right"; growth x flips sides.
    void pair(const std::string& name, std::optional<std::string> weapon, int level,
              const std::vector<std::pair<Shape, Transform>>& shapes, bool glow, double intensity,
              Vec3 growth = {}) {
        // The left part takes the shapes as given, which the lists below place at positive x.
        part(name + " left", weapon, level, shapes, glow, intensity).growth = growth;
        std::vector<std::pair<Shape, Transform>> mirrored;
        // The mirror is applied after the placement, so it flips the position as well as the
        // shape: a block at x = 0.45 goes to x = -0.45.
        for (const auto& [s, t] : shapes) mirrored.push_back({s, Transform::mirrorX() * t});
        // Subtracting from 0.0 rather than negating keeps a zero growth from becoming negative
        // zero.
        part(name + " right", weapon, level, mirrored, glow, intensity).growth = {
            0.0 - growth.x, growth.y, growth.z};
    }
};

Transform at(Vec3 p) {
    return Transform::translate(p);
}
// A tube of the kit runs along +z; this one runs from z0 to z1 at (x, y).
std::pair<Shape, Transform> rod(double x, double y, double z0, double z1, double r0, double r1,
                                int n = 10) {
    // r0 is the radius at z0, the end nearer the nose, and r1 the one at z1. A radius of 0 draws
    // that end to a point.
    return {tube(n, r0, r1, z0, z1), at({x, y, 0})};
}
std::pair<Shape, Transform> blockAt(Vec3 c, Vec3 half, double chamfer) {
    return {box(half, chamfer), at(c)};
}
std::pair<Shape, Transform> ballAt(Vec3 c, double r) {
    return {sphere(6, 10, r), at(c)};
}
std::pair<Shape, Transform> ringAt(Vec3 c, double R, double r, double turnX = 0) {
    return {torus(20, 6, R, r), at(c) * Transform::rotateX(turnX)};
}

// A part's level is the upgrade level at which it appears: that of its weapon, or of rapid when it
// names none. Growth is in gear units, with y ahead, x across and z up, unlike the shapes, which
// are in hull units.
std::vector<FittingPart> gear() {
    std::vector<FittingPart> parts;
    Maker m{Frame::gear, parts};
    const std::optional<std::string> none;
    // Hardware every build carries, and what rapid-fire upgrades add.
    m.pair("hardpoint", none, 0, {blockAt({0.45, -0.07, 0.22}, {0.025, 0.018, 0.14}, 0.006)}, false,
           0.05);
    m.pair("heat sink", none, 3,
           {blockAt({0.21, 0.1, 0.5}, {0.045, 0.012, 0.1}, 0.004),
            blockAt({0.21, 0.1, 0.62}, {0.045, 0.012, 0.03}, 0.004)},
           false, 0.05);
    m.pair("feed vent", none, 7, {blockAt({0.3, 0.03, 0.3}, {0.05, 0.02, 0.06}, 0.01)}, false,
           0.06);
    m.pair("rapid coil", none, 12, {ringAt({0.21, -0.02, 0.32}, 0.1, 0.014)}, true, 0.9);

    const std::string cannon = "cannon";
    m.pair("cannon barrel", cannon, 0, {rod(0.16, -0.04, -0.62, -0.14, 0.026, 0.022)}, false, 0.05,
           {0, 1.2, 0});
    // The muzzle ring sits at the barrel's front end, z = -0.62, and has the same growth, so the
    // two stay together as the level rises.
    m.pair("cannon muzzle", cannon, 0, {ringAt({0.16, -0.04, -0.62}, 0.03, 0.01)}, true, 0.9,
           {0, 1.2, 0});
    m.pair("cannon breech", cannon, 3, {blockAt({0.16, -0.05, -0.1}, {0.045, 0.035, 0.08}, 0.012)},
           false, 0.06);
    // Named for the multishot but laid out with the cannon. Level 1 is what lets a cannon trigger
    // alone reveal it, so another cannon part at level 1 would appear with it.
    m.pair("multishot pod", std::string("multishot"), 1,
           {rod(0.33, -0.05, -0.42, 0.02, 0.024, 0.03), rod(0.37, -0.05, -0.36, 0.02, 0.02, 0.024)},
           false, 0.05, {0.8, 0, 0});
    m.part("cannon heavy barrel", cannon, 8, {rod(0, -0.1, -1.18, -0.62, 0.034, 0.03, 12)}, false,
           0.05)
        .growth = {0, 1.5, 0};
    m.part("cannon magazine", cannon, 12, {blockAt({0, -0.13, -0.45}, {0.07, 0.04, 0.14}, 0.015)},
           false, 0.06);
    // The rings do not grow while the heavy barrel does. At level 20 it has moved 4.5 gear units,
    // about 0.16 hull units, so before scaling it spans roughly -1.34 to -0.78 and still passes
    // through the rings at -0.95 and -0.85.
    m.part("cannon coil", cannon, 16,
           {ringAt({0, -0.1, -0.95}, 0.06, 0.014), ringAt({0, -0.1, -0.85}, 0.06, 0.014)}, true,
           0.9);
    m.pair("cannon crown", cannon, 20, {rod(0.08, -0.1, -1.1, -0.9, 0.012, 0.0, 6)}, true, 0.9);

    const std::string laser = "laser";
    m.part("laser emitter", laser, 0, {rod(0, 0.15, -0.82, -0.3, 0.022, 0.03, 12)}, false, 0.05)
        .growth = {0, 1.4, 0};
    // Centred just ahead of the emitter's front end at -0.82 and given the same growth, so the
    // lens stays on the tip.
    m.part("laser lens", laser, 0, {ballAt({0, 0.15, -0.84}, 0.035)}, true, 0.9).growth = {0, 1.4,
                                                                                           0};
    m.pair(
        "prism fin", laser, 4,
        {{wing({0.0, 0.0, 0.0}, {0.12, 0.04, 0.1}, 0.3, 0.1, 0.02, 0.01), at({0.02, 0.15, -0.5})}},
        false, 0.06);
    m.part("focus ring", laser, 8,
           {ringAt({0, 0.15, -0.7}, 0.05, 0.012), ringAt({0, 0.15, -0.6}, 0.05, 0.012)}, true, 0.9);
    m.pair("laser array", laser, 12, {rod(0.62, -0.02, 0.05, 0.5, 0.018, 0.022)}, false, 0.05,
           {0.6, 0, 0});
    m.pair("laser array lens", laser, 12, {ballAt({0.62, -0.02, 0.04}, 0.022)}, true, 0.9,
           {0.6, 0, 0});
    // A unit sphere scaled per axis before it is moved; its half lengths become 0.03, 0.05 and
    // 0.08.
    m.part("laser crystal", laser, 18,
           {{sphere(4, 6, 1), at({0, 0.22, -0.45}) * Transform::scale({0.03, 0.05, 0.08})}}, true,
           0.9);

    const std::string missiles = "missiles";
    m.pair("missile pod", missiles, 0, {blockAt({0.5, -0.09, 0.15}, {0.07, 0.045, 0.2}, 0.02)},
           false, 0.05, {0.9, 0, 0});
    // The pod's front face is at 0.15 - 0.2 = -0.05, so the tips at -0.06 stick out of it. Their
    // growth has to match the pod's.
    m.pair("missile tips", missiles, 0,
           {ballAt({0.47, -0.09, -0.06}, 0.022), ballAt({0.53, -0.09, -0.06}, 0.022)}, true, 0.9,
           {0.9, 0, 0});
    m.part("missile rack", missiles, 6, {blockAt({0, 0.18, 0.1}, {0.06, 0.03, 0.18}, 0.01)}, false,
           0.06);
    m.pair(
        "launcher rail", missiles, 10,
        {rod(0.7, -0.06, -0.05, 0.45, 0.02, 0.02, 8), rod(0.74, -0.06, -0.05, 0.45, 0.02, 0.02, 8)},
        false, 0.05, {0.7, 0, 0});
    m.pair("silo", missiles, 15, {rod(0.28, 0.1, 0.0, 0.3, 0.04, 0.04, 10)}, false, 0.06);
    m.pair("warhead glow", missiles, 20, {ballAt({0.28, 0.1, -0.02}, 0.03)}, true, 0.9);

    const std::string lightning = "lightning";
    // The tube runs along z, so a quarter turn stands it upright from y = 0.12 to 0.34. The orb at
    // 0.37 with radius 0.045 reaches down to 0.325 and overlaps its top; both rise with the same
    // growth.
    m.part("tesla mast", lightning, 0,
           {{tube(8, 0.02, 0.012, 0, 0.22), at({0, 0.12, 0.25}) * Transform::rotateX(-kPi / 2)}},
           false, 0.05)
        .growth = {0, 0, 0.5};
    m.part("arc orb", lightning, 0, {ballAt({0, 0.37, 0.25}, 0.045)}, true, 0.9).growth = {0, 0,
                                                                                           0.5};
    m.pair("arc coil", lightning, 5,
           {ringAt({0.84, -0.05, 0.44}, 0.04, 0.012), ringAt({0.84, -0.05, 0.52}, 0.04, 0.012)},
           true, 0.9);
    m.part("capacitor bank", lightning, 10, {blockAt({0, -0.12, 0.15}, {0.09, 0.04, 0.12}, 0.02)},
           false, 0.06);
    m.pair("storm spire", lightning, 15,
           {{tube(8, 0.018, 0.0, 0, 0.2), at({0.2, 0.12, 0.55}) * Transform::rotateX(-kPi / 2)}},
           false, 0.05);
    m.part("storm orb", lightning, 20, {ballAt({0, -0.12, 0.0}, 0.04)}, true, 0.9);

    const std::string plasma = "plasma";
    m.part("plasma chamber", plasma, 0,
           {{sphere(8, 14, 1), at({0, -0.13, -0.2}) * Transform::scale({0.08, 0.06, 0.16})}}, false,
           0.05);
    // The orb leaves the chamber as the level rises: at level 20 it has moved 2.4 gear units,
    // about 0.085 hull units, from -0.38 to about -0.465, near the accelerator ring at -0.5.
    m.part("plasma orb", plasma, 0, {ballAt({0, -0.13, -0.38}, 0.045)}, true, 0.9).growth = {0, 0.8,
                                                                                             0};
    m.pair("plasma vent", plasma, 6, {blockAt({0.12, -0.12, -0.1}, {0.03, 0.025, 0.1}, 0.008)},
           false, 0.06);
    m.part("accelerator ring", plasma, 12, {ringAt({0, -0.13, -0.5}, 0.07, 0.015)}, true, 0.9);
    m.pair("plasma cowl", plasma, 18,
           {{wing({0, 0, 0}, {0.1, -0.03, 0.08}, 0.25, 0.1, 0.03, 0.015), at({0.06, -0.13, -0.2})}},
           false, 0.05);
    return parts;
}

// Levels here are chassis stages 0 to 3, worked out from the whole build, not levels of a single
// upgrade. The parts with intensity 1.5 are the lights that take the mounted weapon's colour.
std::vector<FittingPart> chassis() {
    std::vector<FittingPart> parts;
    Maker m{Frame::chassis, parts};
    const std::optional<std::string> none;
    m.part("keel", none, 0, {blockAt({0, -0.12, 0.05}, {0.07, 0.025, 0.4}, 0.015)}, false, 0.02);
    m.part("spine plate", none, 0, {blockAt({0, 0.145, -0.05}, {0.05, 0.012, 0.3}, 0.01)}, false,
           0.02);
    m.pair("shoulder plate", none, 1,
           {{wing({0, 0, 0}, {0.14, -0.02, 0.06}, 0.36, 0.2, 0.04, 0.025), at({0.16, 0.04, -0.2})}},
           false, 0.02);
    m.pair("stage one glow", none, 1, {blockAt({0.28, 0.06, -0.16}, {0.012, 0.008, 0.1}, 0.003)},
           false, 1.5);
    m.pair("wing armour", none, 2,
           {{wing({0, 0, 0}, {0.25, -0.02, 0.12}, 0.42, 0.2, 0.035, 0.02), at({0.42, 0.0, 0.2})}},
           false, 0.02);
    m.pair("canard", none, 2,
           {{wing({0, 0, 0}, {0.18, 0.0, 0.05}, 0.2, 0.08, 0.025, 0.012), at({0.12, 0.0, -0.62})}},
           false, 0.02);
    m.pair("stage two glow", none, 2, {blockAt({0.6, 0.03, 0.3}, {0.08, 0.006, 0.012}, 0.003)},
           false, 1.5);
    m.pair("outer blade", none, 3,
           {{wing({0, 0, 0}, {0.1, -0.04, 0.35}, 0.5, 0.12, 0.03, 0.012), at({0.92, -0.05, 0.35})}},
           false, 0.02);
    m.part(
        "dorsal crest", none, 3,
        {{wing({0, 0, 0}, {0, 0.18, 0.25}, 0.4, 0.1, 0.03, 0.012, {1, 0, 0}), at({0, 0.14, 0.2})}},
        false, 0.02);
    m.pair("stage three glow", none, 3, {blockAt({0.96, -0.05, 0.42}, {0.01, 0.008, 0.14}, 0.003)},
           false, 1.5);
    // The reactor ring at the tail: the last part, turned about the ship's long axis.
    // a ring with six vanes, so its spin shows
    std::vector<std::pair<Shape, Transform>> reactor = {ringAt({0, 0.0, 0.66}, 0.075, 0.018)};
    // The vanes stand 60 degrees apart. Read from the right, each blade is twisted by 0.5 radians,
    // moved 0.04 outwards, turned to its place and carried to the ring's centre. It reaches from
    // 0.008 to 0.072 before the twist, which runs into the ring's tube, whose inner edge is at
    // 0.057.
    for (int i = 0; i < 6; ++i) {
        reactor.push_back({box({0.008, 0.032, 0.01}, 0.002),
                           at({0, 0.0, 0.66}) * Transform::rotateZ(kPi * i / 3) * at({0, 0.04, 0}) *
                               Transform::rotateY(0.5)});
    }
    // Ring and vanes form a single part, so one rotation turns them together.
    m.part("reactor", none, 0, reactor, false, 1.5);
    return parts;
}

// The order counts: the layout scales part 1, the pod, and parts 7 to 12, the vanes, by index.
// Insert a part before those and the wrong meshes get stretched; new parts belong at the end.
std::vector<FittingPart> drone() {
    std::vector<FittingPart> parts;
    Maker m{Frame::drone, parts};
    const std::optional<std::string> none;
    // Intensity 0.08 marks hull metal that is tinted towards the weapon's colour, here and on the
    // frame.
    m.part("drone core", none, 0,
           {{body({{0, 0.06, 0.06, 0.05, 2, 0},
                   {0.4, 0.28, 0.2, 0.16, 2.6, 0},
                   {1, 0.2, 0.15, 0.13, 2.6, 0}},
                  -0.9, 0.6, 8, 16, {0.3, 0.6}),
             Transform{}}},
           false, 0.08);
    m.part("drone pod", none, 0,
           {{sphere(6, 12, 1), at({0, -0.28, 0.0}) * Transform::scale({0.16, 0.12, 0.45})}}, false,
           0.05);
    m.part("drone eye", none, 0,
           {{sphere(6, 12, 1), at({0, 0.16, -0.45}) * Transform::scale({0.1, 0.08, 0.16})}}, false,
           1.6);
    m.part("drone fin upper", none, 0,
           {{wing({0, 0.15, 0.3}, {0, 0.5, 0.7}, 0.5, 0.15, 0.05, 0.02, {1, 0, 0}), Transform{}}},
           false, 0.05);
    m.part(
        "drone fin lower", none, 0,
        {{wing({0, -0.15, 0.3}, {0, -0.42, 0.6}, 0.4, 0.12, 0.05, 0.02, {1, 0, 0}), Transform{}}},
        false, 0.05);
    // Level 1 shows as soon as the build has one drone or one level of the mounted weapon.
    m.part("drone thruster", none, 1, {{tube(12, 0.16, 0.1, 0.58, 0.72), Transform{}}}, false, 1.6);
    m.part("drone frame", none, 8, {ringAt({0, 0, 0.1}, 0.5, 0.035)}, false, 0.08);
    const int vaneLevels[3] = {1, 8, 16};
    // Each round adds a left and a right vane, giving the six indices the layout relies on. The
    // roots step back through z = -0.2, 0.05 and 0.3 while the tips draw in through x = 0.75, 0.65
    // and 0.55. The third pair needs level 16, which three drones also reach.
    for (int i = 0; i < 3; ++i) {
        const double z = -0.2 + 0.25 * i;
        m.pair("drone vane " + std::to_string(i + 1), none, vaneLevels[i],
               {{wing({0.3, 0, z}, {0.75 - 0.1 * i, -0.05, z + 0.2}, 0.4, 0.14, 0.04, 0.02),
                 Transform{}}},
               false, 0.05);
    }
    // Lies outside the frame ring, 0.62 against 0.5, and needs four drones or the mounted weapon
    // at level 20.
    m.part("drone halo", none, 20, {ringAt({0, 0, 0.1}, 0.62, 0.025)}, false, 1.6);
    return parts;
}

}  // namespace

// The layout finds models by these names, and their order here is the order in both output files.
std::vector<FittingModel> buildFittings() {
    return {{"gear", gear()}, {"drone", drone()}, {"chassis", chassis()}};
}

// Builds the blob and the JSON in one pass, noting each block's offset just before its data is
// appended; moving an offset line past its loop would make it point at the following block. Model
// names have to differ, since a repeated one would replace the earlier entry in the JSON.
FittingFiles writeFittings(const std::vector<FittingModel>& models) {
    using Json = nlohmann::ordered_json;
    FittingFiles files;
    auto& bin = files.bin;
    auto put = [&bin](std::uint32_t v) {
        // Lowest byte first whatever the machine: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bin.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto putFloat = [&put](double d) {
        const float f = static_cast<float>(d);
        std::uint32_t u;
        // Copies the bits of the float instead of converting its value, so 1.0 is stored as
        // 0x3F800000.
        std::memcpy(&u, &f, 4);
        put(u);
    };
    Json doc = Json::object();
    for (const auto& model : models) {
        Json parts = Json::array();
        for (const auto& p : model.parts) {
            Json j;
            j["name"] = p.name;
            // The key is left out altogether for general hardware, so a reader has to accept its
            // absence.
            if (p.weapon) j["weapon"] = *p.weapon;
            j["level"] = p.level;
            j["position"] = {tidy(p.position.x), tidy(p.position.y), tidy(p.position.z)};
            j["rotation"] = {tidy(p.rotation.x), tidy(p.rotation.y), tidy(p.rotation.z)};
            j["growth"] = {tidy(p.growth.x), tidy(p.growth.y), tidy(p.growth.z)};
            j["diffuse"] = {tidy(p.diffuse[0]), tidy(p.diffuse[1]), tidy(p.diffuse[2])};
            j["emission"] = {tidy(p.emission[0]), tidy(p.emission[1]), tidy(p.emission[2])};
            j["glow"] = p.glow;
            // Written unrounded, because the layout tells materials apart by exact values such as
            // 0.06.
            j["intensity"] = p.intensity;
            j["metal"] = tidy(p.metal);
            j["rough"] = tidy(p.rough);
            // One count serves positions and normals, which have to be equally many.
            j["count"] = p.positions.size();
            // Offsets are in bytes. A part with 100 vertices that starts at 0 has its normals at
            // 1200 and its triangles at 2400. All values take four bytes, so each block starts on
            // a multiple of four.
            j["vertices"] = bin.size();
            for (const auto& v : p.positions) {
                putFloat(v.x);
                putFloat(v.y);
                putFloat(v.z);
            }
            j["normals"] = bin.size();
            for (const auto& v : p.normals) {
                putFloat(v.x);
                putFloat(v.y);
                putFloat(v.z);
            }
            j["triangles"] = bin.size();
            for (auto i : p.indices) put(i);
            // Counts single indices, not triangles: 12 triangles give 36.
            j["indexCount"] = p.indices.size();
            parts.push_back(j);
        }
        doc[model.name] = parts;
    }
    // The ordered JSON type keeps keys in the order they were added, so the same models give the
    // same text each time.
    const std::string text = doc.dump();
    files.json.assign(text.begin(), text.end());
    files.json.push_back('\n');
    return files;
}

}  // namespace skerryvale::assetgen
