#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace skerryvale {

// The five weapons, in the order the arsenal lists them. Stored and shown by their raw names.
enum class Weapon { cannon, laser, missiles, lightning, plasma };

// Tables indexed by weapon have this many rows; each checks it where it is written.
inline constexpr std::size_t kWeaponCount = 5;
inline constexpr std::array<Weapon, kWeaponCount> kAllWeapons = {
    Weapon::cannon, Weapon::laser, Weapon::missiles, Weapon::lightning, Weapon::plasma};
static_assert(static_cast<std::size_t>(Weapon::plasma) + 1 == kWeaponCount);

// "cannon", "laser", "missiles", "lightning", "plasma".
std::string_view rawValue(Weapon weapon);
// Exactly the five raw names, case-sensitive; anything else gives none.
std::optional<Weapon> weaponFromRawValue(std::string_view text);
// The key of the weapon's firing upgrade ("missileTrigger" for the missiles).
std::string_view trigger(Weapon weapon);
// The weapon's catalog title ("Starfall cannon" ...).
std::string_view title(Weapon weapon);

}  // namespace skerryvale
