/*
 * Reads vectors and indices out of raw byte buffers and derives the bounding box from them. Reads
 * are checked against the buffer size and yield zero when the data is absent or too short, so the
 * box is computed through the same checked path.
 */
#include "platform/scene/Geometry.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace skerryvale::scene {

// Assembling the bytes by hand gives the same value on any host byte order and needs no alignment.
// With offset 12 and stride 32, component 1 of vector 2 is at 12 + 64 + 4 = 80.
float GeometrySource::component(std::size_t i, int c) const {
    std::size_t at = offset + i * stride + static_cast<std::size_t>(c) * 4;
    std::uint32_t bits = 0;
    if (data && at + 4 <= data->size()) {
        const std::uint8_t* p = data->data() + at;
        bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::uint32_t GeometryElement::index(std::size_t k) const {
    std::size_t at = offset + k * static_cast<std::size_t>(bytesPerIndex);
    if (!data || at + static_cast<std::size_t>(bytesPerIndex) > data->size()) return 0;
    const std::uint8_t* p = data->data() + at;
    if (bytesPerIndex == 2) return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// The pointer refers into the sources vector and is invalid once that vector reallocates.
const GeometrySource* Geometry::source(Semantic semantic) const {
    for (const GeometrySource& s : sources) {
        if (s.semantic == semantic) return &s;
    }
    return nullptr;
}

void Geometry::computeBounds() {
    // Cleared first, so every early exit leaves no box rather than an outdated one.
    bounds.reset();
    const GeometrySource* positions = source(Semantic::vertex);
    if (positions == nullptr || !positions->data || positions->vectorCount == 0 ||
        positions->components < 3) {
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Box box{{inf, inf, inf}, {-inf, -inf, -inf}};
    bool finite = true;
    for (std::size_t i = 0; i < positions->vectorCount && finite; ++i) {
        const Vec3f p{positions->component(i, 0), positions->component(i, 1),
                      positions->component(i, 2)};
        // Has to be checked separately: fmin and fmax skip a NaN, so it would leave no trace in
        // the box.
        finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        box.lo = {std::fmin(box.lo.x, p.x), std::fmin(box.lo.y, p.y), std::fmin(box.lo.z, p.z)};
        box.hi = {std::fmax(box.hi.x, p.x), std::fmax(box.hi.y, p.y), std::fmax(box.hi.z, p.z)};
    }
    if (finite) bounds = box;
}

}  // namespace skerryvale::scene
