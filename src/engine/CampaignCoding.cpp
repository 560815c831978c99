/*
 * Turns a campaign into one JSON document and back, and moves that document in and out of the
 * settings store. Decoding reads the shared fields first, then chooses a reader by whether a
 * version is present. Versioned documents all pass through one routine, whose version tests pick
 * the limits, convert older levels and pay credits for what the conversion takes away. The
 * versioned reader throws on a value out of range where the writer clamps it, so limits and stored
 * names must change on both sides together.
 */
#include "engine/CampaignCoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "engine/Numerics.h"
#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"

namespace skerryvale {

namespace {

using namespace storedjson;

// These limits bind both directions: the reader checks against them and the writer clamps to them.
// Lowering one would make documents already saved above it unreadable.
constexpr std::int64_t kMaxScore = Campaign::kMaxScore;
constexpr std::int64_t kMaxCredits = Campaign::kMaxCredits;
constexpr std::int64_t kMaxRank = Campaign::kMaxRank;
constexpr std::int64_t kMaxWave = Campaign::kMaxSector;
constexpr std::int64_t kMaxSeen = 100000;
constexpr double kMaxBossWear = 0.5;
constexpr double kMaxThreatLevels = 10000;
constexpr double kMaxThreatDamageRate = 10000000;

// Pairs of upgrade key and stored name, for the keys whose two spellings differ. Changing a stored
// name here would make existing documents fail, because the reader looks levels up by it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kStoredNames = {{
    {"cannon", "multishot"},
    {"auto", "autoFire"},
    {"shield", "baseShield"},
    {"alignment", "cannonFocus"},
    {"guidance", "missileGuidance"},
    {"blast", "missileBlast"},
    {"reach", "ionReach"},
    {"area", "plasmaArea"},
    {"velocity", "plasmaVelocity"},
    {"lens", "laserFocus"},
}};

// Throws at once, so code after a failed check can rely on the value being in range.
[[noreturn]] void invalid(std::string_view key) {
    throw DecodingError("Invalid Skerryvale campaign field " + std::string(key));
}

// The integer under `key`, which must lie in 0 ... max.
std::int64_t boundedInteger(const StoredJson& doc, std::string_view key, std::int64_t max) {
    std::int64_t value = requiredInteger(doc, key);
    if (value < 0 || value > max) invalid(key);
    return value;
}

// A loadout object: {"levels": {key: level}}.
Loadout loadoutValue(const StoredJson& doc, std::string_view key) {
    const StoredJson& object = requiredMember(doc, key);
    if (!object.is_object()) throwWrongType(key, "an object");
    Loadout build;
    // Levels are taken as they stand; the caller must check them against the catalog caps.
    build.levels = integerObject(requiredMember(object, "levels"), "levels");
    return build;
}

bool isTrigger(std::string_view key) {
    return std::any_of(kAllWeapons.begin(), kAllWeapons.end(),
                       [key](Weapon w) { return trigger(w) == key; });
}

// The upgrade key stored under `storedName`, when it names a catalog entry.
const Upgrade* catalogEntryStoredAs(std::string_view storedName) {
    // Searches by stored spelling, the reverse of campaignStoredName. A renamed key is not found
    // under its own spelling: "multishot" leads to "cannon", but "cannon" leads nowhere.
    for (const Upgrade& u : Loadout::catalog()) {
        if (campaignStoredName(u.key) == storedName) return &u;
    }
    return nullptr;
}

// The rules a build must keep: full auto needs four drones and every trigger at 3 with every
// weapon owned; an upgrade that requires a weapon needs that weapon.
bool autoFireAllowed(const Loadout& build) {
    if (build["drones"] != 4) return false;
    for (Weapon w : kAllWeapons) {
        if (build[trigger(w)] != 3) return false;
        // The cannon is exempt from the ownership test, so its level may be 0.
        if (w != Weapon::cannon && build[w] < 1) return false;
    }
    return true;
}

// An upgrade at level 0 never breaks the rule, and the cannon's trigger is exempt even if the
// catalog gives it a requirement.
bool requirementMissing(const Loadout& build, const Upgrade& u) {
    return u.key != trigger(Weapon::cannon) && u.required && build[u.key] >= 1 &&
           build[*u.required] < 1;
}

