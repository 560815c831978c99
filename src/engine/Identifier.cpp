/*
 * Converts identifiers between 16 bytes and hyphenated hexadecimal text; since parsing takes both
 * letter cases, text that is parsed and written again may come back in another case.
 */
#include "engine/Identifier.h"

namespace skerryvale {

namespace {
constexpr std::size_t kTextLength = 36;
constexpr bool isHyphenAt(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::optional<Identifier> Identifier::parse(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    Identifier id;
    // Counts digits only, not hyphens, so an even count marks the high half of a byte: "3F" first
    // stores 0x30, then ORs in 15 to give 0x3F.
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < kTextLength; ++i) {
        if (isHyphenAt(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        int digit = hexDigit(text[i]);
        if (digit < 0) return std::nullopt;
        auto& byte = id.bytes[nibble / 2];
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? digit << 4 : byte | digit);
        ++nibble;
    }
    return id;
}

std::string Identifier::text() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(kTextLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // These are byte positions: 4 bytes make the 8 digits before the first hyphen.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace skerryvale
