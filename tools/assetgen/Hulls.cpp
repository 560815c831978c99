/*
 * Models ten ships out of lofted bodies, boxes, spheres, tubes and tori, one function per ship,
 * and returns them as a list from buildHulls. A ship function first gets its material numbers,
 * then fills PartBuilders with shapes, giving a material, a crease value and a placement, and
 * appends the finished parts to the model as nodes. Pair and addMirrored derive one side from the
 * other, so paired parts are mostly given for positive x. The ships share their axes: the nose
 * points to -z, +y is up and x = 0 is the centre plane.
 */
#include "assetgen/Hulls.h"

#include <cmath>
#include <string>

#include "assetgen/HullKit.h"

namespace skerryvale::assetgen {

namespace {

Transform at(Vec3 p) {
    return Transform::translate(p);
}

// The player's ship and the small enemy fighter: a dart with swept wings, twin engines and
// canted tail fins.
Model fighter() {
    Model m;
    const Palette c =
        paint(m, "fighter", 0xD8DEE6, 0x8C97A6, 0x2A313C, 0x41D7FF, 3.2, "fighter reactor");
    const int stripe =
        m.material({"fighter stripe", linear(0x2E8BFF), 0.4, 0.3, {0, 0, 0}, 1, false});

    PartBuilder nose("nose");
    nose.add(body({{0, 0.03, 0.03, 0.03, 2, 0.0},
                   {0.5, 0.11, 0.09, 0.07, 2.2, 0.01},
                   {1, 0.16, 0.13, 0.09, 2.4, 0.02}},
                  -1.0, -0.45, 5, 14, {0.62}),
             c.plate, 38);
    // A unit sphere is squashed first and then moved, which puts the canopy between z = -0.68 and
    // -0.28, across the joint of nose and fuselage.
    nose.add(sphere(6, 12, 1), c.glass, 60,
             at({0, 0.1, -0.48}) * Transform::scale({0.075, 0.07, 0.2}));
    nose.add(tube(6, 0.018, 0.018, -1.12, -0.85), c.trim, 40, at({0, -0.05, 0}));
    // a dark radome over the nose tip
    nose.add(body({{0, 0.031, 0.031, 0.031, 2, 0.0}, {1, 0.066, 0.056, 0.045, 2.2, 0.005}}, -1.005,
                  -0.86, 2, 14, {}, 0, true, false),
             c.trim, 38);

    PartBuilder core("fuselage");
    // The first station repeats the nose's last one at the same z = -0.45 and with the same 14
    // points around, so the two skins meet. Change both together.
    core.add(body({{0, 0.16, 0.13, 0.09, 2.4, 0.02},
                   {0.4, 0.2, 0.14, 0.1, 2.6, 0.02},
                   {1, 0.15, 0.1, 0.09, 2.8, 0.0}},
                  -0.45, 0.55, 6, 14, {0.3, 0.7}, 0, false, false),
             c.plate, 38);
    core.add(box({0.035, 0.03, 0.42}, 0.01), stripe, 35, at({0, 0.135, 0.05}));
    core.add(box({0.11, 0.04, 0.08}, 0.01), c.trim, 35, at({0, -0.1, -0.1}));
    // dorsal spine behind the canopy, and the intakes that feed the engines
    core.add(body({{0, 0.02, 0.02, 0.02, 2, 0},
                   {0.3, 0.06, 0.05, 0.03, 3, 0},
                   {1, 0.05, 0.03, 0.03, 3, 0}},
                  -0.3, 0.5, 4, 8, {}, 0, true, false),
             c.panel, 40, at({0, 0.12, 0}));
    for (double side : {-1.0, 1.0}) {
        core.add(box({0.035, 0.045, 0.16}, 0.015), c.trim, 35, at({side * 0.175, -0.01, -0.12}));
        // The glow plate spans z = -0.29 to -0.28 and so lies against the front face of the intake
        // box, whose centre -0.12 less its half length 0.16 gives -0.28.
        core.add(box({0.02, 0.03, 0.005}), c.glow, 35, at({side * 0.18, -0.01, -0.285}));
    }

    // Both sides run through the same numbers; on the second pass the shapes are mirrored instead
    // of being given negative x, so the sides cannot drift apart.
    for (int side = 0; side < 2; ++side) {
        const bool mir = side == 1;
        PartBuilder w(mir ? "wing right" : "wing left");
        auto put = [&](const Shape& s, int mat, double crease, Transform t = Transform{}) {
            if (mir)
                w.addMirrored(s, mat, crease, t);
            else
                w.add(s, mat, crease, t);
        };
        put(wing({0.14, -0.01, 0.05}, {0.86, -0.05, 0.5}, 0.85, 0.22, 0.07, 0.025), c.plate, 30);
        put(wing({0.45, 0.015, 0.33}, {0.8, 0.0, 0.5}, 0.2, 0.1, 0.02, 0.012), c.panel, 30);
        // a blue stripe along the swept leading edge and a dark root fairing
        {
            // The ends of the stripe are given and its pose is derived: d = (0.58, -0.04, 0.64)
            // has length 0.865 and a yaw of about 0.736.
            const Vec3 a{0.2, 0.022, -0.28}, b{0.78, -0.018, 0.36};
            const Vec3 d = b - a;
            const double yaw = std::atan2(d.x, d.z);
            // box takes half sizes, hence length(d) / 2 about the midpoint. Read from the right:
            // the box, long in z, is pitched to the slope of d, then yawed to its heading, then
            // moved. Yaw before pitch would tilt it about the wrong axis.
            put(box({0.012, 0.006, length(d) / 2}), stripe, 35,
                at((a + b) * 0.5) * Transform::rotateY(yaw) *
                    Transform::rotateX(-std::atan2(d.y, length(Vec3{d.x, 0, d.z}))));
        }
        put(wing({0.14, 0.0, 0.1}, {0.3, -0.01, 0.2}, 0.6, 0.4, 0.085, 0.06), c.trim, 30);
        put(box({0.018, 0.012, 0.12}), c.glow, 35, at({0.84, -0.045, 0.44}));
        put(tube(6, 0.014, 0.014, 0.2, 0.62), c.trim, 40, at({0.86, -0.05, 0}));
        w.finish();
        m.nodes.push_back(w.finish());

        PartBuilder e(mir ? "engine right" : "engine left");
        engine(e, c, {0.21, -0.02, 0.12}, 0.7, 0.095, mir);
        m.nodes.push_back(e.finish());

        PartBuilder f(mir ? "fin right" : "fin left");
        // Built upright at the origin; the thickness axis is x because y runs along the fin's
        // span.
        const Shape fin =
            wing({0.0, 0.0, 0.0}, {0.0, 0.34, 0.2}, 0.38, 0.14, 0.035, 0.015, {1, 0, 0});
        // A negative angle about z leans the top toward +x: the tip, 0.34 high, ends up about
        // 0.117 further out before the move to the hull.
        const Transform place = at({0.2, 0.07, 0.52}) * Transform::rotateZ(-0.35);
        if (mir)
            f.addMirrored(fin, c.plate, 30, place);
        else
            f.add(fin, c.plate, 30, place);
        // The light is placed in the fin's own frame first and then goes through place, so it
        // leans with the fin.
        if (mir)
            f.addMirrored(box({0.012, 0.05, 0.012}), c.glow, 35, place * at({0, 0.3, 0.18}));
        else
            f.add(box({0.012, 0.05, 0.012}), c.glow, 35, place * at({0, 0.3, 0.18}));
        m.nodes.push_back(f.finish());
    }
    // Inserted at the front in reverse, so the nodes come out as nose, fuselage, then the left and
    // the right sets of wing, engine and fin.
    m.nodes.insert(m.nodes.begin(), core.finish());
    m.nodes.insert(m.nodes.begin(), nose.finish());
    return m;
}

// Adds shape to a left part and its mirror image to the matching right part.
struct Pair {
    // The halves are open to callers, since engine fills one PartBuilder at a time and cannot go
    // through add.
    PartBuilder left, right;
    Pair(const std::string& name) : left(name + " left"), right(name + " right") {}
    void add(const Shape& s, int mat, double crease, const Transform& t = Transform{}) {
        left.add(s, mat, crease, t);
        right.addMirrored(s, mat, crease, t);
    }
    // Call it after the last add: what is added later does not reach the nodes already stored in
    // the model.
    void into(Model& m) {
        m.nodes.push_back(left.finish());
        m.nodes.push_back(right.finish());
    }
};

// A gun turret: a flattened dome on a collar with twin barrels pointing forward.
void turret(PartBuilder& part, const Palette& c, Vec3 p, double r) {
    // Tubes are made along z, so the collar is stood upright by a quarter turn that takes +z to
    // +y.
    part.add(tube(10, r * 1.1, r * 1.1, -r * 0.25, r * 0.25), c.trim, 40,
             at(p) * Transform::rotateX(-kPi / 2));
    part.add(sphere(4, 8, r), c.panel, 50,
             at(p + Vec3{0, r * 0.2, 0}) * Transform::scale({1, 0.55, 1}));
    // The barrels reach 2.4 r toward -z whatever part the turret belongs to, since turret takes no
    // angle. At r = 0.06 that is 0.144.
    for (double side : {-0.35, 0.35}) {
        part.add(tube(6, r * 0.16, r * 0.13, -r * 2.4, -r * 0.3), c.trim, 40,
                 at(p + Vec3{side * r, r * 0.35, 0}));
    }
    part.add(sphere(3, 6, r * 0.16), c.glow, 60, at(p + Vec3{0, r * 0.62, -r * 0.35}));
}

// A flat ray: a broad wing body, forward horn lobes, a whip tail and two glowing eyes.
Model manta() {
    Model m;
    const Palette c = paint(m, "manta", 0x3A2F6B, 0x5B4A9E, 0x17142A, 0xC45CFF, 4.0);
    PartBuilder core("body");
    core.add(body({{0, 0.08, 0.05, 0.04, 2, 0},
                   {0.3, 0.26, 0.11, 0.07, 2.3, 0.01},
                   {0.65, 0.2, 0.09, 0.06, 2.3, 0.0},
                   {1, 0.05, 0.03, 0.03, 2, 0}},
                  -0.7, 0.55, 7, 12, {0.35, 0.6}),
             c.plate, 40);
    core.add(box({0.025, 0.02, 0.3}), c.glow, 40, at({0, 0.1, -0.15}));
    core.add(sphere(5, 10, 1), c.glass, 60,
             at({0, 0.1, -0.42}) * Transform::scale({0.09, 0.05, 0.12}));
    m.nodes.push_back(core.finish());

    Pair wings("wing");
    // one broad wing from root to tip: the chord shrinks, the tip sweeps back and curls down
    {
        std::vector<Section> span;
        for (int i = 0; i <= 8; ++i) {
            // Squaring t lets the sweep and the droop start slowly: half way out the centre has
            // gone back by 0.1375 and down by 0.04, a quarter of the full 0.55 and 0.16.
            const double t = i / 8.0;
            Section sec;
            sec.centre = {0.17 + 0.82 * t, -0.16 * t * t, -0.1 + 0.55 * t * t};
            sec.u = {0, 0, 1};
            sec.v = {0, 1, 0};
            // The added 0.06 and 0.012 are what is left at the tip, so the last section does not
            // shrink to nothing; at the root the chord is 0.92.
            sec.outline = blade(10, 0.06 + 0.86 * (1 - std::pow(t, 1.4)), 0.012 + 0.1 * (1 - t));
            span.push_back(std::move(sec));
        }
        wings.add(loft(span), c.plate, 32);
        // a lighter inner panel along the root
        std::vector<Section> inner;
        for (int i = 0; i <= 2; ++i) {
            // Covers the inner 45 percent of the span with the same curve factors as the wing, so
            // the panel follows its surface. The offsets of 0.004 here and in the placement add up
            // to 0.008 of height.
            const double t = i / 2.0 * 0.45;
            Section sec;
            sec.centre = {0.2 + 0.82 * t, 0.004 - 0.16 * t * t, 0.05 + 0.55 * t * t};
            sec.u = {0, 0, 1};
            sec.v = {0, 1, 0};
            sec.outline = blade(8, 0.3 * (1 - t), 0.02 + 0.1 * (1 - t));
            inner.push_back(std::move(sec));
        }
        wings.add(loft(inner), c.panel, 32, at({0, 0.004, 0}));
    }
    wings.add(
        ribbon({{0.22, 0.055, -0.42}, {0.55, 0.02, -0.12}, {0.8, -0.06, 0.12}, {0.95, -0.12, 0.36}},
               {0.035, 0.03, 0.02}, {0.018, 0.014, 0.01}, {0, 1, 0}, 6),
        c.glow, 40);
    wings.into(m);

    Pair horns("horn");
    // The root at x = 0.12, z = -0.5 lies inside the body, whose half width is about 0.18 there,
    // so the joint is hidden.
    horns.add(
        ribbon({{0.12, 0.0, -0.5}, {0.2, 0.0, -0.72}, {0.19, -0.01, -0.9}, {0.13, -0.02, -1.0}},
               {0.13, 0.11, 0.08}, {0.06, 0.05, 0.035}, {0, 1, 0}, 8),
        c.panel, 40);
    horns.add(sphere(4, 8, 0.035), c.glow, 60, at({0.13, 0.03, -0.58}));
    horns.into(m);

    PartBuilder tail("tail");
    tail.add(ribbon({{0, 0.0, 0.5}, {0, 0.01, 0.7}, {0.03, 0.02, 0.88}, {0.08, 0.03, 1.02}},
                    {0.06, 0.04, 0.03}, {0.05, 0.04, 0.025}, {0, 1, 0}, 6),
             c.trim, 40);
    tail.add(box({0.012, 0.012, 0.06}), c.glow, 40, at({0.02, 0.03, 0.74}));
    m.nodes.push_back(tail.finish());
    return m;
}

// An armoured beetle: two domed wing cases over a glowing seam, a shield plate behind the head,
// mandibles and stubby legs.
Model beetle() {
    Model m;
    const Palette c = paint(m, "beetle", 0x1F6B4E, 0x2E8C66, 0x3A2A14, 0x7DFF6A, 3.5);
    const int bronze =
        m.material({"beetle bronze", linear(0xB0813A), 0.9, 0.32, {0, 0, 0}, 1, false});
    Pair cases("wing case");
    // each case domes up from the seam on the centre line and rolls over to the outer edge
    Shape shell = body({{0, 0.2, 0.14, 0.02, 2.2, 0.0},
                        {0.22, 0.36, 0.3, 0.04, 2.3, 0.0},
                        {0.7, 0.34, 0.28, 0.04, 2.3, 0.0},
                        {0.9, 0.25, 0.2, 0.035, 2.2, 0.0},
                        {1, 0.08, 0.07, 0.02, 2.0, 0.0}},
                       -0.34, 0.92, 8, 12, {0.2, 0.45, 0.7}, 0.1, false, true);
    // Squeezes the half of the case nearest the centre plane to a quarter of its width. At the
    // widest station the inner edge would lie at 0.1 - 0.36 = -0.26 and is moved to 0.1 - 0.09 =
    // 0.01, so a case does not cross the centre plane and cut into its mirror image. It has to
    // happen before the shape is added.
    for (auto& p : shell.points) {
        if (p.x < 0.1) p.x = 0.1 + (p.x - 0.1) * 0.25;
    }
    cases.add(shell, c.plate, 42);
    cases.add(box({0.014, 0.012, 0.45}), bronze, 40, at({0.26, 0.29, 0.22}));
    cases.into(m);

    PartBuilder core("thorax");
    core.add(body({{0, 0.2, 0.14, 0.08, 2.4, 0},
                   {0.5, 0.46, 0.2, 0.1, 3.0, 0},
                   {1, 0.4, 0.18, 0.1, 3.0, 0}},
                  -0.62, -0.28, 3, 12, {0.5}, 0, false, false),
             c.panel, 42);
    // A glowing strip 0.024 wide along the narrow gap the wing cases leave, from z = -0.22 to
    // 0.78.
    core.add(box({0.012, 0.03, 0.5}), c.glow, 40, at({0, 0.2, 0.28}));
    core.add(body({{0, 0.06, 0.06, 0.06, 2, 0},
                   {0.5, 0.2, 0.12, 0.1, 2.5, 0},
                   {1, 0.16, 0.1, 0.1, 2.5, 0}},
                  0.0, 0.85, 3, 10, {}, 0, false, true),
             c.trim, 40, at({0, -0.02, 0}));
    m.nodes.push_back(core.finish());

    PartBuilder head("head");
    head.add(body({{0, 0.05, 0.05, 0.04, 2, 0},
                   {0.6, 0.17, 0.1, 0.07, 2.4, 0},
                   {1, 0.18, 0.1, 0.07, 2.4, 0}},
                  -0.84, -0.6, 3, 10),
             c.trim, 40);
    // Both eyes go into the same part, so add and addMirrored are called by hand in place of a
    // Pair.
    head.add(sphere(4, 8, 0.045), c.glow, 60, at({0.1, 0.06, -0.74}));
    head.addMirrored(sphere(4, 8, 0.045), c.glow, 60, at({0.1, 0.06, -0.74}));
    m.nodes.push_back(head.finish());

    Pair jaws("mandible");
    // The path swings out to x = 0.2 and back to 0.1, so the points of the two jaws turn toward
    // each other.
    jaws.add(ribbon({{0.1, 0, -0.72}, {0.2, 0, -0.86}, {0.2, 0, -0.98}, {0.1, 0, -1.06}},
                    {0.09, 0.07, 0.05}, {0.05, 0.04, 0.03}, {0, 1, 0}, 8),
             bronze, 40);
    jaws.into(m);

    Pair legs("legs");
    for (int i = 0; i < 3; ++i) {
        // The legs start at z = -0.45, -0.07 and 0.31. The terms in i turn them step by step: the
        // knee lies 0.05 ahead of the first root and 0.11 behind the third.
        const double z = -0.45 + 0.38 * i;
        legs.add(ribbon({{0.3, -0.02, z},
                         {0.55, -0.06, z - 0.05 + 0.08 * i},
                         {0.66, -0.1, z + 0.05 + 0.06 * i}},
                        {0.07, 0.05}, {0.05, 0.04}, {0, 1, 0}, 6),
                 c.trim, 40);
    }
    legs.into(m);
    return m;
}

// A broad carrier: a slab hull with a flight deck, a glowing hangar mouth, side sponsons, an
// offset bridge tower and a bank of engines.
Model carrier() {
    Model m;
    const Palette c = paint(m, "carrier", 0x6F7682, 0x8A929E, 0x2B2F36, 0xFF8A2A, 4.0);
    const int deck = m.material({"carrier deck", linear(0x3C424B), 0.4, 0.6, {0, 0, 0}, 1, false});
    PartBuilder hull("hull");
    hull.add(body({{0, 0.3, 0.1, 0.08, 5, 0},
                   {0.15, 0.55, 0.16, 0.12, 6, 0},
                   {0.8, 0.6, 0.17, 0.13, 6, 0},
                   {1, 0.5, 0.14, 0.11, 6, 0}},
                  -0.85, 0.72, 4, 12, {0.3, 0.55, 0.8}, 0, false, false),
             c.plate, 35);
    // Reaches y = 0.19, which is where the row of lights below is centred, so the lights are half
    // sunk in the deck.
    hull.add(box({0.42, 0.02, 0.62}, 0.01), deck, 35, at({0, 0.17, 0.0}));
    for (int i = 0; i < 6; ++i) {
        hull.add(box({0.01, 0.005, 0.05}), c.glow, 35, at({0, 0.19, -0.5 + 0.2 * i}));
    }
    // The mouth starts at z = -0.90 and the larger frame at -0.87, so the frame shows as a rim
    // around the glow.
    hull.add(box({0.22, 0.06, 0.04}, 0.01), c.glow, 35, at({0, 0.0, -0.86}));
    hull.add(box({0.26, 0.09, 0.03}, 0.01), c.trim, 35, at({0, 0.0, -0.84}));
    m.nodes.push_back(hull.finish());

    Pair sponson("sponson");
    sponson.add(body({{0, 0.05, 0.05, 0.05, 2.6, 0},
                      {0.2, 0.14, 0.12, 0.1, 3, 0},
                      {1, 0.13, 0.1, 0.09, 3, 0}},
                     -0.6, 0.6, 4, 10, {0.4, 0.7}, 0.72),
                c.panel, 38);
    // The struts run from x = 0.5, inside the hull, to 0.66, inside the sponson, so both ends are
    // buried.
    sponson.add(wing({0.5, 0.0, -0.05}, {0.66, 0.0, 0.0}, 0.7, 0.55, 0.07, 0.06, {0, 1, 0}, 1),
                c.trim, 30);
    sponson.add(wing({0.5, 0.0, 0.5}, {0.66, 0.0, 0.5}, 0.2, 0.16, 0.05, 0.04, {0, 1, 0}, 1),
                c.trim, 30);
    sponson.add(box({0.015, 0.02, 0.3}), c.glow, 35, at({0.86, 0.0, 0.0}));
    sponson.into(m);

    PartBuilder bridge("bridge");
    bridge.add(box({0.1, 0.12, 0.18}, 0.03), c.panel, 35, at({0.28, 0.3, 0.28}));
    bridge.add(box({0.08, 0.025, 0.06}, 0.01), c.glass, 35, at({0.28, 0.38, 0.12}));
    // Stood upright as in turret, the mast rises from y = 0.42, the roof of the tower, to 0.67.
    bridge.add(tube(6, 0.012, 0.004, 0.0, 0.25), c.trim, 40,
               at({0.3, 0.42, 0.35}) * Transform::rotateX(-kPi / 2));
    m.nodes.push_back(bridge.finish());

    PartBuilder engines("engines");
    // Puts the engines at x = -0.36, -0.12, 0.12 and 0.36 in one part. They start at z = 0.6,
    // inside the hull that ends at 0.72.
    for (int i = 0; i < 4; ++i) engine(engines, c, {-0.36 + 0.24 * i, 0, 0.6}, 0.3, 0.09);
    // deck-edge landing lights
    for (int i = 0; i < 5; ++i) {
        for (double side : {-1.0, 1.0}) {
            engines.add(box({0.012, 0.008, 0.012}, 0), c.glow, 35,
                        at({side * 0.44, 0.185, -0.5 + 0.25 * i}));
        }
    }
    m.nodes.push_back(engines.finish());
    return m;
}

// A hooked reaper: a narrow spine with a skull-like prow and two great scythe blades curving
// forward around it.
Model reaper() {
    Model m;
    const Palette c = paint(m, "reaper", 0x7A1C30, 0x9A2A3E, 0x1C1418, 0xFF2F3F, 4.5);
    PartBuilder spine("spine");
    spine.add(body({{0, 0.04, 0.04, 0.04, 2, 0},
                    {0.2, 0.16, 0.12, 0.08, 2.6, 0},
                    {0.45, 0.12, 0.09, 0.07, 2.6, 0},
                    {1, 0.07, 0.05, 0.05, 2.2, 0}},
                   -0.75, 0.95, 7, 12, {0.3, 0.55, 0.75}, 0, true, true),
              c.plate, 40);
    spine.add(sphere(4, 8, 0.035), c.glow, 60, at({0.06, 0.08, -0.55}));
    spine.addMirrored(sphere(4, 8, 0.035), c.glow, 60, at({0.06, 0.08, -0.55}));
    spine.add(box({0.015, 0.02, 0.35}), c.glow, 40, at({0, 0.08, 0.35}));
    m.nodes.push_back(spine.finish());

    // The blade first goes out and back to z = 0.2, then turns forward, past its own root, to z =
    // -0.76.
    Pair blades("scythe");
    // from the shoulder out and back, then round into a hook whose point reaches forward
    const auto path = smoothPath({{0.1, 0.0, -0.22},
                                  {0.34, 0.015, -0.02},
                                  {0.56, 0.0, 0.2},
                                  {0.7, -0.01, 0.02},
                                  {0.68, -0.02, -0.3},
                                  {0.56, -0.025, -0.58},
                                  {0.38, -0.03, -0.76}},
                                 3);
    // Sizes are computed per path point, 19 of them. The width is 0.08 at the ends and peaks at
    // 0.25 about 40 percent along, since the power of 0.75 pulls the crest toward the root; the
    // thickness falls from 0.07 to 0.0245.
    std::vector<double> w, t;
    for (size_t i = 0; i < path.size(); ++i) {
        const double k = static_cast<double>(i) / (path.size() - 1);
        w.push_back(0.08 + 0.17 * std::sin(kPi * std::pow(k, 0.75)));
        t.push_back(0.07 * (1 - 0.65 * k));
    }
    blades.add(ribbon(path, w, t, {0, 1, 0}, 8), c.plate, 35);
    // Takes 15 of the 19 points, leaving out two at both ends so the glow stops short of the root
    // and the tip; the next line lifts them by 0.03.
    std::vector<Vec3> edge(path.begin() + 2, path.end() - 2);
    for (auto& p : edge) p = p + Vec3{0, 0.03, 0};
    blades.add(ribbon(edge, {0.025}, {0.04}, {0, 1, 0}, 4), c.glow, 40);
    blades.add(box({0.09, 0.06, 0.12}, 0.03), c.trim, 35,
               at({0.14, 0.0, -0.2}) * Transform::rotateY(0.5));
    blades.into(m);

    Pair vanes("vane");
    vanes.add(wing({0.05, 0.0, 0.78}, {0.28, 0.1, 1.0}, 0.25, 0.08, 0.03, 0.015, {0, 1, 0}, 1, 8),
              c.plate, 30);
    vanes.into(m);
    return m;
}

// A thin wraith: a needle body trailing long ghostly vanes.
Model wraith() {
    Model m;
    const Palette c = paint(m, "wraith", 0xBFD6E6, 0x8FB0C8, 0x26303C, 0x6FF2FF, 4.0);
    PartBuilder needle("needle");
    needle.add(body({{0, 0.015, 0.015, 0.015, 2, 0},
                     {0.35, 0.07, 0.06, 0.05, 2.2, 0},
                     {0.7, 0.05, 0.045, 0.04, 2.2, 0},
                     {1, 0.02, 0.02, 0.02, 2, 0}},
                    -1.05, 0.7, 7, 10, {0.42, 0.6}, 0, true, true),
               c.plate, 40);
    needle.add(sphere(4, 8, 1), c.glow, 60,
               at({0, 0.03, -0.35}) * Transform::scale({0.03, 0.03, 0.09}));
    // a glowing heart amidships, ringed, and a wisp at the tail
    needle.add(sphere(6, 10, 0.055), c.glow, 60, at({0, 0.02, 0.12}));
    // A torus without a turn goes round the z axis, like the coils on the reaver's lance; the
    // quarter turn lays it flat. With radii 0.075 and 0.012 it leaves 0.008 free around the heart
    // of 0.055.
    needle.add(torus(12, 4, 0.075, 0.012), c.panel, 45,
               at({0, 0.02, 0.12}) * Transform::rotateX(kPi / 2));
    needle.add(tube(6, 0.018, 0.0, 0.7, 0.95), c.glow, 40);
    m.nodes.push_back(needle.finish());

    Pair vanes("vane");
    // Four sections for five points, the fifth being the tip, where the small glowing sphere
    // further down is placed too.
    vanes.add(ribbon({{0.04, 0, -0.3},
                      {0.22, 0.02, -0.05},
                      {0.42, 0.02, 0.35},
                      {0.55, 0.0, 0.8},
                      {0.6, -0.02, 1.0}},
                     {0.12, 0.1, 0.07, 0.04}, {0.02, 0.016, 0.012, 0.008}, {0, 1, 0}, 8),
              c.panel, 35);
    vanes.add(
        ribbon({{0.05, 0.005, -0.25}, {0.22, 0.025, 0.0}, {0.4, 0.025, 0.38}, {0.5, 0.01, 0.75}},
               {0.025, 0.02, 0.015}, {0.024, 0.02, 0.016}, {0, 1, 0}, 4),
        c.glow, 40);
    vanes.add(
        ribbon({{0.03, -0.01, 0.1}, {0.12, -0.04, 0.45}, {0.2, -0.06, 0.9}, {0.22, -0.07, 1.05}},
               {0.08, 0.05, 0.03}, {0.016, 0.012, 0.008}, {0, 1, 0}, 8),
        c.plate, 35);
    vanes.add(sphere(4, 6, 0.022), c.glow, 60, at({0.6, -0.02, 1.0}));
    vanes.into(m);

    Pair barbs("barb");
    for (int i = 0; i < 3; ++i) {
        const double z = -0.6 + 0.22 * i;
        barbs.add(ribbon({{0.03, 0, z}, {0.1, 0.0, z + 0.06}, {0.16, -0.01, z + 0.16}},
                         {0.04, 0.025}, {0.012, 0.008}, {0, 1, 0}, 4),
                  c.panel, 35);
    }
    barbs.into(m);
    PartBuilder crest("crest");
    // Lies in the centre plane, so it needs no mirror image; x is the thickness axis because the
    // span climbs in y.
    crest.add(wing({0, 0.03, 0.2}, {0, 0.2, 0.55}, 0.35, 0.06, 0.02, 0.008, {1, 0, 0}, 1, 8),
              c.panel, 30);
    crest.add(box({0.006, 0.05, 0.02}), c.glow, 35, at({0, 0.16, 0.47}));
    m.nodes.push_back(crest.finish());
    return m;
}

// A heavy bulwark: a squared armoured hull behind a layered shield wall, armour pods on its
// flanks and two big engines.
Model bulwark() {
    Model m;
    const Palette c = paint(m, "bulwark", 0xC9A13A, 0x6B6F76, 0x2A2C30, 0xFFB43A, 3.8);
    const int stripe =
        m.material({"bulwark hazard", linear(0x1C1C1E), 0.3, 0.5, {0, 0, 0}, 1, false});
    PartBuilder hull("hull");
    hull.add(
        body({{0, 0.4, 0.25, 0.2, 4, 0}, {0.3, 0.55, 0.32, 0.24, 5, 0}, {1, 0.45, 0.26, 0.2, 5, 0}},
             -0.45, 0.7, 4, 12, {0.25, 0.5, 0.75}, 0, false, false),
        c.panel, 35);
    hull.add(box({0.2, 0.06, 0.3}, 0.03), c.plate, 35, at({0, 0.33, 0.15}));
    hull.add(box({0.1, 0.02, 0.04}), c.glass, 35, at({0, 0.4, -0.1}));
    for (int i = 0; i < 3; ++i)
        hull.add(box({0.3, 0.012, 0.02}), c.glow, 35,
                 at({0, 0.0, 0.05 + 0.2 * i}) * at({0, 0.3, 0}));
    m.nodes.push_back(hull.finish());

    // shield wall: three stacked, curved plates across the bow
    for (int layer = 0; layer < 3; ++layer) {
        PartBuilder plate(layer == 0   ? "shield outer"
                          : layer == 1 ? "shield middle"
                                       : "shield inner");
        // From layer to layer the radius, the centre and the half angle all shrink. The bow points
        // come to z = -0.60, -0.58 and -0.56, so the plates sit 0.02 apart in depth, and the half
        // angles of 0.72, 0.68 and 0.64 let the outer plate reach past the others at the sides.
        const double r = 0.95 - 0.08 * layer;
        // With +y as up, the second list is the height of the plate, 0.32 at the outer one, and
        // the first its depth. The end is blunt, so all nine arc points get a section.
        plate.add(ribbon(arc({0, 0, 0.35 - 0.06 * layer}, r, kPi / 2 - 0.72 + 0.04 * layer,
                             kPi / 2 + 0.72 - 0.04 * layer, 8, 0),
                         {0.2}, {0.32 - 0.05 * layer}, {0, 1, 0}, 8, false),
                  layer == 0 ? c.plate : c.panel, 35, at({0, 0.02 * layer, 0}));
        if (layer == 0) {
            plate.add(ribbon(arc({0, 0.17, 0.35}, r + 0.02, kPi / 2 - 0.55, kPi / 2 + 0.55, 8, 0),
                             {0.05}, {0.02}, {0, 1, 0}, 4, false),
                      stripe, 35);
            plate.add(sphere(4, 8, 0.035), c.glow, 60, at({0.25, 0.1, -0.55}));
            plate.addMirrored(sphere(4, 8, 0.035), c.glow, 60, at({0.25, 0.1, -0.55}));
        }
        m.nodes.push_back(plate.finish());
    }

    Pair pods("armour pod");
    pods.add(box({0.14, 0.16, 0.4}, 0.05), c.plate, 35, at({0.64, -0.02, 0.2}));
    pods.add(box({0.02, 0.02, 0.3}), c.glow, 35, at({0.79, 0.05, 0.2}));
    pods.into(m);

    Pair engines("engine");
    // engine writes straight into the halves. The right one gets the same front and the flag;
    // without the flag both engines would sit at x = 0.25.
    engine(engines.left, c, {0.25, 0.0, 0.55}, 0.4, 0.17);
    engine(engines.right, c, {0.25, 0.0, 0.55}, 0.4, 0.17, true);
    engines.into(m);
    return m;
}

// The crown: a boss ring of armoured segments around a glowing core, every segment raising a
// tine with a gem.
Model crown() {
    Model m;
    const Palette c = paint(m, "crown", 0xD4A53C, 0x7A4FB0, 0x2A1B3D, 0xFF5CF0, 5.0);
    const int gem =
        m.material({"crown gem", linear(0x6AF0FF), 0.1, 0.1, linear(0x6AF0FF), 6.0, false});
    PartBuilder core("core");
    core.add(sphere(8, 16, 0.34), c.panel, 50, Transform::scale({1, 0.7, 1}));
    core.add(sphere(6, 12, 0.2), c.glow, 60, at({0, 0.18, 0}));
    core.add(torus(24, 5, 0.4, 0.04), c.trim, 45, Transform::rotateX(kPi / 2));
    // spokes out to the ring
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * kPi * i / 5 + 0.3;
        // -sin matches the angle direction of arc, so spokes and segments share one convention.
        // The spokes run from radius 0.3, inside the core, to 0.6.
        const Vec3 d{std::cos(a), 0, -std::sin(a)};
        core.add(
            ribbon({d * 0.3, d * 0.45, d * 0.6}, {0.07, 0.06}, {0.05, 0.04}, {0, 1, 0}, 6, false),
            c.trim, 40);
    }
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8 + kPi / 8;
        // The offset comes first and the turn second, so the lights spread around the core; the
        // other order would put all eight in the same spot.
        core.add(box({0.02, 0.02, 0.13}), c.glow, 35, Transform::rotateY(a) * at({0, 0.12, 0.28}));
    }
    m.nodes.push_back(core.finish());