// The largest research value a document of this version may hold at this rank. `m` counts the
// ranks up to 20 and `o` those beyond, which are priced differently. Version 7 at rank 25 gives 30
// * 20 + 8 * 5 + 240 = 880.
std::int64_t xpMaximum(std::int64_t version, std::int64_t rank) {
    std::int64_t m = std::min<std::int64_t>(rank, 20);
    std::int64_t o = std::max<std::int64_t>(rank - 20, 0);
    switch (version) {
        case 1:
            return 105 * rank + 9 * rank * rank + 300;
        case 2:
            return 120 * m + 25 * o + 1800;
        case 3:
        case 4:
        case 5:
        case 6:
            return 180 * m + 45 * o + 420;
        case 7:
            return 30 * m + 8 * std::min<std::int64_t>(o, 60) + 240;
        default:
            // Versions 8 and 9 use the same curve as rankCost, so the two formulas must stay
            // equal. At rank 25 both give 1700 + 175 + 420 = 2295.
            return 85 * m + 35 * std::min<std::int64_t>(o, 40) + 420;
    }
}

// The early form, with the record's own field names.
void readUnversioned(const StoredJson& doc, Campaign& c) {
    c.rank = boundedInteger(doc, "rank", kMaxRank);
    c.credits = boundedInteger(doc, "credits", kMaxCredits);
    c.research = boundedInteger(doc, "research", 1000000);

    c.build = loadoutValue(doc, "build");
    c.entryBuild = loadoutValue(doc, "entryBuild");
    // Levels of catalog upgrades are rejected when out of range, before the old missile key is
    // moved and before the build rules drop anything.
    for (const Upgrade& u : Loadout::catalog()) {
        for (const Loadout* build : {&c.build, &c.entryBuild}) {
            std::int64_t level = (*build)[u.key];
            if (level < 0 || level > u.cap) invalid("build");
        }
    }
    for (Loadout* build : {&c.build, &c.entryBuild}) {
        auto old = build->levels.find("missilesTrigger");
        if (old != build->levels.end()) {
            // The level is copied before the erase, which invalidates `old`. It then replaces
            // whatever stood under the current trigger key.
            std::int64_t level = std::clamp<std::int64_t>(old->second, 0, 3);
            build->levels.erase(old);
            build->levels[std::string(trigger(Weapon::missiles))] = level;
        }
    }

    auto seen = integerObject(requiredMember(doc, "seen"), "seen");

    auto wear = numberValue(requiredMember(doc, "bossWear"));
    if (!wear || *wear < 0 || *wear > kMaxBossWear) invalid("bossWear");
    c.bossWear = *wear;

    // This form was never bounded the way today's is. Bring what it holds inside today's
    // limits, so the campaign written back reads again exactly as it is now:
    // - offer stamps only for catalog upgrades, within 0 ... 100000;
    for (const auto& [key, stamp] : seen) {
        if (Loadout::find(key)) c.seen[key] = std::clamp<std::int64_t>(stamp, 0, kMaxSeen);
    }
    // - research below the next rank's cost (at the top rank there is none);
    c.research = c.rank >= kMaxRank ? 0 : std::min(c.research, rankCost(c.rank) - 1);
    // - no level the build rules forbid (full auto without its conditions, an upgrade whose
    //   weapon is not owned), and nothing outside the catalog.
    for (Loadout* build : {&c.build, &c.entryBuild}) {
        // Rebuilding from the catalog drops unknown keys and zero levels. A level that breaks the
        // rules is dropped here too, whereas readVersioned rejects the whole document for it.
        Loadout kept;
        for (const Upgrade& u : Loadout::catalog()) {
            if ((*build)[u.key] != 0) kept.levels[u.key] = (*build)[u.key];
        }
        if (kept["auto"] >= 1 && !autoFireAllowed(kept)) kept.levels.erase("auto");
        for (const Upgrade& u : Loadout::catalog()) {
            if (requirementMissing(kept, u)) kept.levels.erase(u.key);
        }
        *build = std::move(kept);
    }
}

