/*
 * Picks a reader by the end of the file's name, loads the asset through it and sums up what came
 * out as one JSON line. The describing functions signal trouble by throwing; checkFile catches it
 * and reports the message instead, so a caller can go on to its next file. The time in the report
 * covers reading, decoding and counting, for failures too.
 */
#include "check/AssetCheck.h"

#include <nlohmann/json.hpp>
#include <set>

#include "graphics/Fittings.h"
#include "graphics/Hulls.h"
#include "graphics/JsonFields.h"
#include "platform/scene/Art.h"
#include "platform/scene/Image.h"
#include "platform/system/SystemClocks.h"

namespace skerryvale::check {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test comes first because the subtraction would wrap round for a text shorter than
    // the suffix. Case matters: "A.GLB" does not end with ".glb".
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

Json describeModel(const fs::path& path, const std::string& name) {
    std::vector<std::uint8_t> bytes = scene::readFile(path);
    graphics::HullAsset asset = graphics::HullAsset::read(bytes, name);
    graphics::HullSummary s = graphics::summarize(asset);
    Json textures = Json::array();
    // Images already listed, by address, so one shared by several materials or by diffuse and
    // emission is reported once.
    std::set<const scene::Image*> seen;
    for (const auto& m : asset.intact->children().at(0)->geometry->materials) {
        for (const scene::MaterialProperty* p : {&m->diffuse, &m->emission}) {
            if (p->image && seen.insert(p->image.get()).second) {
                textures.push_back({{"width", p->image->width}, {"height", p->image->height}});
            }
        }
    }
    return {{"kind", "model"},          {"nodes", s.nodes},         {"primitives", s.primitives},
            {"triangles", s.triangles}, {"materials", s.materials}, {"textures", textures}};
}

// Both files are needed to build the fittings, so naming either one checks the pair.
Json describeFittings(const fs::path& json, const fs::path& bin) {
    graphics::Fittings fittings(scene::readFile(json), scene::readFile(bin));
    Json models = Json::object();
    std::size_t triangles = 0, vertices = 0;
    for (const auto& [name, parts] : fittings.models()) {
        models[name] = parts.size();
        for (const auto& [part, geometry] : parts) {
            // Counts a part by its first element and first source; adding up further sources would
            // count the same vertices again.
            triangles += geometry->elements.at(0).primitiveCount;
            vertices += geometry->sources.at(0).vectorCount;
        }
    }
    return {
        {"kind", "fittings"}, {"models", models}, {"triangles", triangles}, {"vertices", vertices}};
}

Json describeImage(const fs::path& path, const std::string& name) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = scene::readFile(path);
    } catch (const scene::FileError&) {
        // A picture that cannot be read gets the same error as one that cannot be decoded.
        throw scene::AssetError(scene::AssetError::undecodable, "Cannot decode " + name);
    }
    std::optional<scene::Image> image = scene::decodeImage(bytes);
    if (!image) throw scene::AssetError(scene::AssetError::undecodable, "Cannot decode " + name);
    return {{"kind", "image"},
            {"width", image->width},
            {"height", image->height},
            {"format", image->format == scene::Image::Format::rgba8 ? "rgba8" : "rgba32f"}};
}

}  // namespace

Report checkFile(const fs::path& path) {
    const std::string name = path.filename().string();
    const double start = platform::monotonicSeconds();
    Json line;
    bool accepted = false;
    try {
        if (endsWith(name, ".glb")) {
            line = describeModel(path, name);
        } else if (endsWith(name, ".json")) {
            // A copy, because replace_extension changes the path it is called on:
            // "a/fittings.json" turns into "a/fittings.bin".
            fs::path bin = path;
            line = describeFittings(path, bin.replace_extension(".bin"));
        } else if (endsWith(name, ".bin")) {
            fs::path json = path;
            line = describeFittings(json.replace_extension(".json"), path);
        } else if (endsWith(name, ".png") || endsWith(name, ".webp") || endsWith(name, ".hdr")) {
            line = describeImage(path, name);
        } else {
            throw std::runtime_error("Not an asset file the game reads: " + name);
        }
        // Reached only when the reader returned without throwing.
        accepted = true;
    } catch (const std::exception& e) {
        line = {{"error", e.what()}};
    }
    const double ms = (platform::monotonicSeconds() - start) * 1000;
    Json out = {{"file", path.string()}};
    // The ordered JSON type keeps insertion order, so the file comes first, then the description
    // or error, and the time last.
    out.update(line);
    // Rounded to a thousandth of a millisecond: 12.34567 becomes 12.346.
    out["ms"] = std::round(ms * 1000) / 1000;
    // An indent of -1 keeps the report on one line. Bytes that are not valid UTF-8, as a path may
    // hold, are replaced; by default dump would throw, and here that would be outside the try
    // block.
    return {accepted, out.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace skerryvale::check
