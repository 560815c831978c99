#pragma once
// Tiny binary glTF files made in the test: a JSON text and a payload in the GLB container.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace skerryvale::testing {

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void putFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values) {
    for (float f : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        putU32(out, bits);
    }
}

inline void putU16s(std::vector<std::uint8_t>& out, std::initializer_list<std::uint16_t> values) {
    for (std::uint16_t v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
}

// magic, version 2, total length, JSON length and type, the JSON, the payload's chunk header
// and the payload.
inline std::vector<std::uint8_t> glb(const std::string& json,
                                     const std::vector<std::uint8_t>& payload,
                                     std::uint32_t magic = 0x46546C67, std::uint32_t version = 2) {
    std::vector<std::uint8_t> out;
    putU32(out, magic);
    putU32(out, version);
    putU32(out, static_cast<std::uint32_t>(28 + json.size() + payload.size()));
    putU32(out, static_cast<std::uint32_t>(json.size()));
    putU32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    putU32(out, 0x004E4942);  // "BIN\0"
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace skerryvale::testing
