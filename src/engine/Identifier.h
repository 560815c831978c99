#pragma once

// A universally unique identifier: 16 bytes, written as upper-case hexadecimal text in groups of
// 8-4-4-4-12 joined by hyphens.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skerryvale {

struct Identifier {
    std::array<std::uint8_t, 16> bytes{};

    // Reads the 36-character text form; either letter case is accepted. Anything else gives none.
    static std::optional<Identifier> parse(std::string_view text);
    // The 36-character upper-case text form.
    std::string text() const;

    friend bool operator==(const Identifier&, const Identifier&) = default;
};

// Where fresh identifiers come from (random ones in the game, a counter in tests).
class IdentifierSource {
public:
    virtual ~IdentifierSource() = default;
    virtual Identifier next() = 0;
};

}  // namespace skerryvale
