#pragma once
// Ship models of the enemy hulls: one binary glTF 2.0 file per hull kind, read by our own small
// reader into two forms of the same ship.
//
//   intact     a node turned a quarter turn about X whose only child carries the whole ship as
//              one merged geometry with every material (element k drawn with material k);
//   fragments  one stand-alone node per glTF node, at the node's translation, with one child
//              per primitive carrying only that primitive's triangles (the wreck templates).
//
// Both forms share the material objects. Anything in the file outside the subset we read is
// ignored; anything inside it that is out of range or inconsistent rejects the whole file.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Hull.h"
#include "platform/scene/Art.h"
#include "platform/scene/Node.h"

namespace skerryvale::graphics {

// A model file that breaks the container or subset rules. The message names the file and the
// rule.
class InvalidModel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HullAsset {
    std::shared_ptr<scene::Node> intact;
    std::vector<std::shared_ptr<scene::Node>> fragments;

    // Reads `<modelName>.glb` from the asset folder. Throws AssetError (missing file),
    // FileError (unreadable), DecodeError (JSON that is malformed or lacks a required key or
    // has a wrong type) or InvalidModel.
    static HullAsset load(const scene::Art& art, std::string_view modelName);
    // The model of a hull kind: its raw value followed by ".glb".
    static HullAsset load(const scene::Art& art, Hull hull) { return load(art, rawValue(hull)); }

    // The same from the bytes of a file; fileName only names it in messages.
    static HullAsset read(std::span<const std::uint8_t> bytes, std::string_view fileName);
};

// What a model holds, for the check tool and tests.
struct HullSummary {
    std::size_t nodes = 0;
    std::size_t primitives = 0;
    std::size_t triangles = 0;
    std::size_t materials = 0;
};
HullSummary summarize(const HullAsset& asset);

}  // namespace skerryvale::graphics
