/*
 * Draws 64 identifiers from one source, checks the version and variant bits of each, and gathers
 * their bytes in a set, which ends up smaller if any repeats.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/system/RandomIdentifiers.h"

namespace skerryvale::platform {
namespace {

TEST(RandomIdentifiers, AreVersionFourAndDistinct) {
    RandomIdentifiers source;
    std::set<std::array<std::uint8_t, 16>> seen;
    for (int i = 0; i < 64; ++i) {
        Identifier id = source.next();
        EXPECT_EQ(id.bytes[6] >> 4, 4);       // version 4: random
        EXPECT_EQ(id.bytes[8] & 0xC0, 0x80);  // RFC 4122 variant
        seen.insert(id.bytes);
    }
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace skerryvale::platform
