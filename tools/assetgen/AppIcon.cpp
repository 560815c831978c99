#include "assetgen/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "assetgen/FittingsData.h"
#include "assetgen/GlbWriter.h"
#include "assetgen/Hulls.h"
#include "assetgen/PlayerFighter.h"
#include "assetgen/Raster.h"
#include "assetgen/SceneModel.h"
#include "graphics/Fittings.h"
#include "graphics/Hulls.h"
#include "platform/image/PngWriter.h"

namespace skerryvale::assetgen {

namespace {

const std::vector<std::uint8_t>& bytesOf(const std::vector<GeneratedFile>& files,
                                         const std::string& name) {
    for (const auto& f : files) {
        if (f.name == name) return f.bytes;
    }
    throw std::runtime_error("icon: " + name + " was not generated");
}

// The tile: a rounded square inset from the picture's edge, in units of the picture's side.
constexpr double kInset = 0.06;
constexpr double kCorner = 0.2;

// Signed distance (in units of the side) from the tile's edge; negative inside.
double tileDistance(double u, double v) {
    const double half = 0.5 - kInset;
    const double qx = std::fabs(u - 0.5) - (half - kCorner);
    const double qy = std::fabs(v - 0.5) - (half - kCorner);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - kCorner;
}

std::uint8_t blend(std::uint8_t under, double over, double alpha) {
    return static_cast<std::uint8_t>(
        std::lround(std::clamp(under + (over - under) * alpha, 0.0, 255.0)));
}

}  // namespace

std::vector<GeneratedFile> iconSources() {
    std::vector<GeneratedFile> files;
    for (auto& hull : buildHulls()) {
        if (hull.name == "fighter") files.push_back({hull.name + ".glb", writeGlb(hull.model)});
    }
    FittingFiles fittings = writeFittings(buildFittings());
    files.push_back({"fittings.json", std::move(fittings.json)});
    files.push_back({"fittings.bin", std::move(fittings.bin)});
    return files;
}

Picture appIcon(const std::vector<GeneratedFile>& files, int size) {
    if (size < 8 || size > 4096) throw std::invalid_argument("icon size out of range");
    // Small icons are drawn finer and averaged down, so every size is smooth.
    const int super = std::max(2, (512 + size - 1) / size);
    const int side = size * super;
    Canvas canvas(side, side);
    canvas.fillBackground(0x123A66, 0x030813);
    // The engines' light behind the fighter, and a faint cyan bloom over the tile.
    canvas.addGlow(side * 0.38, side * 0.62, side * 0.22, 0x70E7FF, 0.35);
    canvas.addGlow(side * 0.5, side * 0.5, side * 0.5, 0x2A5FA0, 0.25);

    const graphics::HullAsset hull =
        graphics::HullAsset::read(bytesOf(files, "fighter.glb"), "fighter.glb");
    graphics::Fittings fittings(bytesOf(files, "fittings.json"), bytesOf(files, "fittings.bin"));
    Loadout build;
    for (const auto& [key, level] :
         {std::pair{"cannon", 10}, {"laser", 6}, {"missiles", 4}, {"drones", 2}, {"rapid", 6}}) {
        build.levels[key] = level;
    }
    const Model fighter = flatten(*playerFighter(*hull.intact, fittings, build));
    // Nose to the upper right; x right, y down, z towards the viewer.
    const double scale = 0.3 * side / 24.0;
    Transform view;
    view.c0 = {scale, 0, 0};
    view.c1 = {0, -scale, 0};
    view.c2 = {0, 0, scale};
    view.t = {side * 0.5, side * 0.5, 0};
    canvas.draw(fighter, view * Transform::rotateZ(kPi / 4));

    Picture icon{size, size, canvas.rgba(super)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Coverage of the tile over the pixel, from the distance at its centre.
            const double d = tileDistance((x + 0.5) / size, (y + 0.5) / size) * size;  // in pixels
            const double coverage = std::clamp(0.5 - d, 0.0, 1.0);
            // A thin light rim just inside the edge, about a pixel wide at every size.
            const double width = std::max(1.0, size / 64.0);
            const double rimAlpha = 0.45 * std::clamp(1.0 - std::fabs(d + width) / width, 0.0, 1.0);
            std::uint8_t* p = &icon.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = blend(p[0], 0x70, rimAlpha);
            p[1] = blend(p[1], 0xE7, rimAlpha);
            p[2] = blend(p[2], 0xFF, rimAlpha);
            p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
        }
    }
    return icon;
}

void writeIcons(const std::filesystem::path& dir, const std::vector<GeneratedFile>& files) {
    for (const int size : kIconSizes) {
        const Picture icon = appIcon(files, size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        writeAssets(
            dir / "hicolor" / folder / "apps",
            {{"skerryvale.png", platform::PngWriter::encode(icon.width, icon.height, icon.rgba)}});
    }
}

}  // namespace skerryvale::assetgen
