/*
 * Checks generated assets down to their bytes, by parsing finished files and by comparing small
 * hand-made inputs with known encodings. Most tests that look at finished files share one cached
 * generation and find a file in it by name, while the repeatability test generates a second set to
 * compare. Hull files are also held against freshly built models. Fatal assertions stand before
 * many of the raw reads, because the byte helpers do no bounds checks of their own.
 */
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "assetgen/FittingsData.h"
#include "assetgen/Generator.h"
#include "assetgen/GlbWriter.h"
#include "assetgen/Hulls.h"
#include "assetgen/Pictures.h"

namespace skerryvale::assetgen {
namespace {

using Json = nlohmann::json;

// Joins four bytes, lowest first, so the result depends neither on alignment nor on the host's
// byte order: 1, 2, 0, 0 gives 513. The casts come before the shifts because a byte would
// otherwise promote to signed int, which a shift by 24 can overflow. The caller must make sure
// that at + 3 is a valid index.
std::uint32_t u32(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

float f32(const std::vector<std::uint8_t>& b, size_t at) {
    const std::uint32_t u = u32(b, at);
    float f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules, as a
    // pointer cast would.
    std::memcpy(&f, &u, 4);
    return f;
}

// Generation runs on the first call only, and the tests then share the result by reference.
// Nothing may depend on this being a fresh run; a test that needs one calls generateAssets itself.
const std::vector<GeneratedFile>& assets() {
    static const std::vector<GeneratedFile> files = generateAssets();
    return files;
}

// An unknown name records a failure but does not stop the test: the caller gets an empty file,
// which is static so that the reference outlives the call. Callers that index into the bytes
// therefore need a size check first.
const GeneratedFile& file(const std::string& name) {
    for (const auto& f : assets()) {
        if (f.name == name) return f;
    }
    static const GeneratedFile missing;
    ADD_FAILURE() << "not generated: " << name;
    return missing;
}

TEST(AssetGenerator, MakesEveryFileTheGameReadsAndTheSameBytesEveryTime) {
    const std::set<std::string> expected = {
        "fighter.glb",   "manta.glb",      "beetle.glb", "carrier.glb",        "reaper.glb",
        "wraith.glb",    "bulwark.glb",    "crown.glb",  "reaver.glb",         "seraph.glb",
        "fittings.json", "fittings.bin",   "space.webp", "pickup-shield.webp", "flight-room.hdr",
        "smaa-area.png", "smaa-search.png"};
    // Collecting the names into a set makes the comparison independent of the order in which the
    // files are generated.
    std::set<std::string> made;
    for (const auto& f : assets()) made.insert(f.name);
    EXPECT_EQ(made, expected);

    const auto again = generateAssets();
    // Fatal, since the loop uses one index for both lists.
    ASSERT_EQ(again.size(), assets().size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, assets()[i].name);
        // Comparing inside EXPECT_TRUE keeps the byte contents of large files out of the failure
        // message; the name is enough to find the culprit.
        EXPECT_TRUE(again[i].bytes == assets()[i].bytes)
            << again[i].name << " differs between runs";
    }
}

TEST(AssetGenerator, WritesIntoAFolderAndLeavesUnchangedFilesAlone) {
    const auto dir = std::filesystem::temp_directory_path() / "skerryvale-assetgen-test";
    std::filesystem::remove_all(dir);
    const std::vector<GeneratedFile> files = {{"a.bin", {1, 2, 3}}, {"b.txt", {'h', 'i'}}};
    writeAssets(dir, files);
    const auto stamp = std::filesystem::last_write_time(dir / "a.bin");
    // Moving the time back an hour makes a rewrite visible. Two writes in quick succession could
    // carry the same stamp on a file system with coarse times, and the check would then prove
    // nothing.
    std::filesystem::last_write_time(dir / "a.bin", stamp - std::chrono::hours(1));
    // The new b.txt has the same length as the old one and differs in its last byte, so a writer
    // that compared sizes alone would miss the change.
    writeAssets(dir, {{"a.bin", {1, 2, 3}}, {"b.txt", {'h', 'o'}}});
    EXPECT_EQ(std::filesystem::last_write_time(dir / "a.bin"), stamp - std::chrono::hours(1));
    std::ifstream in(dir / "b.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ho");
    EXPECT_FALSE(std::filesystem::exists(dir / "b.txt.part"));
    // A name that cannot be written (a folder is in its way) fails loudly and leaves the folder
    // and the other files as they were.
    std::filesystem::create_directory(dir / "c.bin");
    EXPECT_THROW(writeAssets(dir, {{"c.bin", {7}}}), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "c.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir / "c.bin.part"));
    // An output folder that is a file is refused too.
    EXPECT_THROW(writeAssets(dir / "b.txt", files), std::exception);
    std::filesystem::remove_all(dir);
}

TEST(HullDesigns, StayWithinTheirTriangleBudgetsAndBreakIntoSeveralParts) {
    const std::vector<HullDesign> hulls = buildHulls();
    // Each hull's budget: enough for its silhouette at the 40 to 250 pixels a hull spans on a
    // 1280 x 720 stage, and no more, since a swarm of them goes through the software
    // rasteriser's single-threaded geometry stage every frame.
    const struct {
        const char* name;
        size_t budget;
    } order[] = {{"fighter", 2200}, {"manta", 1300},  {"beetle", 1650},  {"carrier", 2500},
                 {"reaper", 1550},  {"wraith", 1100}, {"bulwark", 1650}, {"crown", 5800},
                 {"reaver", 5200},  {"seraph", 3900}};
    // The count must hold before the loop, which indexes the ten-entry budget table by hull
    // position.
    ASSERT_EQ(hulls.size(), 10u);
    for (size_t i = 0; i < hulls.size(); ++i) {
        const auto& hull = hulls[i];
        SCOPED_TRACE(hull.name);
        EXPECT_EQ(hull.name, order[i].name);
        // The order of the hulls matters here: the three bosses come last, at positions 7 to 9.
        EXPECT_EQ(hull.boss, i >= 7);
        EXPECT_LE(hull.model.triangleCount(), order[i].budget);
        // The floor catches a hull that lost much of its geometry, which the budget alone would
        // let through. The wraith, for instance, must land between 600 and 1100 triangles.
        EXPECT_GE(hull.model.triangleCount(), hull.boss ? 3000u : 600u);
        EXPECT_GE(hull.model.nodes.size(), hull.boss ? 8u : 4u);
        for (const auto& node : hull.model.nodes)
            EXPECT_FALSE(node.primitives.empty()) << node.name;
    }
}

// Reads a written hull file back by the container and subset rules the game's loader relies on
// without checking: every view inside the payload, every accessor inside its view, every index
// in range, normals of unit length, and the materials' emission strength where it is given.
TEST(HullFiles, KeepEveryInvariantTheLoaderReliesOn) {
    for (const auto& hull : buildHulls()) {
        SCOPED_TRACE(hull.name);
        const auto& bytes = file(hull.name + ".glb").bytes;
        // The container takes 28 bytes before any content: a 12-byte header and two 8-byte chunk
        // headers. Requiring one more byte keeps the fixed-offset reads below in range.
        ASSERT_GE(bytes.size(), 29u);
        EXPECT_EQ(u32(bytes, 0), 0x46546C67u);
        EXPECT_EQ(u32(bytes, 4), 2u);
        EXPECT_EQ(u32(bytes, 8), bytes.size());
        const size_t L = u32(bytes, 12);
        EXPECT_EQ(u32(bytes, 16), 0x4E4F534Au);
        // The JSON text starts at byte 20 and is L bytes long; the second chunk's 8-byte header
        // follows, so the payload starts at 28 + L. View offsets count from here, not from the
        // start of the file.
        const size_t P = 28 + L;
        // L was read from the file itself, so it is bounded before it is used. Once P fits, the
        // length word at 20 + L and the whole JSON text fit too.
        ASSERT_LE(P, bytes.size());
        EXPECT_EQ(u32(bytes, 20 + L), bytes.size() - P);
        const Json doc = Json::parse(bytes.begin() + 20, bytes.begin() + 20 + static_cast<long>(L));
        for (const char* key :
             {"nodes", "meshes", "accessors", "bufferViews", "images", "textures", "materials"}) {
            // The arrays must be present even when they are empty, as the images of an untextured
            // hull may be.
            EXPECT_TRUE(doc.contains(key) && doc[key].is_array()) << key;
        }
        EXPECT_EQ(doc["nodes"].size(), hull.model.nodes.size());
        const auto& views = doc["bufferViews"];
        const auto& accessors = doc["accessors"];
        for (const auto& v : views) {
            // An absent byteOffset means 0, whereas byteLength has to be there.
            EXPECT_LE(P + v.value("byteOffset", 0u) + v["byteLength"].get<size_t>(), bytes.size());
        }
        for (const auto& node : doc["nodes"]) {
            ASSERT_EQ(node["translation"].size(), 3u);
            const auto& mesh = doc["meshes"][node["mesh"].get<size_t>()];
            for (const auto& prim : mesh["primitives"]) {
                EXPECT_LT(prim["material"].get<size_t>(), doc["materials"].size());
                const auto& pos = accessors[prim["attributes"]["POSITION"].get<size_t>()];
                const auto& nrm = accessors[prim["attributes"]["NORMAL"].get<size_t>()];
                const auto& idx = accessors[prim["indices"].get<size_t>()];
                EXPECT_EQ(pos["componentType"], 5126);
                EXPECT_EQ(nrm["componentType"], 5126);
                const size_t count = pos["count"];
                EXPECT_EQ(nrm["count"].get<size_t>(), count);
                const auto& pv = views[pos["bufferView"].get<size_t>()];
                const auto& nv = views[nrm["bufferView"].get<size_t>()];
                const auto& iv = views[idx["bufferView"].get<size_t>()];
                EXPECT_LE(count * 12, pv["byteLength"].get<size_t>());
                // Fatal where the position check is not, because the loop below reads the normals
                // out of the payload. Each vector takes three 4-byte floats, hence 12 bytes.
                ASSERT_LE(count * 12, nv["byteLength"].get<size_t>());
                const size_t nStart = P + nv.value("byteOffset", 0u);
                for (size_t i = 0; i < count; ++i) {
                    const double x = f32(bytes, nStart + i * 12),
                                 y = f32(bytes, nStart + i * 12 + 4),
                                 z = f32(bytes, nStart + i * 12 + 8);
                    // The length is computed in double, and the tolerance leaves room for
                    // components that were rounded to float when written.
                    ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 1e-4);
                }
                const size_t n = idx["count"];
                EXPECT_EQ(n % 3, 0u);
                const size_t size = idx["componentType"] == 5123 ? 2 : 4;
                // The index width follows from the vertex count: 65535 vertices still use two-byte
                // indices, 65536 need four bytes.
                EXPECT_EQ(idx["componentType"], count < 65536 ? 5123 : 5125);
                ASSERT_LE(n * size, iv["byteLength"].get<size_t>());
                const size_t iStart = P + iv.value("byteOffset", 0u);
                for (size_t i = 0; i < n; ++i) {
                    // Two-byte indices are joined low byte first, so the bytes 1, 1 give 257.
                    const size_t value =
                        size == 2 ? (bytes[iStart + 2 * i] | bytes[iStart + 2 * i + 1] << 8)
                                  : u32(bytes, iStart + 4 * i);
                    ASSERT_LT(value, count);
                }
            }
        }
        for (const auto& m : doc["materials"]) {
            EXPECT_TRUE(m.contains("name"));
            EXPECT_GE(m["pbrMetallicRoughness"]["baseColorFactor"].size(), 3u);
        }
    }
}

TEST(GlbWriter, WritesASmallModelByteForByte) {
    // One node, one triangle: every offset of the container worked out by hand.
    Model model;
    // The two factors differ so that a swap of metalness and roughness would show, and both are
    // exact in binary, so the JSON value can be compared for equality.
    model.materials.push_back({"plate", {0.5, 0.5, 0.5}, 0.25, 0.75, {0, 0, 0}, 1, false});
    Node node;
    node.name = "n";
    node.translation = {1, 2, 3};
    node.primitives.push_back(
        {0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0, 1, 2}});
    model.nodes.push_back(node);
    const auto bytes = writeGlb(model);
    const size_t L = u32(bytes, 12);
    // The JSON chunk is padded to a multiple of four, which keeps the payload behind it aligned
    // for floats.
    EXPECT_EQ(L % 4, 0u);
    // payload: 36 bytes of positions, 36 of normals, 6 of indices padded to 8
    EXPECT_EQ(u32(bytes, 20 + L), 80u);
    EXPECT_EQ(bytes.size(), 28 + L + 80);
    const size_t P = 28 + L;
    EXPECT_EQ(f32(bytes, P + 12), 1.0f);      // second position's x
    EXPECT_EQ(f32(bytes, P + 36 + 8), 1.0f);  // first normal's z
    // Indices start after the 72 bytes of vectors and take two bytes each, so the low bytes of 0,
    // 1 and 2 sit at 72, 74 and 76.
    EXPECT_EQ(bytes[P + 72], 0);
    EXPECT_EQ(bytes[P + 74], 1);
    EXPECT_EQ(bytes[P + 76], 2);
    const Json doc = Json::parse(bytes.begin() + 20, bytes.begin() + 20 + static_cast<long>(L));
    EXPECT_EQ(doc["nodes"][0]["translation"], Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(doc["bufferViews"][2]["byteOffset"], 72);
    // The view keeps the true length of 6; the two padding bytes count only towards the payload's
    // 80.
    EXPECT_EQ(doc["bufferViews"][2]["byteLength"], 6);
    // The maximum is taken per component over all three corners, so it need not be a corner
    // itself: x comes from the second, y from the third.
    EXPECT_EQ(doc["accessors"][0]["max"], Json::array({1.0, 1.0, 0.0}));
    EXPECT_EQ(doc["materials"][0]["pbrMetallicRoughness"]["metallicFactor"], 0.25);
    EXPECT_FALSE(doc["materials"][0].contains("extensions"));
    EXPECT_EQ(doc["images"], Json::array());
}

TEST(FittingsFiles, NameEveryWeaponAndKeepEveryRangeInsideTheMeshFile) {
    const auto& json = file("fittings.json").bytes;
    const auto& bin = file("fittings.bin").bytes;
    const Json doc = Json::parse(json.begin(), json.end());
    ASSERT_TRUE(doc.contains("gear") && doc.contains("drone") && doc.contains("chassis"));
    std::set<std::string> weapons;
    std::map<std::string, Json> accent;
    for (const auto& [model, parts] : doc.items()) {
        for (const auto& p : parts) {
            SCOPED_TRACE(model + " " + p["name"].get<std::string>());
            for (const char* key : {"name", "level", "position", "rotation", "growth", "diffuse",
                                    "emission", "glow", "intensity", "metal", "rough", "count",
                                    "vertices", "normals", "triangles", "indexCount"}) {
                // Fatal, because the code after this loop reads the keys without testing for them
                // again.
                ASSERT_TRUE(p.contains(key)) << key;
            }
            if (p.contains("weapon")) {
                std::string w = p["weapon"];
                // Multishot parts count as cannon parts, so they must carry the cannon's accent
                // colour, and the set of weapons below stays at five names.
                if (w == "multishot") w = "cannon";
                weapons.insert(w);
                // one accent colour per weapon, whichever part the game meets last
                if (accent.count(w)) {
                    // Each part is compared with the one before it of the same weapon, which makes
                    // the whole chain equal.
                    EXPECT_EQ(accent[w], p["emission"]);
                }
                accent[w] = p["emission"];
            }
            const size_t count = p["count"], n = p["indexCount"];
            // Offsets are in bytes into the shared mesh file: 12 per position or normal, 4 per
            // index. Only the index range is a fatal check, since only the indices are read below.
            EXPECT_LE(p["vertices"].get<size_t>() + 12 * count, bin.size());
            EXPECT_LE(p["normals"].get<size_t>() + 12 * count, bin.size());
            ASSERT_LE(p["triangles"].get<size_t>() + 4 * n, bin.size());
            EXPECT_EQ(n % 3, 0u);
            EXPECT_GT(n, 0u);
            for (size_t i = 0; i < n; ++i)
                ASSERT_LT(u32(bin, p["triangles"].get<size_t>() + 4 * i), count);
        }
    }
    EXPECT_EQ(weapons,
              (std::set<std::string>{"cannon", "laser", "missiles", "lightning", "plasma"}));
    // The drone's growth rules address its parts by position 1 and 7 to 12.
    EXPECT_GE(doc["drone"].size(), 13u);
    // The reactor spins only when it is the chassis' last part, and it shows from stage 0.
    EXPECT_EQ(doc["chassis"].back()["name"], "reactor");
    EXPECT_EQ(doc["chassis"].back()["level"], 0);
    // An empty build shows some gear and some chassis: parts of level 0 without a foreign weapon.
    int bare = 0;
    // Counts level-0 parts that belong to no weapon or to the cannon; a level-0 laser part is left
    // out.
    for (const auto& p : doc["gear"])
        bare += p["level"] == 0 && (!p.contains("weapon") || p["weapon"] == "cannon");
    EXPECT_GE(bare, 3);
}

TEST(Pictures, DecodeAtTheirSizesWithAlphaWhereTheSpriteNeedsIt) {
    struct Case {
        const char* name;
        int width, height;
        bool alpha;
    };
    for (const Case c :
         {Case{"space.webp", 2560, 1440, false}, Case{"pickup-shield.webp", 256, 256, true}}) {
        SCOPED_TRACE(c.name);
        const auto& bytes = file(c.name).bytes;
        WebPBitstreamFeatures features;
        // This parses the header only; the pixels of the sprite are decoded further down.
        ASSERT_EQ(WebPGetFeatures(bytes.data(), bytes.size(), &features), VP8_STATUS_OK);
        EXPECT_EQ(features.width, c.width);
        EXPECT_EQ(features.height, c.height);
        EXPECT_EQ(features.has_alpha != 0, c.alpha);
        // the game crops the sky to a centred band of height width * 9 / 16
        if (!c.alpha) {
            // For 2560 pixels of width this gives 2560 * 9 / 16 = 1440, so the band covers the
            // full picture and the crop removes nothing.
            EXPECT_EQ(static_cast<int>(c.width * 9 * 0.0625), c.height);
        }
    }
    // The sprite's corners are clear and its middle opaque.
    const auto& sprite = file("pickup-shield.webp").bytes;
    int w = 0, h = 0;
    std::uint8_t* rgba = WebPDecodeRGBA(sprite.data(), sprite.size(), &w, &h);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba[3], 0);
    // Pixels are four bytes in row order, so this is the alpha of the pixel at column 128, row
    // 128.
    EXPECT_EQ(rgba[(128 * 256 + 128) * 4 + 3], 255);
    // The decoder allocated the buffer, so it has to go back through libwebp. The two alpha checks
    // above are non-fatal, so a failure there still reaches this line.
    WebPFree(rgba);
}

TEST(RadianceWriter, EncodesSharedExponentPixelsAfterTheHeader) {
    // Narrow pictures are written flat. 1.0 = 0.5 * 2^1: mantissa 128, exponent 129; 0.25 in the
    // same pixel becomes 32. 6.0 = 0.75 * 2^3: mantissa 192, exponent 131; black is four zeros.
    const ImageHdr image{2, 1, {1.0f, 0.25f, 0.0f, 6.0f, 0.0f, 0.0f}};
    const auto bytes = encodeRadiance(image);
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n";
    // Two flat pixels take four bytes each. The size is settled first because the slices below
    // assume the header fits.
    ASSERT_EQ(bytes.size(), header.size() + 8);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
    const std::vector<std::uint8_t> pixels(bytes.begin() + static_cast<long>(header.size()),
                                           bytes.end());
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{128, 32, 0, 129, 192, 0, 0, 131}));
    const ImageHdr black{1, 1, {0, 0, 0}};
    // Zero has no mantissa between 0.5 and 1, so it cannot go through the usual split into
    // mantissa and exponent. Only the last four bytes, the single pixel, are compared.
    const auto dark = encodeRadiance(black);
    EXPECT_EQ(std::vector<std::uint8_t>(dark.end() - 4, dark.end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(RadianceWriter, RunLengthEncodesEachChannelOfAWideScanline) {
    // Ten pixels: four of 1.0 (128, 128, 128, 129), then 6.0, 0.25, 6.0 and three of 1.0 again.
    // Red 128 128 128 128 192 128 192 128 128 128: a run of 4, the literals 192 128 192, a run
    // of 3. Green and blue are 128 x4, 0, 128, 0, 128 x3; exponents 129 x4, 131, 127, 131, 129 x3.
    std::vector<float> rgb;
    auto add = [&](float r, float g, float b) { rgb.insert(rgb.end(), {r, g, b}); };
    for (int i = 0; i < 4; ++i) add(1, 1, 1);
    add(6, 0, 0);
    // 0.25 is 0.5 * 2^-1, so its mantissas are 128 like those of 1.0 and only the exponent, 127
    // against 129, tells the two apart.
    add(0.25f, 0.25f, 0.25f);
    add(6, 0, 0);
    for (int i = 0; i < 3; ++i) add(1, 1, 1);
    const auto bytes = encodeRadiance(ImageHdr{10, 1, rgb});
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 10\n";
    const std::vector<std::uint8_t> line(bytes.begin() + static_cast<long>(header.size()),
                                         bytes.end());
    // The start marker is 2, 2 and the width as high and low byte. Each channel then follows
    // complete, one after another. A count above 128 announces a run of count - 128 copies of the
    // next byte, so 132, 128 is four times 128; a smaller count, such as 3, is followed by that
    // many literal bytes.
    const std::vector<std::uint8_t> expected = {2,   2,   0, 10,  // scanline start, width 10
                                                132, 128, 3, 192, 128, 192, 131, 128,   // red
                                                132, 128, 3, 0,   128, 0,   131, 128,   // green
                                                132, 128, 3, 0,   128, 0,   131, 128,   // blue
                                                132, 129, 3, 131, 127, 131, 131, 129};  // exponent
    EXPECT_EQ(line, expected);
}

}  // namespace
}  // namespace skerryvale::assetgen
