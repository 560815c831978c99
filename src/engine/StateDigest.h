#pragma once

#include <cstdint>

namespace skerryvale {

class Combat;

// A 64-bit FNV-1a hash over every field of a Combat and its campaign, doubles by their bits.
// Two runs that agree bit for bit have equal digests; replays compare it along the way.
std::uint64_t stateDigest(const Combat& combat);

}  // namespace skerryvale
