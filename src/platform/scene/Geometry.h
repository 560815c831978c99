#pragma once
// Geometry of the scene: vertex streams over shared byte buffers, index ranges, and the
// materials the ranges are drawn with (element k with material k, wrapping when there are fewer
// materials than elements).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Material.h"
#include "platform/scene/SceneMath.h"

namespace skerryvale::scene {

using ByteBuffer = std::vector<std::uint8_t>;
using SharedBytes = std::shared_ptr<const ByteBuffer>;

enum class Semantic { vertex, normal, texcoord };

// vectorCount vectors of `components` 32-bit floats each; vector i starts at
// offset + i × stride of `data`. The constructor of a geometry never checks this: the loaders do.
struct GeometrySource {
    Semantic semantic = Semantic::vertex;
    SharedBytes data;
    std::size_t vectorCount = 0;
    int components = 3;
    std::size_t offset = 0;
    std::size_t stride = 12;

    // Component c of vector i, read little-endian.
    float component(std::size_t i, int c) const;
};

// A triangle list: primitiveCount × 3 unsigned indices of bytesPerIndex (2 or 4) bytes each,
// starting at offset in data.
struct GeometryElement {
    SharedBytes data;
    std::size_t offset = 0;
    std::size_t primitiveCount = 0;
    int bytesPerIndex = 4;

    std::size_t indexCount() const { return primitiveCount * 3; }
    std::uint32_t index(std::size_t k) const;
};

class Geometry {
public:
    std::string name;
    std::vector<GeometrySource> sources;
    std::vector<GeometryElement> elements;
    std::vector<std::shared_ptr<Material>> materials;

    // The first source of a semantic, or null.
    const GeometrySource* source(Semantic semantic) const;

    // A new geometry over the same vertex and index buffers with the same materials; changing
    // the copy's material list leaves this one alone.
    std::shared_ptr<Geometry> copy() const { return std::make_shared<Geometry>(*this); }

    // An axis-aligned box in the geometry's own space.
    struct Box {
        Vec3f lo, hi;
    };
    // The box around every position, as its maker worked it out (computeBounds); the draw list
    // leaves out a geometry whose box lies beyond the view and always draws one without a box.
    // A plain value set once: drawing only reads it, so a copy made on another thread is safe.
    std::optional<Box> bounds;

    // Sets bounds from the positions: nothing when there are none or one of them is not a
    // finite number. Called again by whoever changes the positions.
    void computeBounds();
};

}  // namespace skerryvale::scene
