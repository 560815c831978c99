#include "assetgen/ContactSheet.h"

#include <cmath>

#include "assetgen/FitPreview.h"
#include "assetgen/Raster.h"

namespace skerryvale::assetgen {

namespace {

constexpr int kCell = 300;
constexpr int kSuper = 3;

// Screen frame: x right, y down, z towards the viewer, in supersampled pixels.
Transform screen(double cx, double cy, double scale) {
    Transform s;
    s.c0 = {scale, 0, 0};
    s.c1 = {0, -scale, 0};
    s.c2 = {0, 0, scale};
    s.t = {cx, cy, 0};
    return s;
}

// As an enemy is shown: the model's up axis turned to the camera, the nose to the left and the
// hull tilted a little toward the viewer.
Transform gameView() {
    return Transform::rotateZ(kPi / 2) * Transform::rotateX(0.18) * Transform::rotateX(kPi / 2);
}

// From the side, nose to the left, top up.
Transform sideView() {
    // model x towards the viewer (the left flank faces us), y up, z (the tail) to the right
    Transform v;
    v.c0 = {0, 0, -1};
    v.c1 = {0, 1, 0};
    v.c2 = {1, 0, 0};
    return v;
}

}  // namespace

Picture contactSheet(const std::vector<HullDesign>& hulls, const std::vector<FittingModel>& fittings) {
    const int columns = 4;
    const int hullRows = static_cast<int>((hulls.size() * 2 + columns - 1) / columns);
    const int rows = hullRows + 1;
    Canvas canvas(columns * kCell * kSuper, rows * kCell * kSuper);
    canvas.fillBackground(0x0B1424, 0x03050B);
    auto centre = [](int cell) {
        return Vec3{(static_cast<double>(cell % columns) + 0.5) * kCell * kSuper,
                    (static_cast<double>(cell / columns) + 0.5) * kCell * kSuper, 0};
    };
    for (size_t i = 0; i < hulls.size(); ++i) {
        for (int view = 0; view < 2; ++view) {
            const Vec3 c = centre(static_cast<int>(i * 2) + view);
            const double scale = 0.44 * kCell * kSuper;
            canvas.draw(hulls[i].model, screen(c.x, c.y, scale) * (view == 0 ? gameView() : sideView()));
        }
    }
    // The player's fighter as the game shows it: turned nose-right about the view axis.
    const Build empty;
    const Build mid = {{"cannon", 10}, {"cannonTrigger", 2}, {"laser", 6},   {"missiles", 4}, {"lightning", 2},
                       {"drones", 2},  {"rapid", 6},         {"alignment", 3}};
    const Build practice = {{"cannon", 20},       {"laser", 20},         {"missiles", 20},       {"lightning", 20},
                            {"plasma", 20},       {"cannonTrigger", 3},  {"laserTrigger", 3},    {"missileTrigger", 3},
                            {"lightningTrigger", 3}, {"plasmaTrigger", 3}, {"drones", 4},         {"auto", 1},
                            {"rapid", 10},        {"shield", 10}};
    const Model& hull = hulls.front().model;
    const Build* builds[3] = {&empty, &mid, &practice};
    for (int b = 0; b < 3; ++b) {
        const Vec3 c = centre(hullRows * columns + b);
        const double scale = 0.38 * kCell * kSuper / 24.0;
        canvas.draw(fittedFighter(hull, fittings, *builds[b], "cannon"),
                    screen(c.x, c.y, scale) * Transform::rotateZ(-kPi / 2));
    }
    const Vec3 c = centre(hullRows * columns + 3);
    const double scale = 0.14 * kCell * kSuper / 12.0;
    canvas.draw(fittedDrone(fittings, mid, "laser"), screen(c.x - 0.22 * kCell * kSuper, c.y, scale));
    canvas.draw(fittedDrone(fittings, practice, "missiles"), screen(c.x + 0.22 * kCell * kSuper, c.y, scale));
    return {canvas.width() / kSuper, canvas.height() / kSuper, canvas.rgba(kSuper)};
}

}  // namespace skerryvale::assetgen
