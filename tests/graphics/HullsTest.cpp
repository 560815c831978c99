/*
 * Builds small binary glTF files in memory, reads them as hull assets and checks both results:
 * separate fragments and one merged ship. A valid one-triangle model is the baseline, and tests
 * edit its JSON or its bytes to reach one rule at a time. Failures come in two kinds that callers
 * can tell apart: DecodeError for JSON that cannot be parsed or has the wrong shape, and
 * InvalidModel for a broken container or for values that contradict each other or the data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>

#include "graphics/Hulls.h"
#include "graphics/JsonFields.h"
#include "platform/scene/Material.h"
#include "support/GlbFixture.h"
#include "support/TestImages.h"

using namespace skerryvale::graphics;
using namespace skerryvale::scene;
using skerryvale::testing::glb;
using Json = nlohmann::json;

namespace {

// One triangle with positions, normals, texture coordinates and 16-bit indices; an encoded
// 1 × 1 PNG at byte 104 for the texture cases.
std::vector<std::uint8_t> trianglePayload() {
    // The byte offsets noted here are repeated in the buffer views of triangleModel, so inserting
    // or resizing a block means changing both.
    std::vector<std::uint8_t> p;
    skerryvale::testing::putFloats(p, {0, 0, 0, 1, 0, 0, 0, 1, 0});  // 0: positions
    skerryvale::testing::putFloats(p, {0, 0, 1, 0, 0, 1, 0, 0, 1});  // 36: normals
    skerryvale::testing::putFloats(p, {0, 0, 1, 0, 0, 1});           // 72: texcoords
    // The triangle uses three indices; the fourth pads the block to 8 bytes, so the image starts
    // at 96 + 8 = 104.
    skerryvale::testing::putU16s(p, {0, 1, 2, 0});                   // 96: indices
    std::vector<std::uint8_t> png = skerryvale::testing::pngBytes(1, 1, 0x808080FF);
    p.insert(p.end(), png.begin(), png.end());  // 104: image
    return p;
}

Json triangleModel() {
    // Measured from the payload, so the last buffer view ends exactly where the binary data does
    // whatever size the encoder produces.
    std::size_t pngSize = trianglePayload().size() - 104;
    // The declared buffer length of 1 is far below what the views span, yet this model loads, so
    // the views are not held to that number. Images and textures start as empty arrays because the
    // reader requires both keys.
    return Json::parse(R"({
      "asset": {"version": "2.0"}, "scene": 0, "buffers": [{"byteLength": 1}],
      "nodes": [{"mesh": 0, "translation": [10, 20, 30], "name": "wing"}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2},
                                  "indices": 3, "material": 0, "mode": 4}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
                    {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC2"},
                    {"bufferView": 3, "componentType": 5123, "count": 3, "type": "SCALAR"}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 72, "byteLength": 24},
                      {"buffer": 0, "byteOffset": 96, "byteLength": 6},
                      {"buffer": 0, "byteOffset": 104, "byteLength": )" +
                       std::to_string(pngSize) + R"(}],
      "images": [], "textures": [],
      "materials": [{"name": "hull", "pbrMetallicRoughness":
                     {"baseColorFactor": [0.5, 0.25, 1, 0.5], "metallicFactor": 0.3,
                      "roughnessFactor": 0.6}}]
    })");
}

// Pairs the edited JSON with the unmodified payload. Tests that change the bytes call
// HullAsset::read themselves.
HullAsset load(const Json& model) {
    return HullAsset::read(glb(model.dump(), trianglePayload()), "test.glb");
}

// The merged ship is the first child of intact. The reference is valid only while the asset keeps
// that node alive, so don't pass a temporary and hold on to the result.
const Geometry& mergedGeometry(const HullAsset& asset) {
    return *asset.intact->children().at(0)->geometry;
}

std::vector<std::uint8_t> withLength(std::vector<std::uint8_t> file, std::uint32_t length) {
    // Bytes 12 to 15 hold the JSON chunk's length, right after the 12-byte file header, lowest
    // byte first: a length of 0x123 is stored as 23 01 00 00.
    for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return file;
}

TEST(HullAsset, ContainerRulesCheckSizeMagicVersionAndJsonLength) {
    // 12 bytes of file header plus two 8-byte chunk headers make 28, the largest size that is
    // still rejected as too short.
    EXPECT_EQ(glb("", {}).size(), 28u);
    EXPECT_THROW(HullAsset::read(glb("", {}), "a.glb"), InvalidModel);
    // 29 bytes pass the size check; the one-byte JSON then fails to decode.
    EXPECT_EQ(glb("{", {}).size(), 29u);
    EXPECT_THROW(HullAsset::read(glb("{", {}), "a.glb"), DecodeError);

    std::string json = triangleModel().dump();
    // In order: an empty file, a magic number off by one, version 1, a JSON length that would wrap
    // if added to an offset in 32 bits, and a length just too long. The last leaves 7 bytes after
    // the JSON, one short of the binary chunk's 8-byte header.
    const std::vector<std::uint8_t> rejected[] = {
        {},
        glb(json, trianglePayload(), 0x46546C68),
        glb(json, trianglePayload(), 0x46546C67, 1),
        withLength(glb(json, trianglePayload()), 0xFFFFFFFF),
        withLength(glb(json, trianglePayload()),
                   static_cast<std::uint32_t>(json.size() + trianglePayload().size() + 1)),
    };
    for (const auto& file : rejected) {
        EXPECT_THROW(HullAsset::read(file, "a.glb"), InvalidModel) << file.size();
    }
}

TEST(HullAsset, MissingKeysAndWrongTypesFailToDecode) {
    // Covers required keys at each level of the document, a container of the wrong kind, and
    // numbers that don't fit an integer: 0.5 is not whole and 1e30 is out of range. An attribute
    // the hull doesn't use, such as COLOR_0, must still be an index.
    const std::function<void(Json&)> cases[] = {
        [](Json& m) { m.erase("images"); },
        [](Json& m) { m.erase("textures"); },
        [](Json& m) { m.erase("bufferViews"); },
        [](Json& m) { m["nodes"][0].erase("translation"); },
        [](Json& m) { m["materials"][0].erase("name"); },
        [](Json& m) { m["meshes"][0]["primitives"][0].erase("indices"); },
        [](Json& m) { m["accessors"][0].erase("count"); },
        [](Json& m) { m["bufferViews"][0].erase("byteLength"); },
        [](Json& m) { m["nodes"] = Json::object(); },
        [](Json& m) { m["nodes"][0]["mesh"] = 0.5; },
        [](Json& m) { m["nodes"][0]["mesh"] = "0"; },
        [](Json& m) { m["accessors"][0]["count"] = 1e30; },
        [](Json& m) { m["materials"][0]["doubleSided"] = 1; },
        [](Json& m) { m["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = "x"; },
        [](Json& m) {
            // The extension is optional, but once present it must contain its strength value.
            m["materials"][0]["extensions"] = {{"KHR_materials_emissive_strength", Json::object()}};
        },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A fresh model for each case, so that edits don't add up and hide which one caused the
        // failure.
        Json model = triangleModel();
        cases[i](model);
        EXPECT_THROW(load(model), DecodeError) << "case " << i;
    }
    // Text that breaks off inside an array reports the same error as a missing key.
    EXPECT_THROW(HullAsset::read(glb("{\"nodes\": [", {}), "a.glb"), DecodeError);
}

TEST(HullAsset, AModelWithoutNodesHasEmptyElementsForEachMaterial) {
    // With no nodes there is nothing to draw, so the materials alone decide the shape of the
    // result. The top-level lists are present but empty, since leaving one out would be a decode
    // error.
    Json model = {{"nodes", Json::array()},
                  {"meshes", Json::array()},
                  {"accessors", Json::array()},
                  {"bufferViews", Json::array()},
                  {"images", Json::array()},
                  {"textures", Json::array()},
                  {"materials", {{{"name", "a"}}, {{"name", "b"}, {"doubleSided", true}}}}};
    HullAsset asset = HullAsset::read(glb(model.dump(), {}), "empty.glb");
    EXPECT_TRUE(asset.fragments.empty());
    // The intact ship carries a quarter turn about x, even when it has no triangles. Code that
    // places fragments has to include that turn.
    EXPECT_NEAR(asset.intact->eulerAngles().x, std::numbers::pi / 2, 1e-6);
    ASSERT_EQ(asset.intact->children().size(), 1u);
    const Geometry& g = mergedGeometry(asset);
    // One element per material in the same order, so element k draws with material k. The
    // assertion stops the test before the indexing below.
    ASSERT_EQ(g.elements.size(), 2u);
    EXPECT_EQ(g.elements[0].primitiveCount, 0u);
    EXPECT_EQ(g.elements[1].primitiveCount, 0u);
    ASSERT_EQ(g.materials.size(), 2u);
    EXPECT_EQ(g.materials[0]->name, "a");
    // No metallic-roughness block: metalness and roughness 1, white, no emission.
    EXPECT_EQ(g.materials[0]->metalness, 1.0f);
    EXPECT_EQ(g.materials[0]->roughness, 1.0f);
    EXPECT_EQ(g.materials[0]->diffuse.color, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(g.materials[0]->emission.hasContents());
    EXPECT_FALSE(g.materials[0]->doubleSided);
    EXPECT_TRUE(g.materials[1]->doubleSided);
}

TEST(HullAsset, FragmentsKeepTheirOwnTrianglesAndTheMergedShipIsOffsetByNode) {
    Json model = triangleModel();
    model["nodes"][0]["translation"] = {10, 20, 30, 99};  // the fourth value is ignored
    // Uses the same mesh again at another place and has no name, so a name is optional. Two nodes
    // give two fragments, while the merged ship gets its own copy of the triangle for each.
    model["nodes"].push_back({{"mesh", 0}, {"translation", {-1, 0, 0}}});
    HullAsset asset = load(model);

    ASSERT_EQ(asset.fragments.size(), 2u);
    EXPECT_EQ(asset.fragments[0]->position(), (Vec3f{10, 20, 30}));
    EXPECT_EQ(asset.fragments[1]->position(), (Vec3f{-1, 0, 0}));
    // Fragments are roots of their own and not children of the intact ship.
    EXPECT_EQ(asset.fragments[0]->parent(), nullptr);
    ASSERT_EQ(asset.fragments[0]->children().size(), 1u);
    const Geometry& fragment = *asset.fragments[0]->children()[0]->geometry;
    ASSERT_EQ(fragment.sources.size(), 3u);
    // Arguments are the vertex and then the axis, so this is x of the second vertex.
    EXPECT_EQ(fragment.sources[0].component(1, 0), 1.0f);  // as stored, not offset
    EXPECT_EQ(fragment.elements.size(), 1u);
    EXPECT_EQ(fragment.elements[0].primitiveCount, 1u);
    EXPECT_EQ(fragment.elements[0].bytesPerIndex, 2);
    EXPECT_EQ(fragment.elements[0].index(2), 2u);

    const Geometry& merged = mergedGeometry(asset);
    ASSERT_EQ(merged.sources.size(), 3u);
    // Merging doesn't share vertices between nodes: 2 nodes × 3 vertices = 6.
    EXPECT_EQ(merged.sources[0].vectorCount, 6u);
    EXPECT_EQ(merged.sources[0].component(1, 0), 11.0f);  // (1, 0, 0) + (10, 20, 30)
    EXPECT_EQ(merged.sources[0].component(1, 2), 30.0f);
    EXPECT_EQ(merged.sources[0].component(4, 0), 0.0f);  // (1, 0, 0) + (−1, 0, 0)
    EXPECT_EQ(merged.sources[1].component(5, 2), 1.0f);
    EXPECT_EQ(merged.sources[2].component(2, 1), 1.0f);
    ASSERT_EQ(merged.elements.size(), 1u);
    ASSERT_EQ(merged.elements[0].primitiveCount, 2u);
    // Merged indices are widened from two bytes to four, which leaves room for ships whose
    // combined vertices exceed what 16 bits can address.
    EXPECT_EQ(merged.elements[0].bytesPerIndex, 4);
    // The second node's 0, 1, 2 are shifted by the three vertices already merged, giving 3, 4, 5.
    // Without the shift both triangles would draw the first node's corners.
    const std::uint32_t expected[] = {0, 1, 2, 3, 4, 5};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(merged.elements[0].index(k), expected[k]);
    // Both forms carry the box of their positions, so the draw list can leave them out when
    // they are off the view.
    ASSERT_TRUE(fragment.bounds.has_value());
    EXPECT_EQ(fragment.bounds->lo, (Vec3f{0, 0, 0}));
    EXPECT_EQ(fragment.bounds->hi, (Vec3f{1, 1, 0}));
    ASSERT_TRUE(merged.bounds.has_value());
    // The first node spans (10, 20, 30) to (11, 21, 30) and the second (−1, 0, 0) to (0, 1, 0);
    // the merged box encloses both, so it must be computed after the offsets are applied.
    EXPECT_EQ(merged.bounds->lo, (Vec3f{-1, 0, 0}));
    EXPECT_EQ(merged.bounds->hi, (Vec3f{11, 21, 30}));

    // One material object, shared by both forms; alpha of a four-number factor stays 1.
    EXPECT_EQ(fragment.materials.at(0), merged.materials.at(0));
    EXPECT_EQ(merged.materials[0]->diffuse.color, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_FLOAT_EQ(merged.materials[0]->metalness, 0.3f);
    EXPECT_FLOAT_EQ(merged.materials[0]->roughness, 0.6f);
}

TEST(HullAsset, UntexturedPrimitivesGetZeroTextureCoordinates) {
    Json model = triangleModel();
    // Adds a primitive on the same positions and normals but without TEXCOORD_0, so one mesh mixes
    // textured and untextured parts.
    model["meshes"][0]["primitives"].push_back(
        {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 3}, {"material", 0}});
    HullAsset asset = load(model);
    const Geometry& merged = mergedGeometry(asset);
    // One index addresses all the sources at once, so they need equal lengths. Skipping the
    // missing coordinates would leave 3 instead of 6 and shift those of any later primitive.
    for (const GeometrySource& s : merged.sources) EXPECT_EQ(s.vectorCount, 6u);
    EXPECT_EQ(merged.sources[2].component(1, 0), 1.0f);  // first primitive: as stored
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(merged.sources[2].component(i, 0), 0.0f);
        EXPECT_EQ(merged.sources[2].component(i, 1), 0.0f);
    }
    // Only the merged form is padded; the fragment's piece keeps just its positions and normals.
    EXPECT_EQ(asset.fragments[0]->children()[1]->geometry->sources.size(), 2u);
}

TEST(HullAsset, FileRulesThatWouldReadOutOfBoundsRejectTheModel) {
    using Edit = std::function<void(Json&)>;
    // Each edit leaves the JSON well formed and breaks one rule. Four positions need 4 × 12 = 48
    // bytes of a 36-byte view, and an offset of 4 ends at 40. The overflow case uses 2^62: times
    // 12 it wraps to 0 in 64 bits, which would pass a size check made after multiplying.
    const std::pair<const char*, Edit> cases[] = {
        {"negative view length", [](Json& m) { m["bufferViews"][0]["byteLength"] = -4; }},
        {"negative view offset", [](Json& m) { m["bufferViews"][0]["byteOffset"] = -8; }},
        {"view past the end", [](Json& m) { m["bufferViews"][1]["byteLength"] = 100000; }},
        {"huge view offset",
         [](Json& m) { m["bufferViews"][0]["byteOffset"] = 9007199254740000LL; }},
        {"count past the view", [](Json& m) { m["accessors"][0]["count"] = 4; }},
        {"count whose product overflows",
         [](Json& m) { m["accessors"][0]["count"] = 4611686018427387904LL; }},
        {"negative count", [](Json& m) { m["accessors"][0]["count"] = -1; }},
        {"accessor offset past the view", [](Json& m) { m["accessors"][0]["byteOffset"] = 4; }},
        {"stride shorter than a vector", [](Json& m) { m["bufferViews"][0]["byteStride"] = 4; }},
        {"position not float", [](Json& m) { m["accessors"][0]["componentType"] = 5123; }},
        {"texcoord not float", [](Json& m) { m["accessors"][2]["componentType"] = 5120; }},
        {"no normals",
         [](Json& m) { m["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); }},
        {"no positions",
         [](Json& m) { m["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }},
        {"8-bit indices", [](Json& m) { m["accessors"][3]["componentType"] = 5121; }},
        {"indices past the view", [](Json& m) { m["accessors"][3]["count"] = 6; }},
        {"index count not a multiple of three",
         [](Json& m) {
             // Two indices from offset 2 end at byte 6, still inside the view, so only the
             // multiple-of-three rule can reject this.
             m["accessors"][3]["count"] = 2;
             m["accessors"][3]["byteOffset"] = 2;
         }},
        {"attribute counts differ", [](Json& m) { m["accessors"][2]["count"] = 2; }},
        {"missing mesh", [](Json& m) { m["nodes"][0]["mesh"] = 1; }},
        {"negative mesh", [](Json& m) { m["nodes"][0]["mesh"] = -1; }},
        {"missing accessor", [](Json& m) { m["meshes"][0]["primitives"][0]["indices"] = 9; }},
        {"missing buffer view", [](Json& m) { m["accessors"][1]["bufferView"] = 9; }},
        {"missing material", [](Json& m) { m["meshes"][0]["primitives"][0]["material"] = 1; }},
        {"short translation",
         [](Json& m) {
             m["nodes"][0]["translation"] = {1, 2};
         }},
        {"short base colour",
         [](Json& m) {
             m["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {1, 1};
         }},
        {"short emission colour", [](Json& m) { m["materials"][0]["emissiveFactor"] = {1}; }},
        {"image that does not decode",
         [](Json& m) {
             // View 0 holds positions, not a picture. No texture refers to this image, so images
             // are checked even when unused.
             m["images"] = {{{"bufferView", 0}}};
         }},
        {"image of a missing view",
         [](Json& m) {
             m["images"] = {{{"bufferView", 7}}};
         }},
        {"missing texture",
         [](Json& m) {
             // The textures array is empty in the baseline, so even index 0 is out of range.
             m["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
         }},
        {"texture of a missing image",
         [](Json& m) {
             // The material must refer to the texture, and the texture to image 3 of an empty
             // list, for the chain to break at its last step.
             m["textures"] = {{{"source", 3}}};
             m["materials"][0]["emissiveTexture"] = {{"index", 0}};
         }},
    };
    for (const auto& [name, edit] : cases) {
        Json model = triangleModel();
        edit(model);
        EXPECT_THROW(load(model), InvalidModel) << name;
    }
    // An embedded picture wider than any we decode is refused before its pixels are allocated.
    std::vector<std::uint8_t> wide = trianglePayload();
    // One pixel over the limit in width and a single row high, so the file stays small while its
    // header breaks the limit.
    std::vector<std::uint8_t> huge = skerryvale::testing::pngBytes(maxImageSide + 1, 1, 0);
    Json model = triangleModel();
    // The offset is the payload's size before the picture is appended, so this has to run before
    // the insert below. The new view becomes number 5, after the five in the baseline.
    model["bufferViews"].push_back({{"byteOffset", wide.size()}, {"byteLength", huge.size()}});
    model["images"] = {{{"bufferView", 5}}};
    wide.insert(wide.end(), huge.begin(), huge.end());
    EXPECT_THROW(HullAsset::read(glb(model.dump(), wide), "a.glb"), InvalidModel);
    // An index equal to the vertex count is one past the last vertex.
    std::vector<std::uint8_t> payload = trianglePayload();
    // Indices start at byte 96 and take two bytes each, so byte 100 is the low byte of the third
    // one. It becomes 3, while the vertices are 0 to 2.
    payload[100] = 3;
    EXPECT_THROW(HullAsset::read(glb(triangleModel().dump(), payload), "a.glb"), InvalidModel);
}

TEST(HullAsset, MaterialsFollowTexturesFactorsAndEmissionStrength) {
    // An emission colour of nullopt means that the slot holds a picture or nothing. The image
    // flags tell the two apart.
    struct Case {
        const char* name;
        Json material;
        bool diffuseImage;
        bool emissionImage;
        std::optional<Color> emissionColor;
        float intensity;
    };
    // The black factor would darken the picture if the two were multiplied; the texture has to win
    // outright.
    const Json pbrTextured = {{"baseColorTexture", {{"index", 0}}},
                              {"baseColorFactor", {0, 0, 0, 1}}};
    const Json strength = {{"KHR_materials_emissive_strength", {{"emissiveStrength", 2}}}};
    // With an emission texture the factor turns into intensity: none gives 0, {0.5, 1, 1} gives
    // 0.5, and a strength of 2 makes it 0.5 × 2 = 1. Without a texture the factor stays a colour,
    // may exceed 1, and the intensity is the strength alone, or 1 by default. A fourth factor
    // value is dropped and alpha stays 1. The reactor material gets 1.2 even though its extension
    // says 2.
    const Case cases[] = {
        {"texture without factor",
         {{"name", "m"}, {"emissiveTexture", {{"index", 0}}}},
         false,
         true,
         std::nullopt,
         0},
        {"texture with empty factor",
         {{"name", "m"}, {"emissiveTexture", {{"index", 0}}}, {"emissiveFactor", Json::array()}},
         false,
         true,
         std::nullopt,
         0},
        {"texture and factor",
         {{"name", "m"}, {"emissiveTexture", {{"index", 0}}}, {"emissiveFactor", {0.5, 1, 1}}},
         false,
         true,
         std::nullopt,
         0.5f},
        {"factor alone",
         {{"name", "m"}, {"emissiveFactor", {0.5, 1, 1}}},
         false,
         false,
         Color{0.5f, 1, 1, 1},
         1},
        {"glowing factor",
         {{"name", "m"}, {"emissiveFactor", {2.5, 1, 1, 0.2}}},
         false,
         false,
         Color{2.5f, 1, 1, 1},
         1},
        {"strength extension",
         {{"name", "m"}, {"emissiveFactor", {0.5, 1, 1}}, {"extensions", strength}},
         false,
         false,
         Color{0.5f, 1, 1, 1},
         2},
        {"strength with texture",
         {{"name", "m"},
          {"emissiveTexture", {{"index", 0}}},
          {"emissiveFactor", {0.5, 1, 1}},
          {"extensions", strength}},
         false,
         true,
         std::nullopt,
         1},
        {"reactor overrides the extension",
         {{"name", "fighter reactor"}, {"emissiveFactor", {1, 1, 1}}, {"extensions", strength}},
         false,
         false,
         Color{1, 1, 1, 1},
         1.2f},
        {"base colour texture replaces the factor",
         {{"name", "m"}, {"pbrMetallicRoughness", pbrTextured}},
         true,
         false,
         std::nullopt,
         1},
    };
    for (const Case& c : cases) {
        Json model = triangleModel();
        model["images"] = {{{"bufferView", 4}, {"mimeType", "image/png"}}};
        // The model has no samplers, so the sampler index of 3 leads nowhere. Loading still
        // succeeds, and the filter settings checked below don't depend on it.
        model["textures"] = {{{"source", 0}, {"sampler", 3}}};
        // Replaces the whole list with one entry, so the primitive's material index 0 still
        // resolves.
        model["materials"] = {c.material};
        HullAsset asset = load(model);
        const Material& m = *mergedGeometry(asset).materials.at(0);
        EXPECT_EQ(m.diffuse.image != nullptr, c.diffuseImage) << c.name;
        // The diffuse slot holds either a picture or a colour, never both and never neither, in
        // these cases.
        EXPECT_EQ(m.diffuse.color.has_value(), !c.diffuseImage) << c.name;
        EXPECT_EQ(m.emission.image != nullptr, c.emissionImage) << c.name;
        EXPECT_EQ(m.emission.color, c.emissionColor) << c.name;
        EXPECT_FLOAT_EQ(m.emission.intensity, c.intensity) << c.name;
        // Filtering is set on both slots whether or not they hold a picture.
        EXPECT_EQ(m.diffuse.mipFilter, Filter::linear) << c.name;
        EXPECT_EQ(m.emission.maxAnisotropy, 4.0f) << c.name;
        if (c.diffuseImage) {
            EXPECT_EQ(m.diffuse.image->width, 1);
            // The fixture's pixel is 0x808080FF, so the first stored byte, red, is 0x80.
            EXPECT_EQ(m.diffuse.image->pixels[0], 0x80);
        }
    }
}

TEST(HullAsset, AFragmentPlacedWithTheDisplayedShipsTransformCoversItsPart) {
    Json model = triangleModel();
    // An offset that differs on each axis, so swapped axes or a lost sign would show.
    model["nodes"][0]["translation"] = {0.5, -0.25, 2};
    HullAsset asset = load(model);
    // An enemy shows a clone of intact under its own turned, scaled and placed nodes.
    auto root = Node::make();
    // Position, uneven turn and scale all differ from their defaults, because a wrong order of
    // transforms can go unnoticed when one of them is the identity.
    root->setPosition({300, -100, 5});
    auto body = Node::make();
    body->setScale(40);
    body->setOrientation(quatFromEuler({0.2f, -0.4f, 1.3f}));
    root->addChild(body);
    // A clone goes into the scene, so the asset's own tree stays unattached and can be shown again
    // for another enemy.
    auto shown = asset.intact->clone();
    body->addChild(shown);

    const Node& mergedNode = *shown->children()[0];
    const GeometrySource& merged = mergedNode.geometry->sources[0];
    const Node& piece = *asset.fragments[0]->children()[0];
    const GeometrySource& own = piece.geometry->sources[0];
    // Read from right to left: the piece's own placement, then the fragment's offset, then the
    // displayed ship's full transform with its quarter turn, scale and position. Merged vertices
    // already include the node's offset, so the fragment's must be applied before the ship's turn
    // and scale. Applied afterwards, it would be measured in world units and along world axes.
    Mat4 placed =
        mergedNode.worldTransform() * asset.fragments[0]->localTransform() * piece.localTransform();
    // For the second vertex the merged form stores (1.5, −0.25, 2), and the fragment stores (1, 0,
    // 0) and adds (0.5, −0.25, 2) by its transform. Both must land on the same world point, or a
    // ship would jump when its fragments replace it.
    for (std::size_t i = 0; i < 3; ++i) {
        Vec3f m = mergedNode.worldTransform().transformPoint(
            {merged.component(i, 0), merged.component(i, 1), merged.component(i, 2)});
        Vec3f f =
            placed.transformPoint({own.component(i, 0), own.component(i, 1), own.component(i, 2)});
        // The tolerance allows for float rounding, since world coordinates here run into the
        // hundreds.
        EXPECT_NEAR(m.x, f.x, 1e-3);
        EXPECT_NEAR(m.y, f.y, 1e-3);
        EXPECT_NEAR(m.z, f.z, 1e-3);
    }
}

}  // namespace