    const int segments = 10;
    for (int i = 0; i < segments; ++i) {
        // A segment spans 36 degrees. Taking 0.03 off at either end of its arc leaves a gap of
        // 0.06 radians, about 0.04 at radius 0.68, between neighbours.
        const double a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const double mid = (a0 + a1) / 2;
        PartBuilder seg("segment " + std::to_string(i + 1));
        seg.add(ribbon(arc({0, 0, 0}, 0.68, a0 + 0.03, a1 - 0.03, 6, 0), {0.24}, {0.16}, {0, 1, 0},
                       10, false),
                c.plate, 38);
        seg.add(ribbon(arc({0, 0.07, 0}, 0.6, a0 + 0.06, a1 - 0.06, 4, 0), {0.05}, {0.04},
                       {0, 1, 0}, 4, false),
                c.glow, 40);
        // the tine: a blade rising outward from the segment, a gem at its root
        const Vec3 dir{std::cos(mid), 0, -std::sin(mid)};
        const Vec3 base = dir * 0.72;
        // Long and short tines alternate, with tips at radius 1.04 and 0.92.
        const double reach = (i % 2 == 0) ? 0.32 : 0.2;
        seg.add(ribbon({base, base + dir * (reach * 0.5) + Vec3{0, 0.08, 0},
                        base + dir * reach + Vec3{0, 0.14, 0}},
                       {0.13, 0.08}, {0.07, 0.05}, {0, 1, 0}, 8),
                c.plate, 40);
        seg.add(sphere(4, 8, 0.05), gem, 60, at(base + Vec3{0, 0.09, 0}));
        // armour studs along the segment and, on every other one, a turret
        for (double k : {0.25, 0.75}) {
            const double a = a0 + (a1 - a0) * k;
            const Vec3 d{std::cos(a), 0, -std::sin(a)};
            // rotateY(a) takes +x to d, so the stud's x side faces outward.
            seg.add(box({0.035, 0.025, 0.05}, 0.01), c.trim, 40,
                    at(d * 0.8 + Vec3{0, 0.04, 0}) * Transform::rotateY(a));
        }
        if (i % 2 == 1) turret(seg, c, dir * 0.62 + Vec3{0, 0.1, 0}, 0.055);
        m.nodes.push_back(seg.finish());
        (void)mid;
    }
    return m;
}

