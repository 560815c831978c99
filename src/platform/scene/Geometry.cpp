#include "platform/scene/Geometry.h"

#include <cstring>

namespace skerryvale::scene {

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

const GeometrySource* Geometry::source(Semantic semantic) const {
    for (const GeometrySource& s : sources) {
        if (s.semantic == semantic) return &s;
    }
    return nullptr;
}

}  // namespace skerryvale::scene