// Expects a version already checked to lie in 1 ... kCampaignVersion and `c.wave` already read,
// since the threat is compared with it. `refund` gathers credits from every conversion and is paid
// out once at the end.
void readVersioned(const StoredJson& doc, std::int64_t version, Campaign& c) {
    std::int64_t refund = 0;

    if (const StoredJson* order = optionalMember(doc, "weaponOrder")) {
        if (!order->is_array()) throwWrongType("weaponOrder", "an array");
        std::set<std::string> names;
        for (const StoredJson& name : *order) {
            if (!name.is_string()) throwWrongType("weaponOrder", "strings");
            names.insert(name.get<std::string>());
        }
        std::set<std::string> expected;
        for (Weapon w : kAllWeapons) expected.insert(std::string(campaignStoredName(rawValue(w))));
        // Any order is accepted, and the order itself is not kept. The size test catches what the
        // set hides: six entries with one repeated would still give the expected five names.
        if (order->size() != 5 || names != expected) invalid("weaponOrder");
    }

    // Rank comes before research because the research limit depends on it.
    c.rank = boundedInteger(doc, "rank", version == 1 ? 100 : kMaxRank);
    std::int64_t xpMax = xpMaximum(version, c.rank);
    c.research = boundedInteger(doc, "xp", xpMax);
    c.credits = boundedInteger(doc, "pendingUpgrades",
                               version <= 5   ? 2000
                               : version == 6 ? 2030
                                              : kMaxCredits);

    auto stored = integerObject(requiredMember(doc, "loadout"), "loadout");
    auto storedLevel = [&stored](std::string_view name) -> std::optional<std::int64_t> {
        auto found = stored.find(std::string(name));
        if (found == stored.end()) return std::nullopt;
        return found->second;
    };
    for (const Upgrade& u : Loadout::catalog()) {
        std::int64_t level = 0;
        // A stored "auto" level is ignored in these versions instead of being rejected.
        if (u.key == "auto" && version <= 6) {
            level = 0;  // full auto did not exist yet
        } else if (auto value = storedLevel(campaignStoredName(u.key))) {
            level = *value;
        } else {
            // Version 1 may omit any upgrade, versions 2 and 3 the triggers and drones, version 4
            // only the drones. Later versions must list every catalog upgrade, apart from full
            // auto through version 6.
            bool mayBeAbsent = version == 1 ||
                               (version <= 3 && (isTrigger(u.key) || u.key == "drones")) ||
                               (version == 4 && u.key == "drones");
            if (!mayBeAbsent) invalid("loadout");
        }
        // Older documents are checked against the caps of their time. A trigger at 4 becomes 3
        // plus one credit, while drones keep their old scale of up to 20 until they are converted
        // further down.
        std::int64_t cap = u.cap;
        if (version <= 6 && isTrigger(u.key)) cap = 4;
        if (version <= 5 && u.key == "drones") cap = 20;
        if (level < 0 || level > cap) invalid("loadout");
        if (version <= 6 && isTrigger(u.key) && level == 4) {
            level = 3;
            refund += 1;
        }
        if (level != 0) c.build.levels[u.key] = level;
    }
    // This runs before the drones are converted, which does not matter: versions with the old
    // drone scale never have full auto set here.
    if (c.build["auto"] >= 1 && !autoFireAllowed(c.build)) invalid("loadout");
    for (const Upgrade& u : Loadout::catalog()) {
        if (requirementMissing(c.build, u)) invalid("loadout");
    }

    if (version >= 9) {
        if (const StoredJson* threat = optionalMember(doc, "threat")) {
            if (!threat->is_object()) throwWrongType("threat", "an object");
            ThreatBasis basis;
            basis.wave = requiredInteger(*threat, "wave");
            basis.levels = requiredNumber(*threat, "levels");
            basis.damageRate = requiredNumber(*threat, "damageRate");
            basis.bossWear = optionalNumber(*threat, "bossWear");
            // A basis without boss wear counts as 0 for the campaign, but its own field stays
            // empty. The campaign's boss wear is read from nowhere else in versioned documents, so
            // without a basis it stays 0.
            double wear = basis.bossWear.value_or(0);
            if (basis.wave != c.wave || basis.levels < 0 || basis.levels > kMaxThreatLevels ||
                basis.damageRate < 0 || basis.damageRate > kMaxThreatDamageRate || wear < 0 ||
                wear > kMaxBossWear) {
                invalid("threat");
            }
            c.threat = basis;
            c.bossWear = wear;
        }
    }

    if (version >= 7) {
        if (const StoredJson* seen = optionalMember(doc, "draftSeen")) {
            for (const auto& [name, stamp] : integerObject(*seen, "draftSeen")) {
                const Upgrade* u = catalogEntryStoredAs(name);
                // A stamp for an unknown upgrade rejects the document, unlike in the early form,
                // where it is skipped.
                if (u == nullptr || stamp < 0 || stamp > kMaxSeen) invalid("draftSeen");
                c.seen[u->key] = stamp;
            }
        }
    }

    if (version <= 5) {
        // Folds the old 0 ... 20 drone scale into 0 ... 4 and refunds the difference: level 9
        // becomes 2 and returns 7 credits, level 20 becomes 4 and returns 16.
        std::int64_t w = c.build["drones"];
        std::int64_t migrated = w == 0 ? 0 : w <= 7 ? 1 : w <= 15 ? 2 : w <= 19 ? 3 : 4;
        if (migrated != 0) {
            c.build.levels["drones"] = migrated;
        } else {
            c.build.levels.erase("drones");
        }
        refund += w - migrated;
        // These two upgrades are not carried over, so their levels come back as credits in full.
        // Levels in either without any drones make the document invalid, which is why the old
        // count `w` is tested rather than the converted one.
        std::int64_t droneTrigger = storedLevel("droneTrigger").value_or(0);
        std::int64_t droneFocus = storedLevel("droneFocus").value_or(0);
        if (droneTrigger < 0 || droneTrigger > 4 || droneFocus < 0 || droneFocus > 10 ||
            (w < 1 && (droneTrigger != 0 || droneFocus != 0))) {
            invalid("loadout");
        }
        refund += droneTrigger + droneFocus;
    }

    // Keeps the same fraction of progress on today's curve. In version 7 at rank 20, 420 of 840 is
    // one half and becomes 1060 of 2120. The limit is at least 240, so the division is never by
    // zero.
    if (version < 3 || version == 7) {
        c.research =
            truncateTo<std::int64_t>(static_cast<double>(c.research) / static_cast<double>(xpMax) *
                                     static_cast<double>(rankCost(c.rank)));
    }

    // Research from an older curve can cover a whole rank, and each rank gained pays one credit.
    // Version 5 at rank 20 with 4020 research rises to 21 with 1900 left, below the 2155 needed
    // next. Afterwards research is below the next cost, as the writer requires.
    while (c.rank < kMaxRank && c.research >= rankCost(c.rank)) {
        c.research -= rankCost(c.rank);
        c.rank += 1;
        refund += 1;
    }
    if (c.rank >= kMaxRank) c.research = 0;

    // Credits beyond the maximum are lost, not carried over.
    c.credits = std::min(c.credits + refund, kMaxCredits);
    // The versioned forms have no field for the entry build, so it starts as a copy of the
    // converted build.
    c.entryBuild = c.build;
}

