#pragma once

// The arsenal's look, shared by the weapon rack, the workshop's cards and the telemetry drawer:
// a colour for every upgrade key, a glyph for most of them, a rack label for each of the seven
// rack slots and the slots' order. Lookups are exact (case-sensitive); a key a table lacks
// takes that table's fallback.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace skerryvale::ArsenalStyle {

inline constexpr std::uint32_t kFallbackColor = 0xB6E9FF;
inline constexpr std::string_view kFallbackIcon = "\u2161";  // Ⅱ

// The rack's slots, left to right: the five weapons in their order, the drones, the shield.
inline constexpr std::array<std::string_view, 7> kKeys = {
    "cannon", "laser", "missiles", "lightning", "plasma", "drones", "shield"};

// The table entries, none when the key has none.
std::optional<std::uint32_t> color(std::string_view key);
std::optional<std::string_view> icon(std::string_view key);
std::optional<std::string_view> label(std::string_view key);

// With the fallbacks: 0xB6E9FF, "Ⅱ", and the key itself as its label.
std::uint32_t colorOf(std::string_view key);
std::string_view iconOf(std::string_view key);
std::string_view labelOf(std::string_view key);

// Every glyph the tables hold, in table order (for checking that the fonts draw them all).
std::array<std::string_view, 20> allIcons();

}  // namespace skerryvale::ArsenalStyle
