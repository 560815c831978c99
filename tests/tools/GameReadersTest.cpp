// Every generated file passes through the reader the game itself uses for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assetgen/AppIcon.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/Generator.h"
#include "assetgen/Hulls.h"
#include "assetgen/Pictures.h"
#include "graphics/Fittings.h"
#include "graphics/Hulls.h"
#include "graphics/SmaaTables.h"
#include "platform/scene/Image.h"

namespace skerryvale::assetgen {
namespace {

const std::vector<GeneratedFile>& assets() {
    static const std::vector<GeneratedFile> files = generateAssets();
    return files;
}

const std::vector<std::uint8_t>& bytesOf(const std::string& name) {
    for (const auto& f : assets()) {
        if (f.name == name) return f.bytes;
    }
    static const std::vector<std::uint8_t> none;
    ADD_FAILURE() << "not generated: " << name;
    return none;
}

TEST(GameReaders, LoadEveryHullWithAllItsPartsAndTriangles) {
    for (const auto& hull : buildHulls()) {
        SCOPED_TRACE(hull.name);
        const std::string name = hull.name + ".glb";
        graphics::HullAsset asset;
        ASSERT_NO_THROW(asset = graphics::HullAsset::read(bytesOf(name), name));
        const graphics::HullSummary s = graphics::summarize(asset);
        EXPECT_EQ(s.nodes, hull.model.nodes.size());
        EXPECT_EQ(s.triangles, hull.model.triangleCount());
        EXPECT_EQ(s.materials, hull.model.materials.size());
        ASSERT_TRUE(asset.intact);
    }
}

TEST(GameReaders, DecodeEveryPictureAtItsSizeAndKind) {
    struct Case {
        const char* name;
        int width, height;
        scene::Image::Format format;
    };
    const Case cases[] = {
        {"space.webp", 2560, 1440, scene::Image::Format::rgba8},
        {"pickup-shield.webp", 256, 256, scene::Image::Format::rgba8},
        {"flight-room.hdr", 512, 256, scene::Image::Format::rgba32f},
        {"smaa-area.png", 160, 560, scene::Image::Format::rgba8},
        {"smaa-search.png", graphics::SmaaTables::kSearchWidth, graphics::SmaaTables::kSearchHeight,
         scene::Image::Format::rgba8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = scene::decodeImage(bytesOf(c.name));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->format, c.format);
    }
}

TEST(GameReaders, ReadTheLightingRoomBackWithinTheFormatsPrecision) {
    // Shared-exponent pixels keep 8 bits of mantissa for the brightest channel of each pixel.
    const ImageHdr room = flightRoom();
    const auto image = scene::decodeImage(bytesOf("flight-room.hdr"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->pixels.size(), room.rgb.size() / 3 * 16);
    for (size_t i = 0; i < room.rgb.size() / 3; ++i) {
        float px[4];
        std::memcpy(px, &image->pixels[i * 16], 16);
        const float peak = std::max({room.rgb[i * 3], room.rgb[i * 3 + 1], room.rgb[i * 3 + 2]});
        for (size_t k = 0; k < 3; ++k) ASSERT_NEAR(px[k], room.rgb[i * 3 + k], peak / 128) << i;
    }
}

TEST(GameReaders, FindTheLookupTablesTexelForTexelInTheirPictures) {
    using graphics::SmaaTables;
    const auto area = scene::decodeImage(bytesOf("smaa-area.png"));
    const auto search = scene::decodeImage(bytesOf("smaa-search.png"));
    ASSERT_TRUE(area && search);
    const auto areaTexels = SmaaTables::areaTable();
    const auto searchTexels = SmaaTables::searchTable();
    for (size_t i = 0; i < areaTexels.size() / 2; ++i) {
        ASSERT_EQ(area->pixels[i * 4], areaTexels[i * 2]) << i;
        ASSERT_EQ(area->pixels[i * 4 + 1], areaTexels[i * 2 + 1]) << i;
    }
    // Every edge pattern a search can end on finds its own length at its address in the file.
    for (int direction : {-1, 1}) {
        for (unsigned crossing = 0; crossing < 16; ++crossing) {
            for (unsigned line = 0; line < 16; ++line) {
                const auto texel = SmaaTables::searchTexel(
                    direction, SmaaTables::fetchValue(crossing), SmaaTables::fetchValue(line));
                const size_t at =
                    static_cast<size_t>(texel[1] * SmaaTables::kSearchWidth + texel[0]);
                EXPECT_EQ(search->pixels[at * 4],
                          SmaaTables::searchLength(direction, crossing, line))
                    << direction << " " << crossing << " " << line;
            }
        }
    }
}

// Parts shown, counted by hand from the data: an empty build shows level-0 parts only (in the
// gear: the two hardpoints and the cannon's two barrels and two muzzles; in the chassis: keel,
// spine plate and reactor; in a drone: core, pod, eye and two fins). The practice build (every
// weapon 20, triggers 3, drones 4, rapid 10) shows the cannon's 13 parts and the hardpoints, heat
// sinks and feed vents (the rapid coil wants rapid 12), every one of the 18 chassis parts at
// stage 3 and all 14 drone parts.
TEST(GameReaders, BuildTheFittingsForAnEmptyAndThePracticeBuild) {
    graphics::Fittings fittings(bytesOf("fittings.json"), bytesOf("fittings.bin"));
    EXPECT_EQ(fittings.accents().size(), 5u);
    Loadout empty;
    Loadout practice;
    for (const char* w : {"cannon", "laser", "missiles", "lightning", "plasma"})
        practice.levels[w] = 20;
    for (const char* t :
         {"cannonTrigger", "laserTrigger", "missileTrigger", "lightningTrigger", "plasmaTrigger"}) {
        practice.levels[t] = 3;
    }
    practice.levels["drones"] = 4;
    practice.levels["auto"] = 1;
    practice.levels["rapid"] = 10;
    practice.levels["shield"] = 10;
    struct Case {
        const char* model;
        const Loadout* build;
        size_t parts;
        int stage;  // -1: not a chassis
    };
    const Case cases[] = {
        {"gear", &empty, 6, -1},     {"chassis", &empty, 3, 0},     {"drone", &empty, 5, -1},
        {"gear", &practice, 19, -1}, {"chassis", &practice, 18, 3}, {"drone", &practice, 14, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.build == &empty ? " empty" : " practice"));
        const auto node = fittings.model(c.model, *c.build, Weapon::cannon);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->children().size(), c.parts);
        if (c.stage >= 0) {
            EXPECT_EQ(fittings.stage(), c.stage);
            EXPECT_TRUE(fittings.reactor());
        }
    }
    // every other mount finds its accent and builds its own gear
    for (Weapon mount : kAllWeapons)
        EXPECT_FALSE(fittings.model("gear", practice, mount)->children().empty());
}

// The sheet is drawn from the files through the game's loaders: every one of its 24 cells (ten
// hulls twice, three fighters, two drones) has a ship in it, and the corners stay background.
TEST(ContactSheet, DrawsEveryHullFighterAndDroneIntoItsOwnCell) {
    const Picture sheet = contactSheet(assets());
    ASSERT_EQ(sheet.width, 1200);
    ASSERT_EQ(sheet.height, 1800);
    auto brightest = [&](int x0, int y0, int w, int h) {
        int best = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const auto* p =
                    &sheet.rgba[(static_cast<size_t>(y) * 1200 + static_cast<size_t>(x)) * 4];
                best = std::max(
                    {best, static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2])});
            }
        }
        return best;
    };
    for (int cell = 0; cell < 24; ++cell) {
        EXPECT_GT(brightest((cell % 4) * 300 + 100, (cell / 4) * 300 + 100, 100, 100), 120)
            << "cell " << cell;
    }
    EXPECT_LT(brightest(0, 0, 4, 4), 40);
    EXPECT_LT(brightest(1196, 1796, 4, 4), 40);
}