// The reaver: a long dreadnought carrying the ion lance, an emitter barrel wound with glowing
// coils, on a heavy hull flanked by outriggers.
Model reaver() {
    Model m;
    const Palette c = paint(m, "reaver", 0x3B3F4A, 0x5A2233, 0x17181C, 0xFF3A8C, 5.0);
    const int coil =
        m.material({"reaver lance coil", linear(0xFF6AB4), 0.2, 0.2, linear(0xFF4FA8), 7.0, false});
    PartBuilder hull("hull");
    hull.add(body({{0, 0.12, 0.1, 0.08, 3, 0},
                   {0.2, 0.3, 0.18, 0.14, 3.5, 0},
                   {0.7, 0.34, 0.2, 0.15, 3.5, 0},
                   {1, 0.24, 0.15, 0.12, 3, 0}},
                  -0.45, 0.85, 8, 16, {0.15, 0.32, 0.5, 0.68, 0.85}, 0, false, false),
             c.plate, 36);
    hull.add(wing({0, 0.12, 0.1}, {0, 0.36, 0.5}, 0.8, 0.25, 0.06, 0.03, {1, 0, 0}, 1, 10), c.panel,
             30);
    hull.add(box({0.016, 0.02, 0.4}), c.glow, 35, at({0.1, 0.2, 0.25}));
    hull.addMirrored(box({0.016, 0.02, 0.4}), c.glow, 35, at({0.1, 0.2, 0.25}));
    hull.add(box({0.07, 0.03, 0.08}, 0.01), c.glass, 35, at({0, 0.2, -0.15}));
    m.nodes.push_back(hull.finish());

    for (int i = 0; i < 4; ++i) {
        PartBuilder t("turret " + std::to_string(i + 1));
        const double x = (i % 2 == 0 ? 1 : -1) * 0.2;
        // i / 2 has to stay an integer division: turrets 0 and 1 share z = -0.1, 2 and 3 share
        // 0.25, while the parity of i picks the side.
        turret(t, c, {x, 0.19, -0.1 + 0.35 * (i / 2)}, 0.06);
        m.nodes.push_back(t.finish());
    }
    Pair armour("side armour");
    for (int i = 0; i < 3; ++i) {
        armour.add(box({0.03, 0.08, 0.12}, 0.015), c.panel, 35,
                   at({0.33, 0.0, -0.2 + 0.3 * i}) * Transform::rotateZ(-0.25));
        armour.add(box({0.008, 0.012, 0.08}), c.glow, 35, at({0.365, 0.04, -0.2 + 0.3 * i}));
    }
    armour.into(m);
    PartBuilder dorsal("dorsal armour");
    for (int i = 0; i < 4; ++i) {
        const double z = -0.3 + 0.27 * i;
        // The plates narrow from 0.14 to 0.095 toward the stern, and the small turn about x lifts
        // their back edge by about 0.008, near which the light bar is set.
        dorsal.add(box({0.14 - 0.015 * i, 0.025, 0.1}, 0.02), c.panel, 35,
                   at({0, 0.215 + 0.004 * i, z}) * Transform::rotateX(-0.08));
        dorsal.add(box({0.1 - 0.012 * i, 0.006, 0.008}, 0), c.glow, 35,
                   at({0, 0.243 + 0.004 * i, z + 0.085}));
    }
    dorsal.add(tube(6, 0.008, 0.004, 0.0, 0.22), c.trim, 40,
               at({0.06, 0.26, 0.55}) * Transform::rotateX(-kPi / 2));
    dorsal.add(sphere(3, 6, 0.012), c.glow, 60, at({0.06, 0.48, 0.55}));
    dorsal.add(torus(12, 4, 0.05, 0.01), c.trim, 45,
               at({-0.08, 0.3, 0.6}) * Transform::rotateX(0.6));
    for (int i = 0; i < 5; ++i) {
        dorsal.add(box({0.012, 0.01, 0.05}, 0), c.glow, 35, at({-0.12 + 0.06 * i, 0.16, 0.72}));
    }
    m.nodes.push_back(dorsal.finish());

    PartBuilder lance("lance emitter");
    // No turn is needed, as tubes already lie along z. The back end at -0.35 is 0.1 inside the
    // hull, which starts at -0.45.
    lance.add(tube(14, 0.09, 0.07, -1.02, -0.35), c.plate, 40);
    lance.add(tube(14, 0.12, 0.12, -0.5, -0.35), c.panel, 40);
    for (int i = 0; i < 5; ++i) {
        // The coils shrink from 0.1 to 0.084 on their way back, in step with the barrel, which is
        // given radii of 0.09 and 0.07.
        lance.add(torus(14, 4, 0.1 - 0.004 * i, 0.022), coil, 45, at({0, 0, -0.95 + 0.11 * i}));
    }
    lance.add(sphere(6, 12, 0.075), coil, 60, at({0, 0, -1.04}));
    // struts holding the barrel to the hull
    for (double side : {-1.0, 1.0}) {
        lance.add(
            wing({0, 0, -0.55}, {side * 0.22, 0.02, -0.42}, 0.16, 0.1, 0.03, 0.02, {0, 1, 0}, 1, 8),
            c.panel, 30);
    }
    lance.add(tube(6, 0.012, 0.012, -0.9, -0.4), c.glow, 40, at({0, 0.085, 0}));
    m.nodes.push_back(lance.finish());

    Pair outrigger("outrigger");
    outrigger.add(
        body(
            {{0, 0.04, 0.04, 0.04, 2, 0}, {0.3, 0.11, 0.1, 0.09, 3, 0}, {1, 0.1, 0.09, 0.08, 3, 0}},
            -0.6, 0.7, 6, 12, {0.35, 0.6}, 0.62),
        c.panel, 38);
    // Bridges the gap from x = 0.25, inside the hull, to 0.55, inside the outrigger, whose inner
    // side is near 0.51.
    outrigger.add(wing({0.25, 0, 0.1}, {0.55, 0, 0.2}, 0.5, 0.35, 0.06, 0.05, {0, 1, 0}, 1, 10),
                  c.plate, 30);
    outrigger.add(box({0.015, 0.02, 0.3}), c.glow, 35, at({0.62, 0.1, 0.0}));
    outrigger.add(tube(8, 0.025, 0.02, -0.85, -0.55), c.trim, 40, at({0.62, 0, 0}));
    outrigger.into(m);

    PartBuilder main("main engine");
    engine(main, c, {0, 0.0, 0.75}, 0.25, 0.13);
    m.nodes.push_back(main.finish());
    Pair engines("engine");
    engine(engines.left, c, {0.2, 0.0, 0.72}, 0.25, 0.1);
    engine(engines.right, c, {0.2, 0.0, 0.72}, 0.25, 0.1, true);
    engines.into(m);

    Pair fins("fin");
    fins.add(wing({0.3, 0.0, 0.6}, {0.9, -0.08, 0.95}, 0.5, 0.15, 0.05, 0.02, {0, 1, 0}, 1, 10),
             c.plate, 30);
    fins.add(box({0.012, 0.01, 0.1}), c.glow, 35, at({0.88, -0.07, 0.92}));
    fins.into(m);
    return m;
}

