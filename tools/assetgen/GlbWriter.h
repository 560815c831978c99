// Writes a Model as a binary glTF 2.0 file (one JSON chunk, one binary chunk).
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/Model.h"

namespace skerryvale::assetgen {

// Every node becomes a root node with its own mesh, one primitive per material it uses. Indices
// are 16-bit when a primitive has fewer than 65536 vertices, else 32-bit.
std::vector<std::uint8_t> writeGlb(const Model& model);

}  // namespace skerryvale::assetgen
