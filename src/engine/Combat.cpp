/*
 * Takes a run from its starting record to the first sector and handles what happens between
 * simulation steps: pausing, dying and spending credits on upgrades. start and startMode fill in
 * the campaign record, bring it into bounds, then call resetFlightState and beginSector in that
 * order, because the flight state is derived from the campaign's build. Control then moves through
 * the phase field: most operations check it first and do nothing when called in the wrong phase.
 * In the workshop, openWorkshop draws the offer, install spends a credit and rebuilds the mounts,
 * and the phase held in returnPhase is restored afterwards.
 */
#include "engine/Combat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/ChallengeSeed.h"
#include "engine/Numerics.h"
#include "engine/Playfield.h"

namespace skerryvale {

namespace {
constexpr std::int64_t kMaxWave = Campaign::kMaxSector;

Loadout makeBuild(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout build;
    for (const auto& [key, level] : levels) build.levels.emplace(key, level);
    return build;
}

// ASCII upper case; every name the run shows in its banners is plain ASCII.
void upperInto(char* out, std::size_t size, std::string_view text) {
    // One byte is kept for the terminator, so size must be at least 1; with 0 the subtraction
    // would wrap around. Longer text is cut: a 32-byte buffer holds 31 characters.
    std::size_t n = std::min(text.size(), size - 1);
    for (std::size_t i = 0; i < n; ++i) {
        // The cast to unsigned char matters because toupper is undefined for negative values,
        // which a plain char can hold.
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    out[n] = '\0';
}
}  // namespace

Combat::Combat(Campaign initial, const Clock& clock)
    : campaign(std::move(initial)), clock_(&clock) {
    bound(campaign);
    // A record stored with its workshop flag set comes back as a lost run, a phase from which
    // openWorkshop can still make its offer.
    phase = campaign.workshop.value_or(false) ? Phase::lost : Phase::hangar;
    // Every list the step appends to keeps its storage for the whole life of the object.
    enemies.reserve(kMaxEnemies);
    shots.reserve(kMaxShots);
    pickups.reserve(kMaxPickups);
    events.reserve(1024);
    soundCues.reserve(512);
    choices.reserve(3);
    mounts.reserve(8);
    clocks.reserve(8);
    drones.reserve(8);
    contacts.reserve(kMaxEnemies + 8);
    stepContacts.reserve(kMaxEnemies + 8);
    banner.reserve(160);
    strikeCandidates_.reserve(kMaxEnemies);
    homingCandidates_.reserve(kMaxEnemies);
}

void Combat::bound(Campaign& c) {
    c.wave = std::clamp<std::int64_t>(c.wave, 1, kMaxWave);
    c.rank = std::clamp<std::int64_t>(c.rank, 0, Campaign::kMaxRank);
    c.research = std::max<std::int64_t>(c.research, 0);
    c.credits = std::clamp<std::int64_t>(c.credits, 0, Campaign::kMaxCredits);
    c.score = std::clamp<std::int64_t>(c.score, 0, Campaign::kMaxScore);
    c.lifetime = std::clamp<std::int64_t>(c.lifetime, 0, Campaign::kMaxScore);
    // The finite test has to come first, since clamp passes NaN through unchanged. An infinite or
    // NaN wear becomes 0, while 0.7 becomes 0.5.
    c.bossWear = std::isfinite(c.bossWear) ? std::clamp(c.bossWear, 0.0, 0.5) : 0.0;
    if (c.threat) {
        ThreatBasis& t = *c.threat;
        // A negative or non-finite figure discards the whole basis rather than one half of it;
        // figures that are merely too large are capped below.
        const bool usable = std::isfinite(t.levels) && std::isfinite(t.damageRate) &&
                            t.levels >= 0 && t.damageRate >= 0;
        if (!usable) {
            c.threat.reset();
        } else {
            t.levels = std::min(t.levels, 1e4);
            t.damageRate = std::min(t.damageRate, 1e6);
        }
    }
}

const Enemy* Combat::boss() const {
    for (const Enemy& e : enemies) {
        // The hp test is needed because destroyed ships stay in the list until the step erases
        // them.
        if (isBoss(e.hull) && e.hp > 0) return &e;
    }
    return nullptr;
}

void Combat::setBanner(const char* text, double seconds) {
    // The banner keeps its own copy, so callers may pass a buffer from their stack.
    banner.assign(text);
    bannerTime = seconds;
}

void Combat::cue(const char* name, Point position, bool big) {
    soundCues.push_back(SoundCue{name, position, big});
}

std::size_t Combat::liveRounds(bool hostile) const {
    std::size_t live = 0;
    for (const Shot& s : shots) {
        // Comparing the two booleans picks the side: with hostile false, every kind other than
        // Round::hostile counts.
        if ((s.kind == Round::hostile) == hostile && !s.expired) ++live;
    }
    return live;
}

const Combat::BuildStats& Combat::buildStats() {
    const Loadout& build = campaign.build;
    // While a step runs, the pin skips even the comparison of levels. The taken flag covers the
    // first call: an empty build's levels equal the default-constructed ones, so without it the
    // default figures would be returned as if computed.
    if (statsPinned_ || (buildStats_.taken && buildStats_.levels == build.levels)) {
        return buildStats_;
    }
    BuildStats& b = buildStats_;
    b.levels = build.levels;
    b.taken = true;
    const auto level = [&](const char* key) { return static_cast<double>(build.usableLevel(key)); };
    // Each usable level adds 8.5 percent: level 2 gives 1.17, which raises the step's pointer
    // limit of 950 points a second to 1111.5.
    b.speedFactor = 1 + 0.085 * level("speed");
    b.scale = build.scale();
    b.droneLevel = static_cast<double>(build.drones());
    b.fullAuto = build.usableLevel("auto") >= 1;
    for (Weapon w : kAllWeapons) {
        // The enum value is the array index, so every weapon in kAllWeapons must have a value
        // below kWeaponCount.
        const auto i = static_cast<std::size_t>(w);
        b.cycle[i] = build.cycle(w);
        b.damage[i] = build.damage(w);
        b.rounds[i] = build.rounds(w);
        b.triggerLevel[i] = build.usableLevel(trigger(w));
    }
    b.lightning = build.usableLevel("lightning");
    b.reach = build.usableLevel("reach");
    b.chain = build.usableLevel("chain");
    b.rapid = level("rapid");
    b.alignment = level("alignment");
    b.velocity = level("velocity");
    b.laser = level("laser");
    b.plasma = level("plasma");
    b.area = level("area");
    b.guidance = level("guidance");
    b.blast = level("blast");
    return b;
}

const Loadout& Combat::practiceBuild() {
    // Built on the first call and shared from then on; runs take a copy, so upgrades during a
    // flight never alter it.
    static const Loadout build = makeBuild({{"cannon", 20},
                                            {"laser", 20},
                                            {"missiles", 20},
                                            {"lightning", 20},
                                            {"plasma", 20},
                                            {"cannonTrigger", 3},
                                            {"laserTrigger", 3},
                                            {"missileTrigger", 3},
                                            {"lightningTrigger", 3},
                                            {"plasmaTrigger", 3},
                                            {"drones", 4},
                                            {"auto", 1},
                                            {"rapid", 10},
                                            {"shield", 10}});
    return build;
}

const Loadout& Combat::bossRushBuild() {
    static const Loadout build = makeBuild({{"cannon", 8},
                                            {"laser", 6},
                                            {"missiles", 6},
                                            {"lightning", 4},
                                            {"cannonTrigger", 2},
                                            {"laserTrigger", 2},
                                            {"missileTrigger", 1},
                                            {"drones", 2},
                                            {"rapid", 4},
                                            {"shield", 3},
                                            {"speed", 2}});
    return build;
}

// Even slots take the smaller y and odd slots the larger. For a fighter at (400, 300), slots 0 and
// 1 are (374, 234) and (374, 366), and slots 2 and 3 are (332, 266) and (332, 334). Higher indices
// repeat the second pair's places.
Point Combat::droneSlot(std::size_t index, Point fighter) {
    const bool firstPair = index < 2;
    const double x = std::max(fighter.x - (firstPair ? 26.0 : 68.0), 22.0);
    const double o = firstPair ? 66.0 : 34.0;
    const double y = index % 2 == 0 ? fighter.y - o : fighter.y + o;
    return {x, std::clamp(y, 28.0, 755.0)};
}

// ---- Run control -------------------------------------------------------------------------

void Combat::start(const Campaign& given, bool practiceRun) {
    practice = practiceRun;
    bossRush = false;
    runMode = practiceRun ? RunMode::practice : RunMode::campaign;
    challengeSeedCode.reset();

    campaign = practiceRun ? Campaign::fresh(clock_->now()) : given;
    // A practice flight also takes the caller's seed, replacing the one that the fresh record was
    // given.
    campaign.seed = given.seed;
    campaign.workshop = false;
    bound(campaign);

    if (practiceRun) {
        reactor = 0;
        // This is written after bound has run, so the caller's lifetime needs its own clamp here.
        campaign.lifetime = std::clamp<std::int64_t>(given.lifetime, 0, Campaign::kMaxScore);
        campaign.build = practiceBuild();
        campaign.entryBuild = practiceBuild();
    } else {
        // The reactor level grows with the square root of the lifetime score: 45,000 gives 3, and
        // 2,000,000 reaches the cap of 20. bound has already removed negative values, so the root
        // is defined.
        const double level = std::sqrt(static_cast<double>(campaign.lifetime) / 5000.0);
        reactor = std::min<std::int64_t>(truncateTo<std::int64_t>(level), 20);
    }
    resetFlightState();
    beginSector();
}

void Combat::startMode(const Campaign& given, RunMode mode, std::int64_t startSector,
                       std::optional<std::uint32_t> customSeed,
                       std::optional<Loadout> presetBuild) {
    runMode = mode;
    bossRush = mode == RunMode::bossRush;
    practice = mode == RunMode::practice;
    // A campaign run ignores the sector, seed and preset build arguments and continues from the
    // given record.
    if (mode == RunMode::campaign) {
        start(given, false);
        runMode = RunMode::campaign;
        return;
    }

    const Date today = clock_->now();
    Campaign fresh = Campaign::fresh(today);
    const std::int64_t sector = std::clamp<std::int64_t>(startSector, 1, kMaxWave);
    switch (mode) {
        case RunMode::practice:
            fresh.seed = customSeed.value_or(given.seed);
            fresh.wave = std::clamp<std::int64_t>(startSector, 1, 60);
            fresh.build = presetBuild.value_or(practiceBuild());
            fresh.lifetime = std::clamp<std::int64_t>(given.lifetime, 0, Campaign::kMaxScore);
            break;
        case RunMode::daily:
            fresh.seed = customSeed.value_or(ChallengeSeed::dailySeed(today));
            fresh.wave = sector;
            fresh.build = presetBuild.value_or(Loadout{});
            break;
        case RunMode::weekly:
        case RunMode::customSeed:
            // A customSeed run that is given no seed falls back to the seed of the current week.
            fresh.seed = customSeed.value_or(ChallengeSeed::weeklySeed(today));
            fresh.wave = sector;
            fresh.build = presetBuild.value_or(Loadout{});
            break;
        case RunMode::bossRush:
            fresh.seed = customSeed.value_or(ChallengeSeed::dailySeed(today));
            fresh.wave = sector;
            if (presetBuild) {
                fresh.build = *presetBuild;
            } else {
                fresh.build = bossRushBuild();
                // The two starting credits come only with the standard build; a preset build keeps
                // the credits of the fresh record.
                fresh.credits = 2;
            }
            break;
        case RunMode::campaign:
            break;
    }
    fresh.entryBuild = fresh.build;
    fresh.workshop = false;
    if (mode == RunMode::practice) {
        challengeSeedCode.reset();
    } else {
        // The code is made from the seed actually chosen, so a custom seed shows up in it too. It
        // must be read before the record is moved away below.
        challengeSeedCode = ChallengeSeed::seedCode(fresh.seed);
    }
    campaign = std::move(fresh);
    bound(campaign);
    reactor = 0;
    resetFlightState();
    beginSector();
}

void Combat::resetFlightState() {
    elapsed = 0;
    player = kPlayerStart;
    shields = campaign.build.armor();
    immunity = 1.8;
    respawn = 0;
    ramImpact.reset();
    soundCues.clear();
    choices.clear();
    fireHeld = false;
    fireBlocked = false;
    comboTime = 0;
    bestCombo = 0;
    dryKills = 0;
    combo = 0;
    kills = 0;
    phase = Phase::flight;
    events.clear();
    pickups.clear();
    contacts.clear();
    shots.clear();
    // Drones and clocks are emptied before syncMounts so that it finds nothing to carry over:
    // clocks start at their defaults and drones sit exactly on their slots around the player
    // position set above.
    drones.clear();
    clocks.clear();
    syncMounts();
}

// Clocks are carried over by mount position, so a refit does not reset the firing rhythm. If mount
// 1 changes from laser to missiles, it keeps its cooldown and delay but loses the remaining rounds
// of its volley, which belonged to the old weapon.
void Combat::syncMounts() {
    const std::vector<Weapon> old = mounts;
    mounts = campaign.build.mounts();

    const std::vector<FireClock> oldClocks = clocks;
    clocks.assign(mounts.size(), FireClock{});
    for (std::size_t i = 0; i < mounts.size() && i < oldClocks.size(); ++i) {
        clocks[i].cooldown = oldClocks[i].cooldown;
        clocks[i].delay = oldClocks[i].delay;
        const bool sameWeapon = i < old.size() && old[i] == mounts[i];
        clocks[i].remaining = sameWeapon ? oldClocks[i].remaining : 0;
    }

    const std::vector<Point> oldDrones = drones;
    const auto count = static_cast<std::size_t>(campaign.build.drones());
    drones.assign(count, Point{});
    for (std::size_t i = 0; i < count; ++i) {
        const Point slot = droneSlot(i, player);
        if (i < oldDrones.size()) {
            // A drone that already flew keeps its place, limited to the same 30 by 24 points
            // around its slot that the step enforces; only added drones start on the slot itself.
            drones[i] = {std::clamp(oldDrones[i].x, slot.x - 30, slot.x + 30),
                         std::clamp(oldDrones[i].y, slot.y - 24, slot.y + 24)};
        } else {
            drones[i] = slot;
        }
    }
}

void Combat::openWorkshop() {
    if (practice || campaign.credits < 1) return;
    if (phase != Phase::flight && phase != Phase::paused && phase != Phase::lost &&
        phase != Phase::hangar) {
        return;
    }
    choices = campaign.build.draft(campaign.seed, campaign.seen);
    // An empty draft leaves the phase untouched, so the run is never stuck in a workshop with
    // nothing to install.
    if (choices.empty()) return;
    // The workshop is not among the phases accepted above, so it can never be stored as its own
    // return phase.
    returnPhase = phase;
    phase = Phase::workshop;
    choiceVersion += 1;
    releaseFire();
}

void Combat::closeWorkshop() {
    if (phase != Phase::workshop) return;
    phase = returnPhase;
    choices.clear();
}

void Combat::pause() {
    if (phase == Phase::flight) phase = Phase::paused;
}

void Combat::resume() {
    if (phase == Phase::paused) phase = Phase::flight;
}

bool Combat::runDeathClock(double dt) {
    if (phase != Phase::dying) return false;
    deathTime -= dt;
    if (deathTime > 0) return false;
    // The phase must be lost before the offer, because openWorkshop refuses a dying run. The
    // result is true even when no offer could be made.
    phase = Phase::lost;
    openWorkshop();
    return true;
}

void Combat::install(std::int64_t index) {
    if (phase != Phase::workshop || index < 0 ||
        index >= static_cast<std::int64_t>(choices.size()) || campaign.credits < 1) {
        return;
    }
    std::int64_t top = 0;
    for (const auto& [key, value] : campaign.seen) top = std::max(top, value);
    // Every card offered gets the same new stamp, not just the chosen one: if the highest so far
    // is 7, all become 8. Clamping before the addition keeps a huge stored value from overflowing,
    // and stamps stay at 100000 once they reach it.
    const std::int64_t stamp =
        std::min<std::int64_t>(std::clamp<std::int64_t>(top, 0, 100000) + 1, 100000);
    // The old tier has to be read before the build is replaced, since the shield bonus is the
    // difference between the two tiers' base armor.
    const int oldTier = campaign.build.tier();
    for (const Upgrade& card : choices) campaign.seen.insert_or_assign(card.key, stamp);

    // A copy is needed because choices is cleared below, while the banner still uses the card's
    // key and title.
    const Upgrade chosen = choices[static_cast<std::size_t>(index)];
    campaign.build = campaign.build.upgraded(chosen.key);
    campaign.credits -= 1;

    const int newTier = campaign.build.tier();
    const std::int64_t bonus = kArmorBaseByTier[newTier] - kArmorBaseByTier[oldTier];
    const std::int64_t rise = newTier != oldTier ? bonus : 0;
    // The shield card adds 10 on top of any tier bonus, and the sum is capped: 95 shields become
    // 100.
    shields =
        std::min<std::int64_t>(shields + rise + (chosen.key == "shield" ? 10 : 0), kMaxShields);

    choices.clear();
    syncMounts();
    saveRevision += 1;
    phase = returnPhase;
    cue("upgrade", player, false);

    // The banner's storage was reserved for 160 characters, so text from this buffer never makes
    // it reallocate.
    char text[160];
    if (newTier > oldTier) {
        char name[32];
        upperInto(name, sizeof name, campaign.build.hull());
        std::snprintf(text, sizeof text, "%s ONLINE · +%lld SHIELDS", name,
                      static_cast<long long>(rise));
    } else {
        char title[64];
        upperInto(title, sizeof title, chosen.title);
        std::snprintf(text, sizeof text, "%s · LEVEL %lld", title,
                      static_cast<long long>(campaign.build[chosen.key]));
    }
    setBanner(text, 2.5);
    // Offers the next cards while credits remain, which works only because the phase was restored
    // above. With 2 credits, the first install reopens the workshop and the second returns to the
    // earlier phase.
    openWorkshop();
}

void Combat::releaseFire() {
    for (FireClock& c : clocks) c.remaining = 0;
    fireHeld = true;
    fireBlocked = true;
}

std::string_view Combat::encounter() const {
    if (bossRush) return "Boss Rush";
    // Multiples of 3 are taken out first, so the six-sector cycle below has names only for the
    // others: sector 8 is a salvage flotilla, 9 a dreadnought and 7 a patrol.
    if (campaign.wave % 3 == 0) return "Dreadnought";
    switch (wrapIndex<std::int64_t>(campaign.wave, 6)) {
        case 2:
            return "Salvage flotilla";
        case 4:
            return "Interceptor wing";
        case 5:
            return "Siege column";
        default:
            return "Patrol";
    }
}

}  // namespace skerryvale
