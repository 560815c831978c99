#include "assetgen/ContactSheet.h"

#include <cmath>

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

Picture contactSheet(const std::vector<HullDesign>& hulls) {
    const int columns = 4;
    const int rows = static_cast<int>((hulls.size() * 2 + columns - 1) / columns);
    Canvas canvas(columns * kCell * kSuper, rows * kCell * kSuper);
    canvas.fillBackground(0x0B1424, 0x03050B);
    for (size_t i = 0; i < hulls.size(); ++i) {
        for (int view = 0; view < 2; ++view) {
            const size_t cell = i * 2 + static_cast<size_t>(view);
            const double cx = (static_cast<double>(cell % columns) + 0.5) * kCell * kSuper;
            const double cy = (static_cast<double>(cell / columns) + 0.5) * kCell * kSuper;
            const double scale = 0.44 * kCell * kSuper;
            const Transform v = screen(cx, cy, scale) * (view == 0 ? gameView() : sideView());
            canvas.draw(hulls[i].model, v);
        }
    }
    return {canvas.width() / kSuper, canvas.height() / kSuper, canvas.rgba(kSuper)};
}

}  // namespace skerryvale::assetgen
