#pragma once

// The arsenal: the upgrade catalog and the build (`Loadout`), with every weapon statistic derived
// from it. Statistics are computed on demand from the levels; nothing is cached.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Weapon.h"

namespace skerryvale {

// One catalog entry.
struct Upgrade {
    std::string key;
    std::string title;
    std::string detail;
    std::int64_t cap = 0;
    // The weapon that must be owned before the draft offers this upgrade ("requires" is a C++
    // keyword, hence the name).
    std::optional<Weapon> required;

    friend bool operator==(const Upgrade&, const Upgrade&) = default;
};

// The weapons a build flies with, the ship's own first and then one per drone, held without a
// heap so the rules can ask about them every frame.
class MountList {
public:
    // The ship and four drones.
    static constexpr std::size_t kCapacity = 5;

    void push(Weapon weapon) {
        if (count_ < kCapacity) weapons_[count_++] = weapon;
    }
    const Weapon* begin() const { return weapons_.data(); }
    const Weapon* end() const { return weapons_.data() + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Weapon front() const { return weapons_[0]; }
    bool contains(Weapon weapon) const { return std::find(begin(), end(), weapon) != end(); }

private:
    std::array<Weapon, kCapacity> weapons_{};
    std::size_t count_ = 0;
};

// The fighter's build: upgrade key -> level. An absent key is level 0.
//
// Levels are meant to lie within 0 ... cap of their catalog entry. The map itself holds whatever
// it is given (a hand-edited stored file included); every statistic below reads catalog levels
// clamped into 0 ... cap, so no formula ever sees a negative or runaway level.
struct Loadout {
    using Levels = std::map<std::string, std::int64_t, std::less<>>;
    Levels levels;

    // The stored level, or 0 when absent (not clamped).
    std::int64_t operator[](std::string_view key) const;
    std::int64_t operator[](Weapon weapon) const;
    // The level the rules use: a catalog key's level clamped into 0 ... cap (other keys: the
    // stored level, never below 0).
    std::int64_t usableLevel(std::string_view key) const;
    // `level` as the rules use it for an entry capped at `cap`: clamped into 0 ... cap.
    static std::int64_t usableLevel(std::int64_t level, std::int64_t cap);
    // The stored level of `key` after one more purchase (saturating at the largest level).
    std::int64_t raisedLevel(std::string_view key) const;

    std::int64_t drones() const;
    // 2 x drones + the sum over the weapons of (level + 0.5 x trigger level).
    double investment() const;
    // Investment tier 0 ... 3 (thresholds 10, 26, 52, inclusive).
    int tier() const;
    // 1.0, 1.11, 1.22, 1.33 by tier: the fighter model's growth.
    double scale() const;
    // "Interceptor", "Vanguard", "Dreadfighter", "Supernova" by tier.
    std::string_view hull() const;
    // Launch shield charges: min(100, tier base + 10 x shield level).
    std::int64_t armor() const;
    double amplifier() const;
    // The ship's weapon followed by one weapon per drone.
    std::vector<Weapon> mounts() const;
    MountList mountList() const;
    // The mounts of any build whose weapons have these usable levels (in kAllWeapons order),
    // with `drones` drones (at most four are flown).
    using WeaponLevels = std::array<std::int64_t, kAllWeapons.size()>;
    static MountList mountsFor(const WeaponLevels& levels, std::int64_t drones);
    // Seconds between two volleys of one mount.
    double cycle(Weapon weapon) const;
    // Rounds in one volley (jumps for lightning).
    std::int64_t rounds(Weapon weapon) const;
    // Damage of one round.
    double damage(Weapon weapon) const;
    // A copy one level higher in `key`; a newly bought weapon also gets its trigger key.
    Loadout upgraded(std::string_view key) const;

    // The workshop's offer: at most three cards, no key twice, chosen from the catalog by role
    // and by how long ago each key was last offered (`seen` stamps; smaller is longer ago),
    // ties broken by a random state derived from the seed and the stamps. Stamps outside
    // 0 ... 100000 are read clamped into that range.
    using Stamps = std::map<std::string, std::int64_t, std::less<>>;
    std::vector<Upgrade> draft(std::uint32_t seed, const Stamps& seen) const;
    // Whether the draft may offer this entry to this build at all.
    bool draftEligible(const Upgrade& entry) const;
    // Whether draft(seed, seen) offers at least one card, for any seed; allocates nothing.
    bool offersUpgrade(const Stamps& seen) const;

    // The 25 upgrades in catalog order.
    static const std::vector<Upgrade>& catalog();
    // The catalog entry for a key, or null.
    static const Upgrade* find(std::string_view key);

    friend bool operator==(const Loadout&, const Loadout&) = default;
};

// Tier tables shared by the run rules and the views.
inline constexpr std::int64_t kArmorBaseByTier[4] = {3, 10, 20, 30};
int investmentTier(double investment);
std::string_view hullStageName(int tier);

}  // namespace skerryvale
