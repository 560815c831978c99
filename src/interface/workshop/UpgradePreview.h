#pragma once

// The texts of one upgrade card: a heading, an upper-case category tag and the lines that
// compare the build before and after the purchase ("Seeker speed 430 → 455"). Built from the
// offered catalog entry and the current build; it only reads them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Loadout.h"

namespace skerryvale {

struct UpgradePreview {
    std::string title;
    std::string category;
    // Three for every catalog key (a fourth for a new weapon that changes the mounts), one for a
    // key the catalog does not know.
    std::vector<std::string> lines;

    static UpgradePreview of(const Upgrade& card, const Loadout& build);

    // A statistic as the cards write it: rounded to hundredths (halves up, judged on the exact
    // product), then as an integer when whole, else the shortest decimal that reads back the
    // same ("430", "4.95", "0.13"). Always with a decimal point, whatever the locale.
    static std::string number(double value);
    // "Single shot", "Double-shot", "Triple-shot", "Quad-shot", "Full auto" by trigger level; a
    // level outside the table takes its nearest end.
    static std::string_view firingMode(std::int64_t triggerLevel);
    // "Starfall cannon", "Solar laser", "Seeker missiles", "Chain lightning", "Plasma bomb".
    static std::string_view weaponName(Weapon weapon);

    friend bool operator==(const UpgradePreview&, const UpgradePreview&) = default;
};

}  // namespace skerryvale
