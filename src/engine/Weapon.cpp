/*
 * Keeps the texts of each weapon in one table and looks them up both ways: by weapon through an
 * index, and from a raw name through a search.
 */
#include "engine/Weapon.h"

namespace skerryvale {

namespace {
struct WeaponNames {
    std::string_view raw;
    std::string_view trigger;
    std::string_view title;
};

// Rows must follow the enum's order, since names() indexes by its value; the assertion below
// checks only the count.
constexpr auto kNames = std::to_array<WeaponNames>({
    {"cannon", "cannonTrigger", "Starfall cannon"},
    {"laser", "laserTrigger", "Solar laser"},
    {"missiles", "missileTrigger", "Seeker missiles"},
    {"lightning", "lightningTrigger", "Chain lightning"},
    {"plasma", "plasmaTrigger", "Plasma bomb"},
});
static_assert(kNames.size() == kWeaponCount);

const WeaponNames& names(Weapon weapon) {
    return kNames[static_cast<std::size_t>(weapon)];
}
}  // namespace

std::string_view rawValue(Weapon weapon) {
    return names(weapon).raw;
}
std::string_view trigger(Weapon weapon) {
    return names(weapon).trigger;
}
std::string_view title(Weapon weapon) {
    return names(weapon).title;
}

std::optional<Weapon> weaponFromRawValue(std::string_view text) {
    for (Weapon weapon : kAllWeapons) {
        if (rawValue(weapon) == text) return weapon;
    }
    return std::nullopt;
}

}  // namespace skerryvale
