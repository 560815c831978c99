/*
 * Decides which upgrade cards a build may be offered and draws a hand of up to three. Each entry
 * in a fixed order is tested against the build's levels and mounts; the survivors go to a Draft,
 * which holds a small random state and adds one card per successful pick. Until some offer stamp
 * is positive, the hand is a fixed list instead. The same build, seed and stamps give the same
 * cards, so the order of keys and of picks is part of the result.
 */
#include <algorithm>
#include <array>
#include <limits>

#include "engine/Loadout.h"

namespace skerryvale {

namespace {

constexpr std::int64_t kMaxStamp = 100000;

// Candidates are indexed in this order, so moving a key changes which card a given seed draws, and
// a key left out cannot be drafted.
constexpr std::array<std::string_view, 25> kOfferOrder = {
    "cannon",        "laser",         "missiles",     "lightning",      "plasma",
    "drones",        "rapid",         "speed",        "shield",         "reactor",
    "auto",          "cannonTrigger", "laserTrigger", "missileTrigger", "lightningTrigger",
    "plasmaTrigger", "chain",         "area",         "prism",          "alignment",
    "guidance",      "blast",         "reach",        "velocity",       "lens"};
constexpr std::array<std::string_view, 3> kFirstOffer = {"cannonTrigger", "laser", "drones"};
constexpr std::array<std::string_view, 4> kUtilityGroup = {"speed", "rapid", "reactor", "shield"};

// Bounds stored stamps: -5 counts as 0 and 250000 as 100000.
std::int64_t stamp(std::int64_t value) {
    return std::clamp<std::int64_t>(value, 0, kMaxStamp);
}

std::int64_t stamp(const Loadout::Stamps& seen, std::string_view key) {
    auto it = seen.find(key);
    return it == seen.end() ? 0 : stamp(it->second);
}

bool isTriggerKey(std::string_view key) {
    for (Weapon w : kAllWeapons) {
        if (trigger(w) == key) return true;
    }
    return false;
}

// The mounts the build would fly after buying one more level of `weapon` (whose entry is
// `entry`), as Loadout::upgraded would leave them, without building that copy.
MountList mountsAfterRaising(const Loadout& build, Weapon weapon, const Upgrade& entry) {
    Loadout::WeaponLevels levels{};
    for (Weapon w : kAllWeapons)
        levels[static_cast<std::size_t>(w)] = build.usableLevel(rawValue(w));
    levels[static_cast<std::size_t>(weapon)] =
        Loadout::usableLevel(build.raisedLevel(rawValue(weapon)), entry.cap);
    return Loadout::mountsFor(levels, build.drones());
}

bool eligible(const Loadout& build, const MountList& mounts, const Upgrade& entry) {
    if (build.usableLevel(entry.key) >= entry.cap) return false;
    if (entry.key == "shield") {
        // Shield levels stop being offered once armor reaches 100: with a base of 60, level 3
        // gives 90 and passes, level 4 gives 100 and does not.
        return kArmorBaseByTier[build.tier()] + 10 * build.usableLevel("shield") < 100;
    }
    if (entry.key == "auto") {
        // Full auto waits for a finished build: drones at exactly 4, the five triggers at 3, and
        // each weapon but the cannon owned.
        if (build.usableLevel("drones") != 4) return false;
        for (Weapon w : kAllWeapons) {
            if (build.usableLevel(trigger(w)) != 3) return false;
            if (w != Weapon::cannon && build.usableLevel(rawValue(w)) < 1) return false;
        }
        return true;
    }
    if (entry.required) {
        // A card tied to a weapon needs it mounted and above level 0; the cannon's trigger is
        // exempt from the level.
        return mounts.contains(*entry.required) &&
               (build.usableLevel(rawValue(*entry.required)) > 0 || entry.key == "cannonTrigger");
    }
    if (const auto weapon = weaponFromRawValue(entry.key)) {
        const MountList after = mountsAfterRaising(build, *weapon, entry);
        if (!after.contains(*weapon)) return false;
        // A new weapon never displaces an invested one.
        for (Weapon w : mounts) {
            // A displaced weapon blocks the purchase if it has a level or a trigger level; one
            // with neither may lose its mount.
            if (!after.contains(w) &&
                (build.usableLevel(rawValue(w)) > 0 || build.usableLevel(trigger(w)) > 0)) {
                return false;
            }
        }
        return true;
    }
    return true;
}

// Whether any stamp counts: with none, the draft makes its fixed first offer.
bool anyStamp(const Loadout::Stamps& seen) {
    return std::any_of(seen.begin(), seen.end(),
                       [](const auto& entry) { return stamp(entry.second) > 0; });
}

class Draft {
public:
    // Keeps pointers to the entries and a reference to the stamps, so both must outlive the draft.
    Draft(std::vector<const Upgrade*> eligibleEntries, const Loadout::Stamps& seen,
          std::uint32_t state)
        : eligible_(std::move(eligibleEntries)), seen_(seen), state_(state) {}

