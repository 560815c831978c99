#include <gtest/gtest.h>

#include <set>

#include "engine/Loadout.h"
#include "interface/workshop/ArsenalStyle.h"

namespace skerryvale {
namespace {

TEST(ArsenalStyle, LookupsAndFallbacks) {
    struct Row {
        const char* key;
        std::uint32_t color;
        const char* icon;
        const char* label;
    };
    const Row rows[] = {
        {"cannon", 0x70E7FF, "\u22D4", "STARFALL"},
        {"missiles", 0xFFBC6B, "\u2301", "HOMING"},
        {"drones", 0xFFDD83, "\u27E1", "DRONES"},
        {"shield", 0x79AAFF, "\u25C7", "SHIELD"},
        // An extra-volley key has a colour but no glyph, and no rack label.
        {"cannonTrigger", 0x9AF3FF, "\u2161", "cannonTrigger"},
        {"velocity", 0x8AFFDF, "\u00BB", "velocity"},
        {"auto", 0xFFF1A3, "\u221E", "auto"},
        // Unknown, and known only in another letter case: every fallback.
        {"warp", 0xB6E9FF, "\u2161", "warp"},
        {"Cannon", 0xB6E9FF, "\u2161", "Cannon"},
        {"", 0xB6E9FF, "\u2161", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(ArsenalStyle::colorOf(r.key), r.color);
        EXPECT_EQ(ArsenalStyle::iconOf(r.key), r.icon);
        EXPECT_EQ(ArsenalStyle::labelOf(r.key), r.label);
    }
    EXPECT_FALSE(ArsenalStyle::icon("cannonTrigger"));
    EXPECT_EQ(ArsenalStyle::color("cannonTrigger"), 0x9AF3FFu);
    // "rapid" and "velocity" share their glyph.
    EXPECT_EQ(ArsenalStyle::icon("rapid"), ArsenalStyle::icon("velocity"));
}

TEST(ArsenalStyle, EveryCatalogKeyHasAColourAndEveryRackSlotALabel) {
    for (const Upgrade& u : Loadout::catalog()) EXPECT_TRUE(ArsenalStyle::color(u.key)) << u.key;
    EXPECT_EQ(ArsenalStyle::kKeys.size(), 7u);
    for (std::string_view key : ArsenalStyle::kKeys) EXPECT_TRUE(ArsenalStyle::label(key)) << key;
    // Every catalog key but the five extra-volley keys has its own glyph.
    std::size_t withIcon = 0;
    for (const Upgrade& u : Loadout::catalog()) withIcon += ArsenalStyle::icon(u.key) ? 1 : 0;
    EXPECT_EQ(withIcon, 20u);
}

}  // namespace
}  // namespace skerryvale
