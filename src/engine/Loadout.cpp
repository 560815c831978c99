/*
 * Derives the ship's mounts, firing cycles, rounds, damage, armor and hull stage from the player's
 * upgrade levels. The levels map holds levels as raised, possibly beyond their caps; the
 * statistics read them through usableLevel(), which cuts each to the cap in the catalog. Results
 * are computed afresh on each call, so a changed level takes effect at the next one. The catalog
 * and its key index are built once, on first use. Upgrading leaves the loadout as it is and
 * returns a changed copy.
 */
#include "engine/Loadout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/Numerics.h"

namespace skerryvale {

namespace {

std::vector<Upgrade> buildCatalog() {
    std::vector<Upgrade> list;
    // 5 weapons, 5 triggers and the 15 fixed entries below.
    list.reserve(25);
    static constexpr auto details = std::to_array<std::string_view>({
        "Add cannon rounds and increase their damage.",
        "Fire concentrated violet energy beams.",
        "Launch homing warheads from an escort.",
        "Arc through nearby enemy hulls.",
        "Deploy proximity bombs that damage nearby ships.",
    });
    // The texts are picked by the weapon's numeric value, so they must follow the enum's order;
    // the assertion catches a weapon added without one.
    static_assert(details.size() == kWeaponCount);
    for (Weapon w : kAllWeapons) {
        list.push_back({std::string(rawValue(w)), std::string(title(w)),
                        std::string(details[static_cast<std::size_t>(w)]), 20, std::nullopt});
    }
    static constexpr auto triggerTitles = std::to_array<std::string_view>(
        {"Starfall firing", "Laser firing", "Missile firing", "Lightning firing", "Plasma firing"});
    static_assert(triggerTitles.size() == kWeaponCount);
    for (Weapon w : kAllWeapons) {
        // The last value ties the trigger to its weapon; the weapons above depend on nothing.
        list.push_back({std::string(trigger(w)),
                        std::string(triggerTitles[static_cast<std::size_t>(w)]),
                        "Fire an additional volley with each press.", 3, w});
    }
    struct Fixed {
        const char* key;
        const char* title;
        const char* detail;
        std::int64_t cap;
        std::optional<Weapon> required;
    };
    // Empty braces at the end mean that the upgrade needs no weapon.
    const Fixed rest[] = {
        {"drones", "Drones", "Deploy another armed ship alongside your fighter.", 4, {}},
        {"shield", "Base shielding", "Add ten shield charges now and at launch.", 10, {}},
        {"rapid", "Rapid cycling", "Shorten firing cycles across the fleet.", 20, {}},
        {"speed", "Flight engines", "Increase flight speed by 8.5 percent.", 10, {}},
        {"reactor", "Weapon amplifier", "Increase damage on every mount by 12 percent.", 20, {}},
        {"auto", "Fleet full auto", "Hold fire to cycle every weapon continuously.", 1, {}},
        {"chain", "Forked current", "Chain to another target at greater range.", 10,
         Weapon::lightning},
        {"reach", "Longwave conductor", "Extend lightning acquisition and jump range.", 10,
         Weapon::lightning},
        {"area", "Nova radius", "Expand the plasma blast radius.", 10, Weapon::plasma},
        {"velocity", "Bomb propulsion", "Release faster bombs more often.", 10, Weapon::plasma},
        {"alignment", "Rail alignment", "Tighten cannon spread and raise damage.", 10,
         Weapon::cannon},
        {"guidance", "Interceptor guidance", "Increase missile speed and turn rate.", 10,
         Weapon::missiles},
        {"blast", "Cluster warheads", "Damage nearby hulls on missile impact.", 10,
         Weapon::missiles},
        {"prism", "Prism array", "Raise laser damage and add a beam every third level.", 10,
         Weapon::laser},
        {"lens", "Concentration lens", "Focus laser energy into the first hull struck.", 10,
         Weapon::laser},
    };
    for (const Fixed& f : rest) list.push_back({f.key, f.title, f.detail, f.cap, f.required});
    return list;
}

}  // namespace

const std::vector<Upgrade>& Loadout::catalog() {
    static const std::vector<Upgrade> list = buildCatalog();
    return list;
}

const Upgrade* Loadout::find(std::string_view key) {
    // Every statistic looks its levels' caps up here, many times per simulation step.
    static const std::unordered_map<std::string_view, const Upgrade*> index = [] {
        std::unordered_map<std::string_view, const Upgrade*> map;
        for (const Upgrade& u : catalog()) map.emplace(u.key, &u);
        return map;
    }();
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

int investmentTier(double investment) {
    // Tested from the top down, so the first threshold reached decides: 26 gives 2, while 25.5
    // gives 1.
    if (investment >= 52) return 3;
    if (investment >= 26) return 2;
    if (investment >= 10) return 1;
    return 0;
}

std::string_view hullStageName(int tier) {
    constexpr std::string_view names[4] = {"Interceptor", "Vanguard", "Dreadfighter", "Supernova"};
    // A tier out of range takes the nearest name instead of reading outside the table.
    return names[std::clamp(tier, 0, 3)];
}

// Unlike a map's own operator, this inserts nothing: an upgrade that was never bought reads as 0.
// The level comes back without its cap, so statistics use usableLevel() instead.
std::int64_t Loadout::operator[](std::string_view key) const {
    auto it = levels.find(key);
    return it == levels.end() ? 0 : it->second;
}

std::int64_t Loadout::operator[](Weapon weapon) const {
    return (*this)[rawValue(weapon)];
}

std::int64_t Loadout::usableLevel(std::string_view key) const {
    const std::int64_t level = (*this)[key];
    if (level <= 0) return 0;
    const Upgrade* entry = find(key);
    // A cannon level of 25 counts as 20, its cap. A key outside the catalog has no cap and keeps
    // its level.
    return entry ? usableLevel(level, entry->cap) : level;
}

std::int64_t Loadout::usableLevel(std::int64_t level, std::int64_t cap) {
    return level <= 0 ? 0 : std::min(level, cap);
}

std::int64_t Loadout::raisedLevel(std::string_view key) const {
    const std::int64_t old = (*this)[key];
    // Stops at the largest value, because signed overflow is undefined. The cap is not applied
    // here; it takes effect when the level is read.
    return old == std::numeric_limits<std::int64_t>::max() ? old : old + 1;
}

namespace {
std::int64_t usable(const Loadout& loadout, std::string_view key) {
    return loadout.usableLevel(key);
}
std::int64_t usable(const Loadout& loadout, Weapon weapon) {
    return usable(loadout, rawValue(weapon));
}
}  // namespace

std::int64_t Loadout::drones() const {
    return usable(*this, "drones");
}

double Loadout::investment() const {
    // A drone counts 2, a weapon level 1 and a trigger level one half; other upgrades add nothing.
    // Two drones, a cannon at 6 and one trigger level give 4 + 6 + 0.5 = 10.5, which is tier 1.
    double sum = 2.0 * static_cast<double>(drones());
    for (Weapon w : kAllWeapons) {
        sum += static_cast<double>(usable(*this, w)) +
               0.5 * static_cast<double>(usable(*this, trigger(w)));
    }
    return sum;
}

int Loadout::tier() const {
    return investmentTier(investment());
}

double Loadout::scale() const {
    return 1.0 + 0.11 * tier();
}

std::string_view Loadout::hull() const {
    return hullStageName(tier());
}

std::int64_t Loadout::armor() const {
    // The table is indexed without a check, which relies on tier() giving 0 to 3 and on the table
    // covering all four.
    return std::min<std::int64_t>(100, kArmorBaseByTier[tier()] + 10 * usable(*this, "shield"));
}

double Loadout::amplifier() const {
    return 1.0 + 0.12 * static_cast<double>(usable(*this, "reactor"));
}

std::vector<Weapon> Loadout::mounts() const {
    const MountList list = mountList();
    return std::vector<Weapon>(list.begin(), list.end());
}

MountList Loadout::mountList() const {
    WeaponLevels levels{};
    for (Weapon w : kAllWeapons) levels[static_cast<std::size_t>(w)] = usable(*this, w);
    return mountsFor(levels, drones());
}

MountList Loadout::mountsFor(const WeaponLevels& levels, std::int64_t drones) {
    const auto level = [&](Weapon w) { return levels[static_cast<std::size_t>(w)]; };
    const auto owned = [&](Weapon w) { return level(w) > 0; };
    // Lightning outranks the laser, and the laser outranks the cannon, whatever their levels.
    Weapon primary = Weapon::cannon;
    if (owned(Weapon::lightning)) {
        primary = Weapon::lightning;
    } else if (owned(Weapon::laser)) {
        primary = Weapon::laser;
    }

    // Four places are enough: lightning is never a candidate, since owning it makes it the
    // primary.
    Weapon candidates[4];
    std::size_t count = 0;
    for (Weapon w : {Weapon::missiles, Weapon::plasma, Weapon::cannon, Weapon::laser}) {
        // The cannon qualifies even at level 0, so a primary other than the cannon leaves at least
        // one candidate.
        if (w != primary && (w == Weapon::cannon || owned(w))) candidates[count++] = w;
    }
    // Drones beyond the candidates all repeat the one with the lowest level, the earlier one on a
    // tie. With lightning at 3, plasma at 2 and the rest at 0, the candidates are plasma and
    // cannon, and the fallback is the cannon. The initial value stays only when the cannon is
    // primary and neither missiles nor plasma are owned.
    Weapon fallback = Weapon::cannon;
    if (count > 0) {
        fallback = candidates[0];
        for (std::size_t i = 1; i < count; ++i) {
            if (level(candidates[i]) < level(fallback)) fallback = candidates[i];
        }
    }

    MountList result;
    result.push(primary);
    // The primary already fills one place, hence the capacity less one. Clamping first also keeps
    // a negative count from becoming a huge unsigned one.
    const auto droneCount =
        static_cast<std::size_t>(std::clamp<std::int64_t>(drones, 0, MountList::kCapacity - 1));
    for (std::size_t i = 0; i < droneCount; ++i) {
        result.push(i < count ? candidates[i] : fallback);
    }
    return result;
}

double Loadout::cycle(Weapon weapon) const {
    const auto level = static_cast<double>(usable(*this, weapon));
    const auto rapid = static_cast<double>(usable(*this, "rapid"));
    // Usable levels are never below 0, so each divisor is at least 1 and upgrades can only shorten
    // a cycle. Cannon and laser ignore their own level: with rapid at 5 both give 0.21 / 1.9,
    // about 0.11.
    switch (weapon) {
        case Weapon::cannon:
        case Weapon::laser:
            return 0.21 / (1 + 0.18 * rapid);
        case Weapon::missiles:
            return 1.3 / (1 + 0.055 * level + 0.04 * rapid);
        case Weapon::lightning:
            return 1.3 / (1 + 0.07 * level + 0.035 * rapid);
        case Weapon::plasma: {
            const auto velocity = static_cast<double>(usable(*this, "velocity"));
            return 1.05 / (1 + 0.035 * level + 0.035 * rapid + 0.045 * velocity);
        }
    }
    return 0.21;
}

std::int64_t Loadout::rounds(Weapon weapon) const {
    const std::int64_t level = usable(*this, weapon);
    switch (weapon) {
        case Weapon::cannon:
            // Integer division adds a pair at levels 1, 4, 7 and so on, and the count stays odd:
            // level 0 gives 1, level 1 gives 3, level 4 gives 5.
            return 2 * ((level + 2) / 3) + 1;
        case Weapon::laser:
            // Both divisions drop the remainder separately: level 7 with prism at 3 gives 3, but
            // level 6 with prism at 2 gives 1.
            return level / 7 + usable(*this, "prism") / 3 + 1;
        case Weapon::missiles:
            return std::max<std::int64_t>(level - 1, 0) / 3 + 1;
        case Weapon::lightning:
            // The fraction is cut off before the additions: level 4 gives 1.6, so 1 + 2 = 3
            // without chain levels.
            return truncateTo<std::int64_t>(0.4 * static_cast<double>(level)) + 2 +
                   usable(*this, "chain");
        case Weapon::plasma:
            return level / 8 + 1;
    }
    return 1;
}

double Loadout::damage(Weapon weapon) const {
    const std::int64_t level = usable(*this, weapon);
    const auto l = static_cast<double>(level);
    double base = 1;
    switch (weapon) {
        case Weapon::cannon:
            base = (1 + 0.16 * l) * (1 + 0.08 * static_cast<double>(usable(*this, "alignment")));
            break;
        case Weapon::laser:
            base = (2 + 0.85 * l) * (1 + 0.1 * static_cast<double>(usable(*this, "lens"))) *
                   (1 + 0.08 * static_cast<double>(usable(*this, "prism")));
            break;
        case Weapon::missiles:
            base = 0.25 + 0.15 * l;
            break;
        case Weapon::lightning:
            base = 2 + 0.8 * l;
            break;
        case Weapon::plasma:
            base = 4 + 1.15 * l;
            break;
    }
    // The integer division makes the last factor jump at every fourth level. A cannon at 8 with no
    // other upgrades gives 2.28 * 1.2 * 1.2, about 3.28; at 7 it is 2.12 * 1.2, about 2.54.
    return amplifier() * base * std::pow(1.2, static_cast<double>(level / 4));
}

Loadout Loadout::upgraded(std::string_view key) const {
    Loadout next = *this;
    const std::int64_t raised = raisedLevel(key);
    auto it = next.levels.find(key);
    if (it == next.levels.end()) {
        next.levels.emplace(std::string(key), raised);
    } else {
        it->second = raised;
    }

    const std::optional<Weapon> weapon = weaponFromRawValue(key);
    // Reads the levels from before the raise, so this holds only when the weapon is newly gained.
    // The cannon is left out and keeps its trigger level.
    if (weapon && *weapon != Weapon::cannon && usable(*this, *weapon) == 0) {
        std::int64_t highest = 0;
        for (Weapon w : kAllWeapons) highest = std::max(highest, usable(*this, trigger(w)));
        // A new weapon starts with one trigger level if some trigger already stands at 2 or more,
        // otherwise with 0; a level stored earlier for its trigger is overwritten. With the
        // cannon's trigger at 2, gaining the laser sets both the laser and its trigger to 1.
        next.levels.insert_or_assign(std::string(trigger(*weapon)),
                                     std::int64_t{highest >= 2 ? 1 : 0});
    }
    return next;
}

}  // namespace skerryvale
