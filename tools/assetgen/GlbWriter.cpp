/*
 * Turns a Model into one byte vector holding a GLB container. Vertex and index data go into a
 * Payload, which hands back view indices; the JSON side refers to them by position, so the arrays
 * for views, accessors, meshes and materials must be filled in step with the data. Once the sizes
 * are known, both chunks are padded to 4 bytes and written behind the header. Keys are kept in
 * insertion order, so a change in the order of assignments changes the output bytes.
 */
#include "assetgen/GlbWriter.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace skerryvale::assetgen {

namespace {

using Json = nlohmann::ordered_json;

// Material values carry four decimals; anything finer is noise in a file meant to be read.
double tidy(double x) {
    return std::round(x * 10000.0) / 10000.0;
}

class Payload {
public:
    // Appends raw bytes on a 4-byte boundary and returns the view's index.
    size_t view(const void* data, size_t size, int target, Json& views) {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
        // Taken after the padding. Three 16-bit indices fill 6 bytes, so a view that follows them
        // starts at 8 while their byteLength stays 6.
        const size_t offset = bytes_.size();
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        Json v;
        v["buffer"] = 0;
        v["byteOffset"] = offset;
        v["byteLength"] = size;
        v["target"] = target;
        views.push_back(v);
        return views.size() - 1;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Low byte first whatever the host's byte order, as GLB demands: 28 becomes 1C 00 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Component c of vertex k lands at k * 3 + c, which the bounds loop in writeGlb relies on.
std::vector<float> flatten(const std::vector<Vec3>& vs) {
    std::vector<float> out;
    out.reserve(vs.size() * 3);
    for (const auto& v : vs) {
        out.push_back(static_cast<float>(v.x));
        out.push_back(static_cast<float>(v.y));
        out.push_back(static_cast<float>(v.z));
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> writeGlb(const Model& model) {
    Json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "skerryvale-assetgen"}};
    bool strength = false;
    // The extension is declared under the same condition that later writes it into a material, so
    // the two tests must stay alike.
    for (const auto& m : model.materials) strength = strength || m.emissiveStrength != 1;
    if (strength) doc["extensionsUsed"] = Json::array({"KHR_materials_emissive_strength"});
    doc["scene"] = 0;
    Json sceneNodes = Json::array();
    for (size_t i = 0; i < model.nodes.size(); ++i) sceneNodes.push_back(i);
    doc["scenes"] = Json::array({Json{{"nodes", sceneNodes}}});

    Json nodes = Json::array(), meshes = Json::array(), accessors = Json::array(),
         views = Json::array(), materials = Json::array();
    Payload payload;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const Node& node = model.nodes[i];
        Json primitives = Json::array();
        for (const auto& prim : node.primitives) {
            const auto pos = flatten(prim.positions);
            const auto nrm = flatten(prim.normals);
            const size_t count = prim.positions.size();
            Json lo = Json::array(), hi = Json::array();
            for (int c = 0; c < 3; ++c) {
                // Bounds come from the narrowed floats, not the doubles, so they match the stored
                // values exactly. With no vertices they stay 0 and pos is not read.
                float a = count ? pos[static_cast<size_t>(c)] : 0, b = a;
                for (size_t k = 0; k < count; ++k) {
                    a = std::fmin(a, pos[k * 3 + static_cast<size_t>(c)]);
                    b = std::fmax(b, pos[k * 3 + static_cast<size_t>(c)]);
                }
                lo.push_back(a);
                hi.push_back(b);
            }
            const size_t pv = payload.view(pos.data(), pos.size() * 4, 34962, views);
            accessors.push_back({{"bufferView", pv},
                                 {"componentType", 5126},
                                 {"count", count},
                                 {"type", "VEC3"},
                                 {"min", lo},
                                 {"max", hi}});
            const size_t pa = accessors.size() - 1;
            // Normals share the count of the positions, so a primitive needs one normal per
            // vertex.
            const size_t nv = payload.view(nrm.data(), nrm.size() * 4, 34962, views);
            accessors.push_back(
                {{"bufferView", nv}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}});
            const size_t na = accessors.size() - 1;
            size_t iv = 0;
            int indexType = 5125;
            // The highest index is count - 1, so 65535 vertices reach 65534 and leave out 65535, a
            // value glTF does not allow in a 16-bit index list.
            if (count < 65536) {
                std::vector<std::uint16_t> small(prim.indices.begin(), prim.indices.end());
                iv = payload.view(small.data(), small.size() * 2, 34963, views);
                indexType = 5123;
            } else {
                iv = payload.view(prim.indices.data(), prim.indices.size() * 4, 34963, views);
            }
            accessors.push_back({{"bufferView", iv},
                                 {"componentType", indexType},
                                 {"count", prim.indices.size()},
                                 {"type", "SCALAR"}});
            const size_t ia = accessors.size() - 1;
            primitives.push_back({{"attributes", {{"POSITION", pa}, {"NORMAL", na}}},
                                  {"indices", ia},
                                  {"material", prim.material},
                                  {"mode", 4}});
        }
        // One mesh and one node are added per turn, so mesh i belongs to node i.
        meshes.push_back({{"name", node.name}, {"primitives", primitives}});
        nodes.push_back(
            {{"name", node.name},
             {"mesh", i},
             {"translation",
              {static_cast<float>(node.translation.x), static_cast<float>(node.translation.y),
               static_cast<float>(node.translation.z)}}});
    }
    // Materials keep the model's order, because a primitive's material number is written unchanged
    // and serves as an index into this array.
    for (const auto& m : model.materials) {
        Json j;
        j["name"] = m.name;
        j["pbrMetallicRoughness"] = {
            {"baseColorFactor", {tidy(m.base[0]), tidy(m.base[1]), tidy(m.base[2]), 1.0}},
            {"metallicFactor", tidy(m.metallic)},
            {"roughnessFactor", tidy(m.roughness)}};
        // Left out when black, which is the glTF default.
        if (m.emissive[0] != 0 || m.emissive[1] != 0 || m.emissive[2] != 0) {
            j["emissiveFactor"] = {tidy(m.emissive[0]), tidy(m.emissive[1]), tidy(m.emissive[2])};
        }
        if (m.emissiveStrength != 1) {
            j["extensions"] = {{"KHR_materials_emissive_strength",
                                {{"emissiveStrength", tidy(m.emissiveStrength)}}}};
        }
        if (m.doubleSided) j["doubleSided"] = true;
        materials.push_back(j);
    }
    doc["nodes"] = nodes;
    doc["meshes"] = meshes;
    doc["materials"] = materials;
    doc["accessors"] = accessors;
    doc["bufferViews"] = views;
    doc["images"] = Json::array();
    doc["textures"] = Json::array();

    auto& bin = payload.bytes();
    while (bin.size() % 4 != 0) bin.push_back(0);
    // Read after the padding, so it equals the length given for the binary chunk.
    doc["buffers"] = Json::array({Json{{"byteLength", bin.size()}}});

    // Padding uses spaces, which JSON readers skip; the binary chunk is padded with zeros.
    std::string text = doc.dump();
    while (text.size() % 4 != 0) text.push_back(' ');

    std::vector<std::uint8_t> out;
    // 28 is the 12-byte header plus 8 bytes of length and type for either chunk: 1000 bytes of
    // text and 600 of data give 1628.
    out.reserve(28 + text.size() + bin.size());
    put32(out, 0x46546C67u);  // "glTF"
    put32(out, 2);
    put32(out, static_cast<std::uint32_t>(28 + text.size() + bin.size()));
    put32(out, static_cast<std::uint32_t>(text.size()));
    put32(out, 0x4E4F534Au);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    put32(out, static_cast<std::uint32_t>(bin.size()));
    put32(out, 0x004E4942u);  // "BIN\0"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

}  // namespace skerryvale::assetgen