// The threat basis as it can be stored with `wave`, or none when it does not belong to that
// sector or lies outside what the reader takes (then the sector's threat is simply taken anew).
std::optional<ThreatBasis> storableThreat(const Campaign& c, std::int64_t wave) {
    if (!c.threat) return std::nullopt;
    ThreatBasis basis = *c.threat;
    // The campaign's current boss wear replaces the one in the basis, because the reader restores
    // the campaign's value from this field.
    basis.bossWear = c.bossWear;
    bool fits = basis.wave == wave && basis.levels >= 0 && basis.levels <= kMaxThreatLevels &&
                basis.damageRate >= 0 && basis.damageRate <= kMaxThreatDamageRate &&
                c.bossWear >= 0 && c.bossWear <= kMaxBossWear;
    if (!fits) return std::nullopt;
    return basis;
}

}  // namespace

// The result views either the static table or the argument itself, so it must not outlive the text
// passed in.
std::string_view campaignStoredName(std::string_view upgradeKey) {
    for (const auto& [key, name] : kStoredNames) {
        if (key == upgradeKey) return name;
    }
    return upgradeKey;
}

// The cost rises by 85 a rank up to 20, then by 35 up to rank 60, and stays at 3520 from there on.
// Rank 0 costs 420.
std::int64_t rankCost(std::int64_t rank) {
    return 85 * std::min<std::int64_t>(rank, 20) +
           35 * std::min<std::int64_t>(std::max<std::int64_t>(rank - 20, 0), 40) + 420;
}