// The seraph: a radiant boss with three pairs of feathered wings, a halo ring and a bright core.
Model seraph() {
    Model m;
    const Palette c = paint(m, "seraph", 0xEDE6D6, 0xC9A45A, 0x3A3326, 0x9FE8FF, 5.0);
    const int gold = m.material({"seraph gold", linear(0xE0B04A), 0.95, 0.25, {0, 0, 0}, 1, false});
    PartBuilder core("body");
    core.add(body({{0, 0.03, 0.03, 0.03, 2, 0},
                   {0.3, 0.2, 0.16, 0.12, 2.2, 0},
                   {0.6, 0.17, 0.14, 0.11, 2.2, 0},
                   {1, 0.04, 0.04, 0.04, 2, 0}},
                  -0.85, 0.75, 8, 16, {0.22, 0.4, 0.62}, 0, true, true),
             c.plate, 40);
    core.add(sphere(7, 12, 0.12), c.glow, 60, at({0, 0.14, -0.25}));
    core.add(box({0.02, 0.02, 0.45}), gold, 35, at({0, 0.17, 0.2}));
    // Studs and rings shrink together, from 0.035 and 0.045 to 0.023 and 0.033, so the ring stays
    // 0.01 larger.
    for (int i = 0; i < 3; ++i) {
        core.add(sphere(3, 6, 0.035 - 0.006 * i), c.glow, 60, at({0, 0.16, 0.05 + 0.16 * i}));
        core.add(torus(10, 3, 0.045 - 0.006 * i, 0.008), gold, 45,
                 at({0, 0.16, 0.05 + 0.16 * i}) * Transform::rotateX(kPi / 2));
    }
    m.nodes.push_back(core.finish());

    PartBuilder halo("halo");
    halo.add(torus(28, 5, 0.3, 0.03), c.glow, 45,
             at({0, 0.34, 0.05}) * Transform::rotateX(kPi / 2));
    halo.add(torus(28, 4, 0.36, 0.015), gold, 45,
             at({0, 0.34, 0.05}) * Transform::rotateX(kPi / 2));
    m.nodes.push_back(halo.finish());

    struct Feather {
        double angle, length, width;
    };
    // Angles count from +x toward -z, as in arc: 0.55 points the first pair forward, -0.05 is
    // almost straight out and -0.6 points the last one back.
    const Feather pairs[3] = {{0.55, 0.95, 0.24}, {-0.05, 1.0, 0.28}, {-0.6, 0.85, 0.22}};
    const char* names[3] = {"fore wing", "great wing", "aft wing"};
    for (int p = 0; p < 3; ++p) {
        Pair w(names[p]);
        const Feather f = pairs[p];
        const Vec3 root{0.1, 0.02 - 0.02 * p, -0.3 + 0.3 * p};
        for (int k = 0; k < 4; ++k) {
            // The feathers of a wing fan out: each turns 0.13 further back and loses another 13
            // percent of the full length, so the great wing has 1, 0.87, 0.74 and 0.61.
            const double a = f.angle - 0.13 * k;
            const double len = f.length * (1 - 0.13 * k);
            const Vec3 dir{std::cos(a), 0, -std::sin(a)};
            // At right angles to dir and toward the stern; it spaces the roots and bends the tips
            // back.
            const Vec3 side{std::sin(a), 0, std::cos(a)};
            std::vector<Vec3> path = {root + side * (0.04 * k),
                                      root + dir * (len * 0.35) + Vec3{0, 0.04, 0},
                                      root + dir * (len * 0.7) + side * 0.03 + Vec3{0, 0.06, 0},
                                      root + dir * len + side * 0.08 + Vec3{0, 0.05, 0}};
            // Lowering each feather by 0.01 more keeps overlapping feathers from sharing one
            // surface.
            w.add(ribbon(path, {f.width * 0.6, f.width, f.width * 0.7}, {0.05, 0.04, 0.025},
                         {0, 1, 0}, 8),
                  k == 0 ? c.plate : c.panel, 35, at({0, -0.01 * k, 0}));
            std::vector<Vec3> vein = {root + dir * 0.05 + Vec3{0, 0.035, 0},
                                      root + dir * (len * 0.5) + Vec3{0, 0.065, 0},
                                      root + dir * (len * 0.85) + side * 0.05 + Vec3{0, 0.06, 0}};
            w.add(ribbon(vein, {k == 0 ? 0.025 : 0.014, 0.012}, {0.03, 0.02}, {0, 1, 0}, 4),
                  k == 0 ? c.glow : gold, 40);
        }
        w.add(sphere(4, 8, 0.05), gold, 60, at(root));
        w.into(m);
    }
    Pair tail("tail plume");
    for (int k = 0; k < 3; ++k) {
        const double spread = 0.08 + 0.1 * k;
        tail.add(ribbon({{0.03, 0.0, 0.55},
                         {spread * 0.6, 0.01, 0.75},
                         {spread, 0.0, 0.95},
                         {spread * 1.2, -0.01, 1.05}},
                        {0.07, 0.06, 0.04}, {0.025, 0.02, 0.015}, {0, 1, 0}, 8),
                 k == 1 ? c.glow : c.plate, 35);
    }
    tail.into(m);
    PartBuilder crest("crest");
    for (int k = 0; k < 5; ++k) {
        const double a = -0.5 + 0.25 * k;
        // Up is +z here because the spikes climb along y: with +y as up, little of it would be
        // left at right angles to the path. The angles run evenly from -0.5 to 0.5, so the fan is
        // symmetric in one part.
        crest.add(ribbon({{0, 0.14, -0.42},
                          {0.12 * std::sin(a), 0.3, -0.42 - 0.1 * std::cos(a)},
                          {0.2 * std::sin(a), 0.4, -0.45 - 0.14 * std::cos(a)}},
                         {0.035, 0.02}, {0.02, 0.012}, {0, 0, 1}, 6),
                  gold, 40);
    }
    m.nodes.push_back(crest.finish());
    return m;
}

}  // namespace

// generateAssets uses the name as the file name, so of two hulls with the same name the second
// would overwrite the first. The list order is the order in which the files are made. The flag is
// true for crown, reaver and seraph.
std::vector<HullDesign> buildHulls() {
    std::vector<HullDesign> out;
    out.push_back({"fighter", false, fighter()});
    out.push_back({"manta", false, manta()});
    out.push_back({"beetle", false, beetle()});
    out.push_back({"carrier", false, carrier()});
    out.push_back({"reaper", false, reaper()});
    out.push_back({"wraith", false, wraith()});
    out.push_back({"bulwark", false, bulwark()});
    out.push_back({"crown", true, crown()});
    out.push_back({"reaver", true, reaver()});
    out.push_back({"seraph", true, seraph()});
    return out;
}

}  // namespace skerryvale::assetgen
