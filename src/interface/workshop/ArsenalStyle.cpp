/*
 * Looks up the colour, glyph and label of an upgrade key in three constant tables. Each table has
 * an optional lookup that tells when a key is missing, and an "Of" form that puts a fallback in
 * its place for callers that must draw something. The checks between the tables and the lookups
 * run at compile time, so a bad edit to a table stops the build.
 */
#include "interface/workshop/ArsenalStyle.h"

#include <algorithm>

namespace skerryvale::ArsenalStyle {
namespace {

template <class Value>
struct Entry {
    std::string_view key;
    Value value;
};

constexpr Entry<std::uint32_t> kColors[] = {
    {"cannon", 0x70E7FF},         {"laser", 0xE489FF},
    {"missiles", 0xFFBC6B},       {"rapid", 0x98FFAE},
    {"shield", 0x79AAFF},         {"lightning", 0x7F9FFF},
    {"plasma", 0x69FFD0},         {"speed", 0x9AEEF4},
    {"reactor", 0xFFD887},        {"chain", 0x9BA9FF},
    {"area", 0x52EEB5},           {"prism", 0xF1A1FF},
    {"alignment", 0x53DFFF},      {"guidance", 0xFFD36D},
    {"blast", 0xFF9161},          {"reach", 0x91B0FF},
    {"velocity", 0x8AFFDF},       {"lens", 0xFF76DD},
    {"cannonTrigger", 0x9AF3FF},  {"laserTrigger", 0xF2B0FF},
    {"missileTrigger", 0xFFD090}, {"lightningTrigger", 0xA9B9FF},
    {"plasmaTrigger", 0x9BFFE3},  {"drones", 0xFFDD83},
    {"auto", 0xFFF1A3},
};

// The extra-volley keys have a colour but no glyph; "rapid" and "velocity" share theirs.
constexpr Entry<std::string_view> kIcons[] = {
    {"cannon", "\u22D4"}, {"laser", "\u2160"},     {"missiles", "\u2301"}, {"lightning", "\u03DF"},
    {"plasma", "\u25C9"}, {"drones", "\u27E1"},    {"rapid", "\u00BB"},    {"speed", "\u27A4"},
    {"shield", "\u25C7"}, {"reactor", "\u2727"},   {"chain", "\u2442"},    {"area", "\u25CE"},
    {"prism", "\u22C8"},  {"alignment", "\u22EE"}, {"guidance", "\u2316"}, {"blast", "\u2739"},
    {"reach", "\u21AF"},  {"velocity", "\u00BB"},  {"lens", "\u27D0"},     {"auto", "\u221E"},
};

constexpr Entry<std::string_view> kLabels[] = {
    {"cannon", "STARFALL"},     {"laser", "LASER"},   {"missiles", "HOMING"},
    {"lightning", "LIGHTNING"}, {"plasma", "PLASMA"}, {"drones", "DRONES"},
    {"shield", "SHIELD"},
};

// These counts change together with the tables. The one for the glyphs also guards allIcons(),
// whose array has the same fixed 20 places: a shorter table would be read past its end, a longer
// one cut short.
static_assert(std::size(kColors) == 25);
static_assert(std::size(kIcons) == 20);
static_assert(std::size(kLabels) == kKeys.size());

// Compares each pair once. The lookup stops at the first match, so a second entry with the same
// key could never be reached.
template <class Value, std::size_t N>
constexpr bool keysUnique(const Entry<Value> (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (table[i].key == table[j].key) return false;
    return true;
}
static_assert(keysUnique(kColors) && keysUnique(kIcons) && keysUnique(kLabels));

// Every rack slot has its label, so the rack never shows a bare key.
constexpr bool everySlotLabelled() {
    for (std::string_view key : kKeys) {
        bool found = false;
        for (const auto& e : kLabels) found = found || e.key == key;
        if (!found) return false;
    }
    return true;
}
static_assert(everySlotLabelled());

// A linear search by exact, case-sensitive key; an unknown or empty key gives nullopt. The texts
// found point to string literals, so they stay valid for the whole run.
template <class Value, std::size_t N>
std::optional<Value> find(const Entry<Value> (&table)[N], std::string_view key) {
    const auto* end = table + N;
    const auto* it = std::find_if(table, end, [&](const Entry<Value>& e) { return e.key == key; });
    if (it == end) return std::nullopt;
    return it->value;
}

}  // namespace

std::optional<std::uint32_t> color(std::string_view key) {
    return find(kColors, key);
}

std::optional<std::string_view> icon(std::string_view key) {
    return find(kIcons, key);
}

std::optional<std::string_view> label(std::string_view key) {
    return find(kLabels, key);
}

std::uint32_t colorOf(std::string_view key) {
    return color(key).value_or(kFallbackColor);
}

std::string_view iconOf(std::string_view key) {
    return icon(key).value_or(kFallbackIcon);
}

// Without a label the key itself comes back, as "rapid" does. That view still points to the
// caller's characters, so they must outlive the result.
std::string_view labelOf(std::string_view key) {
    return label(key).value_or(key);
}

// Gives the glyphs in table order, repeats included: the one shared by two keys appears twice.
std::array<std::string_view, 20> allIcons() {
    std::array<std::string_view, 20> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = kIcons[i].value;
    return out;
}

}  // namespace skerryvale::ArsenalStyle