// The desktop icon at every size: the rounded tile is opaque inside and clear at the corners,
// its edge blends over about a pixel, and the fighter is drawn bright in its middle.
TEST(AppIcon, ATileWithTheFighterAtEverySize) {
    const std::vector<GeneratedFile> sources = iconSources();
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const Picture icon = appIcon(sources, size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size * 4);
        auto at = [&](int x, int y) { return &icon.rgba[(static_cast<size_t>(y) * size + x) * 4]; };
        for (const auto& [x, y] :
             {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(at(x, y)[3], 0) << x << "," << y;
        int brightest = 0;
        for (int y = size * 3 / 8; y < size * 5 / 8; ++y) {
            for (int x = size * 3 / 8; x < size * 5 / 8; ++x) {
                EXPECT_EQ(at(x, y)[3], 255);
                brightest =
                    std::max({brightest, int(at(x, y)[0]), int(at(x, y)[1]), int(at(x, y)[2])});
            }
        }
        EXPECT_GT(brightest, 150);
    }
    // At 64 pixels the tile's top edge lies 0.06 x 64 = 3.84 pixels down: row 3's centre is
    // 0.34 pixels outside it (coverage 0.16, alpha 41), row 4's centre 0.66 inside (opaque).
    const Picture icon = appIcon(sources, 64);
    EXPECT_NEAR(icon.rgba[(3 * 64 + 32) * 4 + 3], 41, 1);
    EXPECT_EQ(icon.rgba[(4 * 64 + 32) * 4 + 3], 255);
    EXPECT_EQ(icon.rgba[(2 * 64 + 32) * 4 + 3], 0);
}

TEST(AppIcon, WritesOnePngPerSizeIntoTheHicolorTheme) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skerryvale-icons-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    writeIcons(dir, iconSources());
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        std::ifstream in(dir / "hicolor" / folder / "apps" / "skerryvale.png", std::ios::binary);
        ASSERT_TRUE(in);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto image = scene::decodeImage(bytes);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, size);
        EXPECT_EQ(image->height, size);
        EXPECT_EQ(image->pixels[3], 0);  // the clear corner survives the encoding
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace skerryvale::assetgen