std::string encodeCampaign(const Campaign& c) {
    // Every value is kept inside the reader's limits, so what is saved can always be loaded.
    std::int64_t wave = std::clamp<std::int64_t>(c.wave, 1, kMaxWave);
    std::int64_t rank = std::clamp<std::int64_t>(c.rank, 0, kMaxRank);
    // The limit uses the clamped rank, and research stops one short of the cost so that reading it
    // back never raises the rank. At rank 0 at most 419 is stored.
    std::int64_t research =
        rank >= kMaxRank ? 0 : std::clamp<std::int64_t>(c.research, 0, rankCost(rank) - 1);
    StoredJson doc = StoredJson::object();
    doc["version"] = kCampaignVersion;
    doc["seed"] = c.seed;
    doc["wave"] = wave;
    doc["rank"] = rank;
    doc["xp"] = research;
    doc["score"] = std::clamp<std::int64_t>(c.score, 0, kMaxScore);
    doc["pendingUpgrades"] = std::clamp<std::int64_t>(c.credits, 0, kMaxCredits);
    doc["lifetime"] = std::clamp<std::int64_t>(c.lifetime, 0, kMaxScore);
    // An unset flag is written as false, so it reads back as set to false.
    doc["workshop"] = c.workshop.value_or(false);

    StoredJson loadout = StoredJson::object();
    // Upgrades at level 0 are written as well, since the reader rejects a current document that
    // lacks one.
    for (const Upgrade& u : Loadout::catalog()) {
        loadout[std::string(campaignStoredName(u.key))] =
            std::clamp<std::int64_t>(c.build[u.key], 0, u.cap);
    }
    // This cannot overwrite the level of the "shield" upgrade key, which is stored as
    // "baseShield".
    loadout["shield"] = 0;
    doc["loadout"] = std::move(loadout);

    StoredJson order = StoredJson::array();
    for (Weapon w : kAllWeapons) order.push_back(std::string(campaignStoredName(rawValue(w))));
    doc["weaponOrder"] = std::move(order);

    StoredJson seen = StoredJson::object();
    for (const auto& [key, stamp] : c.seen) {
        // Only catalog upgrades are offered; a stamp for anything else has no reader.
        if (Loadout::find(key) == nullptr) continue;
        seen[std::string(campaignStoredName(key))] = std::clamp<std::int64_t>(stamp, 0, kMaxSeen);
    }
    doc["draftSeen"] = std::move(seen);

    // Takes the clamped sector, so a basis for a sector beyond the limit is left out rather than
    // written where the reader would reject it.
    if (auto basis = storableThreat(c, wave)) {
        StoredJson threat = StoredJson::object();
        threat["wave"] = basis->wave;
        threat["levels"] = basis->levels;
        threat["damageRate"] = basis->damageRate;
        threat["bossWear"] = *basis->bossWear;
        doc["threat"] = std::move(threat);
    } else {
        doc["threat"] = nullptr;
    }
    return write(doc);
}

Campaign decodeCampaign(std::string_view bytes) {
    StoredJson doc = parse(bytes);
    if (!doc.is_object()) throw DecodingError("The campaign is not a JSON object");

    Campaign c;
    std::int64_t seed = requiredInteger(doc, "seed");
    // The range is checked before the narrowing cast, which would otherwise wrap a large seed
    // silently.
    if (seed < 0 || seed > 0xFFFFFFFFLL) throwWrongType("seed", "an unsigned 32-bit integer");
    c.seed = static_cast<std::uint32_t>(seed);
    c.wave = boundedInteger(doc, "wave", kMaxWave);
    // boundedInteger lets 0 through, but sectors start at 1.
    if (c.wave < 1) invalid("wave");
    c.score = boundedInteger(doc, "score", kMaxScore);
    std::int64_t lifetime = optionalInteger(doc, "lifetime").value_or(0);
    if (lifetime < 0 || lifetime > kMaxScore) invalid("lifetime");
    c.lifetime = lifetime;
    c.workshop = optionalBool(doc, "workshop");

    auto version = optionalInteger(doc, "version");
    // A missing version is what marks the early form; a version outside the known range is
    // rejected, including one newer than this reader.
    if (!version) {
        readUnversioned(doc, c);
    } else {
        if (*version < 1 || *version > kCampaignVersion) invalid("version");
        readVersioned(doc, *version, c);
    }
    return c;
}

std::optional<Campaign> loadCampaign(SettingsStore& store) {
    auto bytes = store.data(kCampaignStoreKey);
    if (!bytes) return std::nullopt;
    try {
        return decodeCampaign(*bytes);
    } catch (const DecodingError&) {
        // Only decoding errors lead here; other exceptions pass to the caller with nothing set
        // aside.
        store.keepAside(kCampaignStoreKey);
        return std::nullopt;
    }
}

bool saveCampaign(SettingsStore& store, const Campaign& campaign) {
    std::string bytes;
    try {
        // Encoding finishes before the store is touched, so a failure here leaves the saved value
        // alone.
        bytes = encodeCampaign(campaign);
    } catch (const EncodingError&) {
        return false;
    }
    return store.setData(kCampaignStoreKey, bytes);
}

}  // namespace skerryvale
