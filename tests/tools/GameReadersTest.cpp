// Every generated file passes through the reader the game itself uses for it.
#include <gtest/gtest.h>

#include <string>

#include "assetgen/Generator.h"
#include "assetgen/Hulls.h"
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
                const auto texel = SmaaTables::searchTexel(direction, SmaaTables::fetchValue(crossing),
                                                           SmaaTables::fetchValue(line));
                const size_t at = static_cast<size_t>(texel[1] * SmaaTables::kSearchWidth + texel[0]);
                EXPECT_EQ(search->pixels[at * 4], SmaaTables::searchLength(direction, crossing, line))
                    << direction << " " << crossing << " " << line;
            }
        }
    }
}

}  // namespace
}  // namespace skerryvale::assetgen
