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
    // The box around every position, or nothing when there are no positions or one of them is
    // not a finite number. Worked out on first use and kept while the position stream is the
    // same (buffer, offset, stride and count: the bytes behind a buffer never change). Called
    // from the thread that draws the scene, like everything else on a scene's nodes.
    std::optional<Box> bounds() const;

private:
    struct BoundsCache {
        SharedBytes data;
        std::size_t offset = 0, stride = 0, count = 0;
        std::optional<Box> box;
    };
    mutable BoundsCache bounds_;
};

}  // namespace skerryvale::scene