    const Upgrade* entry(std::string_view key) const {
        for (const Upgrade* e : eligible_) {
            if (e->key == key) return e;
        }
        return nullptr;
    }

    bool offered(std::string_view key) const {
        for (const Upgrade* e : offer_) {
            if (e->key == key) return true;
        }
        return false;
    }

    template <class Keys>
    bool pick(const Keys& group) {
        // Keys that are not eligible or already in the hand drop out here, so callers may pass
        // wide groups. With none left the random state stays untouched and the caller tries its
        // next group.
        std::vector<const Upgrade*> candidates;
        for (const auto& key : group) {
            const Upgrade* e = entry(key);
            if (e && !offered(e->key)) candidates.push_back(e);
        }
        if (candidates.empty()) return false;
        // Among the candidates only the least offered stay: stamps 3, 0 and 0 leave two, and a
        // unit of 0.7 then gives index 1. The start value lies above any clamped stamp.
        std::int64_t least = kMaxStamp + 1;
        for (const Upgrade* e : candidates) least = std::min(least, stamp(seen_, e->key));
        std::erase_if(candidates, [&](const Upgrade* e) { return stamp(seen_, e->key) != least; });
        state_ = state_ * 1664525u + 1013904223u;
        const double unit = static_cast<double>(state_) / 4294967296.0;
        auto index = static_cast<std::size_t>(unit * static_cast<double>(candidates.size()));
        index = std::min(index, candidates.size() - 1);
        offer_.push_back(candidates[index]);
        return true;
    }

    const std::vector<const Upgrade*>& eligibleEntries() const { return eligible_; }
    std::size_t size() const { return offer_.size(); }

    std::vector<Upgrade> result() const {
        std::vector<Upgrade> cards;
        cards.reserve(offer_.size());
        for (const Upgrade* e : offer_) cards.push_back(*e);
        return cards;
    }

private:
    std::vector<const Upgrade*> eligible_;
    const Loadout::Stamps& seen_;
    std::uint32_t state_;
    std::vector<const Upgrade*> offer_;
};

}  // namespace

bool Loadout::draftEligible(const Upgrade& entry) const {
    return eligible(*this, mountList(), entry);
}

// Answers whether draft() with the same stamps would return a card, without drawing; the two must
// change together.
bool Loadout::offersUpgrade(const Stamps& seen) const {
    const MountList mounted = mountList();
    const auto offered = [&](std::string_view key) {
        const Upgrade* e = find(key);
        return e != nullptr && eligible(*this, mounted, *e);
    };
    // The first offer holds only its own keys; every later draft fills up to three cards from
    // whatever is eligible, so one eligible entry is enough.
    if (!anyStamp(seen)) return std::any_of(kFirstOffer.begin(), kFirstOffer.end(), offered);
    return std::any_of(kOfferOrder.begin(), kOfferOrder.end(), offered);
}

std::vector<Upgrade> Loadout::draft(std::uint32_t seed, const Stamps& seen) const {
    const MountList mounted = mountList();

    // Eligible entries, in the offer order.
    std::vector<const Upgrade*> eligibleEntries;
    for (std::string_view key : kOfferOrder) {
        const Upgrade* e = find(key);
        if (e && eligible(*this, mounted, *e)) eligibleEntries.push_back(e);
    }

    std::uint64_t sum = 0;
    std::int64_t top = 0;
    for (const auto& [key, value] : seen) {
        const std::int64_t v = stamp(value);
        sum += static_cast<std::uint64_t>(v);
        top = std::max(top, v);
    }

    if (!anyStamp(seen)) {
        std::vector<Upgrade> first;
        // The seed plays no part here. Cards come in kFirstOffer's order, fewer than three when
        // some are not eligible.
        for (std::string_view key : kFirstOffer) {
            for (const Upgrade* e : eligibleEntries) {
                if (e->key == key) first.push_back(*e);
            }
        }
        return first;
    }

    // Mixes the seed with both figures, cut to 32 bits: stamps 3 and 5 give sum 8 and top 5, so
    // the middle term is 9 * 7919 = 71271.
    const auto state = static_cast<std::uint32_t>(
        seed ^ static_cast<std::uint32_t>((sum + 1) * 7919u) ^
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(top + 1) * 0x9E3779B1u));
    Draft draft(eligibleEntries, seen, state);

