/*
 * Reads the generated hulls and fittings back through the loaders, flattens each model into one
 * mesh list and draws it onto a canvas three times finer than the final picture. Cells are
 * numbered row by row: a hull takes two neighbouring cells, and the last row holds three fighters
 * and a pair of drones. The hull loop has to run before that row, because it keeps the first
 * hull's node as the body the fittings are mounted on. All drawing gathers in one canvas, which is
 * scaled down only at the return.
 */
#include "assetgen/ContactSheet.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "assetgen/PlayerFighter.h"
#include "assetgen/Raster.h"
#include "assetgen/SceneModel.h"
#include "engine/Hull.h"
#include "engine/Loadout.h"
#include "graphics/Fittings.h"
#include "graphics/Hulls.h"

namespace skerryvale::assetgen {

namespace {

constexpr int kCell = 300;
constexpr int kSuper = 3;

// Screen frame: x right, y down, z towards the viewer, in supersampled pixels.
Transform screen(double cx, double cy, double scale) {
    // Rows count downwards on screen, so y is negated: with scale 396, a model point at y = 1
    // lands 396 fine pixels above cy.
    Transform s;
    s.c0 = {scale, 0, 0};
    s.c1 = {0, -scale, 0};
    s.c2 = {0, 0, scale};
    s.t = {cx, cy, 0};
    return s;
}

// From the side, nose to the left, top up.
Transform sideView() {
    // model x towards the viewer (the left flank faces us), y up, z (the tail) to the right
    Transform v;
    // A nose at z = -1 lands at x = -1, on the left. The flank at negative x faces out, since x =
    // -1 lands at z = +1.
    v.c0 = {0, 0, -1};
    v.c1 = {0, 1, 0};
    v.c2 = {1, 0, 0};
    return v;
}

const std::vector<std::uint8_t>& bytesOf(const std::vector<GeneratedFile>& files,
                                         const std::string& name) {
    // The result refers into files, so it stays valid only while that vector is alive and
    // unchanged. The first match wins.
    for (const auto& f : files) {
        if (f.name == name) return f.bytes;
    }
    throw std::runtime_error("contact sheet: " + name + " was not generated");
}

Loadout loadout(std::initializer_list<std::pair<const char*, int>> levels) {
    Loadout l;
    // A key given twice keeps its later level.
    for (const auto& [key, level] : levels) l.levels[key] = level;
    return l;
}

}  // namespace

Picture contactSheet(const std::vector<GeneratedFile>& files) {
    const int columns = 4;
    // Two views per hull, rounded up to whole rows: five hulls give ten views and (10 + 3) / 4 = 3
    // rows.
    const int hullRows = static_cast<int>((kAllHulls.size() * 2 + columns - 1) / columns);
    const int rows = hullRows + 1;
    Canvas canvas(columns * kCell * kSuper, rows * kCell * kSuper);
    canvas.fillBackground(0x0B1424, 0x03050B);
    auto centre = [](int cell) {
        // Works in fine pixels: cell 5 is column 1 of row 1, so its centre is (1.5 * 900, 1.5 *
        // 900) = (1350, 1350).
        return Vec3{(static_cast<double>(cell % columns) + 0.5) * kCell * kSuper,
                    (static_cast<double>(cell / columns) + 0.5) * kCell * kSuper, 0};
    };
    // The loaded intact node carries the quarter turn that brings the model's top to the camera;
    // the side view turns it back first.
    const Transform unturn = Transform::rotateX(-kPi / 2);
    std::shared_ptr<scene::Node> fighterModel;
    for (size_t i = 0; i < kAllHulls.size(); ++i) {
        const std::string name = std::string(rawValue(kAllHulls[i])) + ".glb";
        const graphics::HullAsset asset = graphics::HullAsset::read(bytesOf(files, name), name);
        // The first entry of kAllHulls has to be the player's fighter. The shared pointer keeps
        // its node alive after the asset goes out of scope.
        if (i == 0) fighterModel = asset.intact;
        const Model intact = flatten(*asset.intact);
        for (int view = 0; view < 2; ++view) {
            const Vec3 c = centre(static_cast<int>(i * 2) + view);
            const double scale = 0.44 * kCell * kSuper;
            // The rightmost turn applies first. The top view leans the hull by 0.18 radians, about
            // 10 degrees, and then turns it a quarter turn in the picture plane.
            const Transform turn = view == 0
                                       ? Transform::rotateZ(kPi / 2) * Transform::rotateX(0.18)
                                       : sideView() * unturn;
            canvas.draw(intact, screen(c.x, c.y, scale) * turn);
        }
    }

    // The player's fighter with three builds.
    graphics::Fittings fittings(bytesOf(files, "fittings.json"), bytesOf(files, "fittings.bin"));
    const Loadout empty;
    const Loadout mid = loadout({{"cannon", 10},
                                 {"cannonTrigger", 2},
                                 {"laser", 6},
                                 {"missiles", 4},
                                 {"lightning", 2},
                                 {"drones", 2},
                                 {"rapid", 6},
                                 {"alignment", 3}});
    const Loadout practice = loadout({{"cannon", 20},
                                      {"laser", 20},
                                      {"missiles", 20},
                                      {"lightning", 20},
                                      {"plasma", 20},
                                      {"cannonTrigger", 3},
                                      {"laserTrigger", 3},
                                      {"missileTrigger", 3},
                                      {"lightningTrigger", 3},
                                      {"plasmaTrigger", 3},
                                      {"drones", 4},
                                      {"auto", 1},
                                      {"rapid", 10},
                                      {"shield", 10}});
    const Loadout* builds[3] = {&empty, &mid, &practice};
    for (int b = 0; b < 3; ++b) {
        const Vec3 c = centre(hullRows * columns + b);
        // The fighter is about 22 units to a hull unit, so its scale is divided by 24: 0.38 * 900
        // / 24 = 14.25 fine pixels per unit.
        canvas.draw(flatten(*playerFighter(*fighterModel, fittings, *builds[b])),
                    screen(c.x, c.y, 0.38 * kCell * kSuper / 24.0));
    }
    const Vec3 c = centre(hullRows * columns + 3);
    // Drones are built at 12 units to a hull unit, hence the division by 12. They share the fourth
    // cell, each 0.22 * 900 = 198 fine pixels from its centre.
    const double scale = 0.14 * kCell * kSuper / 12.0;
    canvas.draw(flatten(*fittings.model("drone", mid, Weapon::laser)),
                screen(c.x - 0.22 * kCell * kSuper, c.y, scale));
    canvas.draw(flatten(*fittings.model("drone", practice, Weapon::missiles)),
                screen(c.x + 0.22 * kCell * kSuper, c.y, scale));
    return {canvas.width() / kSuper, canvas.height() / kSuper, canvas.rgba(kSuper)};
}

}  // namespace skerryvale::assetgen