    std::vector<std::string> eligibleKeys;
    std::vector<std::string> weaponRelated;
    for (const Upgrade* e : eligibleEntries) {
        eligibleKeys.push_back(e->key);
        if (weaponFromRawValue(e->key) || e->required) weaponRelated.push_back(e->key);
    }

    // A volley card: full auto when it is on offer, else the primary weapon's trigger, else any
    // mounted weapon's trigger, else any weapon card.
    if (!draft.pick(std::array<std::string_view, 1>{"auto"})) {
        const std::string_view primaryTrigger = trigger(mounted.front());
        bool added = false;
        if (draft.entry(primaryTrigger)) {
            added = draft.pick(std::array<std::string_view, 1>{primaryTrigger});
        } else {
            std::vector<std::string_view> triggers;
            for (Weapon w : mounted) triggers.push_back(trigger(w));
            added = draft.pick(triggers);
        }
        if (!added) draft.pick(weaponRelated);
    }

    // A growth card: drones while an owned weapon has no mount, else a weapon not yet owned,
    // else any weapon card.
    bool ownedIdle = false;
    // Drones compete with the unowned weapons on equal terms, and for the speciality below they
    // count as fresh too.
    std::vector<std::string_view> freshWeapons{"drones"};
    for (Weapon w : kAllWeapons) {
        const bool isMounted = mounted.contains(w);
        if (usableLevel(rawValue(w)) >= 1 && !isMounted) ownedIdle = true;
        if (usableLevel(rawValue(w)) == 0 && !isMounted) freshWeapons.push_back(rawValue(w));
    }
    // If drones are not eligible, the pick fails even with an idle weapon and the fresh weapons
    // follow.
    if (!(ownedIdle && draft.pick(std::array<std::string_view, 1>{"drones"}))) {
        if (!draft.pick(freshWeapons)) draft.pick(weaponRelated);
    }

    // When the highest offer stamp so far is odd, a speciality (a card that is not a trigger, a
    // new weapon or a utility), else a utility card; when it is even, a utility card.
    std::vector<std::string_view> speciality;
    // The views collected here point into eligibleKeys, which must stay unchanged until the last
    // pick.
    for (const std::string& key : eligibleKeys) {
        const bool fresh =
            std::find(freshWeapons.begin(), freshWeapons.end(), key) != freshWeapons.end();
        const bool utility =
            std::find(kUtilityGroup.begin(), kUtilityGroup.end(), key) != kUtilityGroup.end();
        if (!isTriggerKey(key) && !fresh && !utility) speciality.push_back(key);
    }
    // With top 5 a speciality is tried first; with top 6 only the utilities are, and the loop
    // below covers a failed pick.
    if (top % 2 == 1) {
        if (!draft.pick(speciality)) draft.pick(kUtilityGroup);
    } else {
        draft.pick(kUtilityGroup);
    }

    // Up to three cards, the rest from every eligible card.
    const std::size_t target = std::min<std::size_t>(3, eligibleEntries.size());
    // Each pick adds a different eligible card, so the hand reaches the target: 2 when just two
    // cards are eligible.
    while (draft.size() < target && draft.pick(eligibleKeys)) {
    }
    return draft.result();
}

}  // namespace skerryvale
