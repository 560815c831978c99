// Sectors and threat: how strong the entry build is, the roster of each sector, the bosses, and
// the one rule that creates an enemy.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Combat.h"
#include "engine/Numerics.h"

namespace skerryvale {

namespace {

// Turns the build the player enters with into a sector's opposition. beginSector rates that build
// through threatLevel and expectedDamageRate and keeps the results in power and entryDamageRate,
// which must be set before spawn runs because spawn scales hit points, speed, size and timers from
// them. It then either places one boss directly or lays out a roster in rows of four, followed by
// a swarm flock, through spawn. The random stream is reseeded from the campaign seed and the
// sector number, so the order of spawn calls is part of the result.
constexpr Hull kInterceptorPattern[] = {Hull::wraith, Hull::reaper, Hull::manta,
                                        Hull::wraith, Hull::beetle, Hull::carrier};
constexpr Hull kSiegePattern[] = {Hull::bulwark, Hull::carrier, Hull::beetle,
                                  Hull::bulwark, Hull::wraith,  Hull::reaper};
constexpr Hull kFirstSectorPattern[] = {Hull::manta, Hull::beetle};
// The three long patterns hold six hulls, matching the default patternLength of 6 in beginSector;
// a pattern of another length needs its own value there, as the first sector's has.
constexpr Hull kStandardPattern[] = {Hull::reaper, Hull::manta,   Hull::wraith,
                                     Hull::beetle, Hull::bulwark, Hull::carrier};

// Indexed with the elite's slot plus the sector number less 4, so sector 4 opens with a sentinel,
// sector 5 with a lancer, and sector 7 sends a sentinel and a lancer.
constexpr Elite kEliteOrder[] = {Elite::sentinel, Elite::lancer, Elite::warden};

Hull eliteHull(Elite elite) {
    switch (elite) {
        case Elite::sentinel:
            return Hull::bulwark;
        case Elite::lancer:
            return Hull::reaper;
        case Elite::warden:
            return Hull::carrier;
    }
    return Hull::bulwark;
}

// Replaces hullBaseHP for elites. spawn adds a sector bonus of up to 60 before it scales the sum.
double eliteBaseHP(Elite elite) {
    switch (elite) {
        case Elite::sentinel:
            return 16;
        case Elite::warden:
            return 20;
        case Elite::lancer:
            return 14;
    }
    return 16;
}

// Unscaled size. A boss takes it as it is; spawn shrinks it to 0.48 for swarm ships and enlarges
// it by 1.6 for elites, and the contact test in updateEnemies uses the result.
double baseRadius(Hull hull) {
    switch (hull) {
        case Hull::fighter:
            return 30;
        case Hull::manta:
            return 22;
        case Hull::beetle:
            return 22;
        case Hull::carrier:
            return 28;
        case Hull::reaper:
            return 23;
        case Hull::wraith:
            return 26;
        case Hull::bulwark:
            return 30;
        case Hull::crown:
            return 84;
        case Hull::reaver:
            return 78;
        case Hull::seraph:
            return 85;
    }
    return 22;
}

double hullBaseHP(Hull hull) {
    switch (hull) {
        case Hull::bulwark:
            return 5;
        case Hull::carrier:
            return 3;
        case Hull::wraith:
            return 2;
        default:
            return 1;
    }
}

// Added to the sector's base speed before the power factor: a bulwark in sector 1 gets 108 - 15 =
// 93.
double speedAdjustment(Hull hull) {
    switch (hull) {
        case Hull::manta:
            return 30;
        case Hull::reaper:
            return 45;
        case Hull::bulwark:
            return -15;
        default:
            return 0;
    }
}

// kBosses and kBossNames share one index, so both must keep the same order. The overdrive banner
// takes its names from bossName in EnemyBehaviour.cpp, which has to agree.
constexpr Hull kBosses[] = {Hull::crown, Hull::reaver, Hull::seraph};
constexpr const char* kBossNames[] = {"SKERRY CROWN", "STORM REAVER", "IRON SERAPH"};

// Lane for column c (0 to 3) of a row in formation f. Formation 0 steps down from 180 to 585, 1
// runs back from 610 to 220, 2 gives 480, 380, 380, 480, and the last packs four ships 42 apart,
// starting at 167 in even rows and 387 in odd ones.
double rosterLane(std::int64_t f, std::int64_t c, std::int64_t r) {
    const auto cd = static_cast<double>(c);
    switch (f) {
        case 0:
            return 180 + 135 * cd;
        case 1:
            return 610 - 130 * cd;
        case 2:
            return 330 + static_cast<double>(truncateTo<std::int64_t>(std::abs(cd - 1.5) * 100));
        default:
            return (r % 2 == 0 ? 167 : 387) + 42 * cd;
    }
}

}  // namespace

// Weighted sum of usable levels. Drones at 2 with one weapon at 5 and its trigger at 3 give 8 + 5
// + 3.9 = 16.9, which beginSector turns into a power of about 0.23.
double Combat::threatLevel(const Loadout& build) {
    auto level = [&](std::string_view key) { return static_cast<double>(build.usableLevel(key)); };
    double h = 4 * level("drones");
    for (Weapon w : kAllWeapons) h += level(rawValue(w)) + 1.3 * level(trigger(w));
    return h + level("reactor") + 0.5 * level("rapid");
}

// Estimates the output of the mounted weapons as volleys per unit of time, times a factor for
// rounds per volley, times damage per round. It is a scaling figure computed from the build alone
// and simulates no hits.
double Combat::expectedDamageRate(const Loadout& build) {
    const bool fullAuto = build.usableLevel("auto") >= 1;
    double total = 0;
    for (Weapon w : build.mounts()) {
        const double c = build.cycle(w);
        const auto n = static_cast<double>(build.usableLevel(trigger(w)) + 1);
        double v = 0;
        if (fullAuto) {
            // The floor of 0.065 stops very short cycles from raising the estimate beyond about
            // 15.4 volleys.
            v = 1 / std::max(0.25 * c, 0.065);
        } else {
            // A burst of n shots lasts g, and the next starts after the longer of g and the cycle,
            // with short cycles held to 0.55. With c = 0.4 and n = 3, g is 0.3, the period 0.55
            // and the rate about 5.5.
            const double g = n * std::clamp(0.25 * c, 0.06, 0.14);
            const double period = c < 0.55 ? std::max(g, 0.55) : std::max(c, g);
            v = n / period;
        }
        const auto r = static_cast<double>(build.rounds(w));
        double factor = 1;
        // Extra rounds count differently by weapon: three give 1.9 for the cannon, 3 for the
        // laser, 2.55 for missiles and 1.8 for plasma, while lightning stays at 1.
        switch (w) {
            case Weapon::cannon:
                factor = 1 + 0.45 * (r - 1);
                break;
            case Weapon::laser:
                factor = r;
                break;
            case Weapon::missiles:
                factor = 0.85 * r;
                break;
            case Weapon::lightning:
                factor = 1;
                break;
            case Weapon::plasma:
                factor = 0.6 * r;
                break;
        }
        total += v * factor * build.damage(w);
    }
    return total;
}

void Combat::beginSector() {
    const std::int64_t wave = campaign.wave;

    // Threat from the entry build, or the stored basis of an earlier attempt.
    const double h = threatLevel(campaign.entryBuild);
    // Maps threat onto a curve from 0 towards 1, so added levels matter less and less: 65 gives
    // 0.63 and 130 gives 0.86.
    power = 1 - std::exp(-h / 65);
    entryDamageRate = expectedDamageRate(campaign.entryBuild);
    if (!practice) {
        // A repeated attempt at the same sector takes the stored figures, whatever the entry build
        // rates now. Practice neither reads nor replaces them.
        if (campaign.threat && campaign.threat->wave == wave) {
            power = 1 - std::exp(-campaign.threat->levels / 65);
            entryDamageRate = campaign.threat->damageRate;
        } else {
            campaign.threat = ThreatBasis{wave, h, entryDamageRate, campaign.bossWear};
        }
    }

    // Reseed for the sector.
    rng.seed = campaign.seed ^
               static_cast<std::uint32_t>(static_cast<std::uint64_t>(wave) * 0x9E3779B1ull);

    // Counters and a clear field; the player's rounds keep flying.
    rosterStart = nextID + 1;
    escaped = 0;
    clearTime = 0;
    flockTime = 8;
    // None in sector 1, otherwise 2 to 4 as power climbs towards 1.
    bonusFlocks = wave == 1 ? 0 : truncateTo<std::int64_t>(3 * power) + 2;
    lance.reset();
    enemies.clear();
    std::erase_if(shots, [](const Shot& s) { return s.kind == Round::hostile; });

    char text[160];
    if (bossRush || wave % 3 == 0) {
        // Boss sector.
        std::int64_t effective = wave;
        // Sector 3 gives index 0, sector 6 gives 1, sector 9 gives 2, and sector 12 starts over.
        std::int64_t index = wrapIndex<std::int64_t>(wave / 3 - 1, 3);
        if (bossRush) {
            // Boss rush counts stages from 1, so stage 1 is sized like sector 3 and meets the same
            // boss.
            effective = 3 * wave;
            index = wrapIndex<std::int64_t>(std::max<std::int64_t>(wave - 1, 0), 3);
        }
        const auto x = static_cast<double>(std::min<std::int64_t>(effective, 60));
        // With power 0 and a damage rate of 2 or less, sector 3 yields 27 + 96 = 123. The exponent
        // 0.62 makes hit points grow more slowly than the player's damage. Sector growth stops at
        // x = 60.
        const double maxHP =
            (1.15 * power + 1) * (9 * x + 96 + 5 * std::max(x - 3, 0.0)) +
            (x / 120 + 1) * 75 * std::pow(std::max(entryDamageRate - 2, 0.0), 0.62);
        nextID += 1;
        Enemy boss;
        boss.id = nextID;
        boss.hull = kBosses[index];
        boss.radius = baseRadius(boss.hull);
        boss.maxHP = maxHP;
        boss.speed = 0;
        boss.lane = 450;
        boss.formation = 0;
        boss.swarm = false;
        boss.gunner = true;
        boss.p = {1780, 450};
        // Earlier damage carries over as a fraction: wear of 0.25 starts the boss at 75 percent.
        // maxHP stays whole, so the overdrive threshold in updateBoss does not shift with wear.
        boss.hp = maxHP * (1 - campaign.bossWear);
        boss.age = 0;
        // shotTime runs from arrival but special waits until the two-second entry is over, so
        // unless overdrive intervenes the first volley comes at about age 3 and the first special
        // at about age 9.
        boss.shotTime = 3;
        boss.special = 7;
        boss.chargeTime = -1;
        boss.chargeY = 450;
        boss.originX = 1690;
        enemies.push_back(boss);
        events.push_back(WarningEffect{});
        cue("boss", {1340, 450}, false);

        char suffix[64];
        if (bossRush) {
            std::snprintf(suffix, sizeof suffix, "BOSS RUSH · STAGE %lld",
                          static_cast<long long>(wave));
        } else if (campaign.bossWear > 0) {
            std::snprintf(suffix, sizeof suffix, "HULL SCARRED −%lld%%",
                          static_cast<long long>(roundTo<std::int64_t>(campaign.bossWear * 100)));
        } else {
            std::snprintf(suffix, sizeof suffix, "DREADNOUGHT INBOUND");
        }
        std::snprintf(text, sizeof text, "%s · %s", kBossNames[index], suffix);
        setBanner(text, 3.5);
    } else {
        // Roster sector.
        const double a = wave == 1 ? 0.25 : 1;
        // Sector 2 at power 0.5 has 8 + 3 + 4 = 15 ships. In sector 1 the power share is
        // quartered, giving 8 + 1 = 9.
        const std::int64_t total = 8 + 3 * (wave - 1) + truncateTo<std::int64_t>(8 * power * a);
        const std::int64_t n = std::min<std::int64_t>(total, 36);

        const std::string_view name = encounter();
        const Hull* pattern = kStandardPattern;
        std::int64_t patternLength = 6;
        // The encounter is matched by its exact text here, in the flock size below and in spawn,
        // so renaming one in encounter() silently drops its effect.
        if (name == "Interceptor wing") {
            pattern = kInterceptorPattern;
        } else if (name == "Siege column") {
            pattern = kSiegePattern;
        } else if (wave == 1) {
            pattern = kFirstSectorPattern;
            patternLength = 2;
        }

        std::int64_t eliteCount = 0;
        // One elite in sectors 4 and 5, two from 7, three from 12 and four from 17. The cap on the
        // quotient keeps the count within the four slots.
        if (wave >= 7) {
            eliteCount = std::min<std::int64_t>((wave - 7) / 5, 2) + 2;
        } else if (wave >= 4) {
            eliteCount = 1;
        }
        // Roster positions that become elites, filled from the left: with n = 20 they are 10, 18,
        // 5 and 15.
        const std::int64_t slots[4] = {n / 2, n - 2, n / 4, (3 * n) / 4};
        const std::int64_t spacing = wave == 1 ? 4 : (wave <= 4 ? 3 : 2);
        const std::int64_t seedPhase = campaign.seed % 4;

        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t r = i / 4;
            const std::int64_t c = i % 4;
            // The formation changes from row to row and with the sector, while the seed picks the
            // starting point.
            const std::int64_t f = (wave + r + seedPhase) % 4;
            double delay = 0;
            double lane = 0;
            if (wave == 1) {
                // Sector 1 leaves 9.4 between rows and shifts alternate rows by two lanes: 170,
                // 320, 470, 620, then 470, 620, 170, 320.
                delay = 9.4 * static_cast<double>(r) + 1.56 * static_cast<double>(c);
                lane = static_cast<double>((c + 2 * r) % 4) * 150 + 170;
            } else {
                // Rows close up with later sectors, down to 2.6, and with power. In sector 10 at
                // power 0.5, row 1 column 1 waits (3.9 + 0.48) / 1.15, about 3.8.
                delay = (std::max(5.5 - 0.16 * static_cast<double>(wave), 2.6) *
                             static_cast<double>(r) +
                         0.48 * static_cast<double>(c)) /
                        (1 + 0.3 * power);
                lane = rosterLane(f, c, r);
            }
            std::optional<Elite> elite;
            Hull hull = pattern[(i + wave - 1) % patternLength];
            for (std::int64_t k = 0; k < eliteCount; ++k) {
                if (slots[k] == i) {
                    elite = kEliteOrder[wrapIndex<std::int64_t>(k + wave - 4, 3)];
                    hull = eliteHull(*elite);
                    break;
                }
            }
            // With a spacing of 4, ships 3, 7, 11 and so on carry guns.
            const bool gunner = i % spacing == spacing - 1;
            spawn(hull, lane, delay, f, elite, false, gunner);
        }

        // The trailing swarm flock.
        const std::int64_t count =
            std::min<std::int64_t>(2 * (wave - 1) + 4 + (name == "Salvage flotilla" ? 6 : 0) +
                                       truncateTo<std::int64_t>(8 * power * a),
                                   28);
        // Rounding up keeps g at 0 or 1: nine ships split into five and four.
        const std::int64_t half = (count + 1) / 2;
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t g = i / half;
            const std::int64_t j = i - g * half;
            // Columns sit 35 apart around 288 or 558, so the first flock's first ship flies at
            // 235.5. Files of four follow at 0.22, and the second flock comes 10 later.
            const double lane = (g == 0 ? 288.0 : 558.0) + (static_cast<double>(j % 4) - 1.5) * 35;
            spawn(g == 0 ? Hull::manta : Hull::beetle, lane,
                  10 * static_cast<double>(g) + 5 + 0.22 * static_cast<double>(j / 4), g,
                  std::nullopt, true, false);
        }

        char upper[64];
        std::size_t k = 0;
        // Raises ASCII letters and copies other bytes unchanged; the k + 1 test leaves room for
        // the terminator.
        for (; k < name.size() && k + 1 < sizeof upper; ++k) {
            const char ch = name[k];
            upper[k] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        }
        upper[k] = '\0';
        std::snprintf(text, sizeof text, "SECTOR %lld · %s INBOUND", static_cast<long long>(wave),
                      upper);
        setBanner(text, 2.5);
        cue("wave", {800, 250}, false);
    }

    // Counted from the list because spawn adds nothing once the field is full. Ids from
    // rosterStart up to, but not including, rosterEnd belong to this roster; escorts spawned later
    // fall outside.
    roster = static_cast<std::int64_t>(enemies.size());
    rosterEnd = nextID + 1;
    saveRevision += 1;
}

// Creates one ship, with a delay that keeps it queued off-screen. Callers choose the hull, lane
// and role; strength follows from the sector, power and entryDamageRate.
void Combat::spawn(Hull hull, double lane, double delay, std::int64_t formation,
                   std::optional<Elite> elite, bool swarm, bool gunner) {
    // A refused ship uses no id and no random draws, so reaching the cap also shifts the draws
    // that follow.
    if (enemies.size() >= kMaxEnemies) return;
    const std::int64_t wave = campaign.wave;
    const auto w = static_cast<double>(wave);
    const double m = power * (wave == 1 ? 0.25 : 1);

    double hp = 0;
    if (swarm) {
        hp = 0.35;
    } else if (!elite) {
        // A wraith in sector 6 at power 0.5 has 1.9 * (2 + 1) = 5.7 hit points. The last factor
        // stays 1 until the entry damage rate passes 40.
        hp = (1.8 * m + 1) *
             (hullBaseHP(hull) + static_cast<double>(std::min<std::int64_t>((wave - 1) / 5, 12))) *
             (0.35 * std::pow(std::max(entryDamageRate - 40, 0.0), 0.32) + 1);
    } else {
        // A sentinel in sector 4 at power 0.5 has 1.9 * (16 + 8) = 45.6 while the damage rate is
        // 12 or less.
        hp = (1.8 * m + 1) * (eliteBaseHP(*elite) + std::min(2 * w, 60.0)) *
             (0.065 * std::pow(std::max(entryDamageRate - 12, 0.0), 0.65) + 1);
        if (*elite == Elite::lancer) hp *= 1.6;
    }

    double speedBase = 0;
    if (swarm) {
        speedBase = std::min(2 * w, 55.0) + 170;
    } else if (elite) {
        speedBase = 145;
    } else {
        speedBase = std::min(3 * w + 105, 170.0) + speedAdjustment(hull);
    }
    const double speed = (1 + 0.28 * m) * speedBase;

    // Both numbers are drawn for swarm ships and unarmed ships too, which keeps the stream in
    // step. Swapping the two lines would change seeded runs.
    const double u1 = rng.unit();
    const double u2 = rng.unit();
    // Sectors 1 and 2 hold the first shot back for at least 4.5; later ones start between 0.8 and
    // 2.4, cut by up to a quarter as power grows.
    const double shotTime =
        wave <= 2 ? (2.6 - power) * u2 + 4.5 : (1.6 * u2 + 0.8) * (1 - 0.25 * power);
    const double evadeTime = 2 * u1 + 1;

    nextID += 1;
    double radius = 0;
    if (swarm) {
        radius = 0.48 * baseRadius(hull);
    } else {
        radius = (1 + 0.16 * m) * baseRadius(hull);
        if (elite) radius *= 1.6;
    }

    Enemy e;
    e.id = nextID;
    e.hull = hull;
    e.radius = radius;
    e.maxHP = hp;
    e.hp = hp;
    e.speed = speed;
    e.lane = lane;
    e.formation = formation;
    e.swarm = swarm;
    e.gunner = gunner;
    e.elite = elite;
    e.p = {1690, lane};
    // A negative age is the waiting time: updateEnemies adds dt and leaves the ship alone until it
    // reaches zero, when fly places it at originX.
    e.age = -delay;
    e.shotTime = shotTime;
    e.special = elite == Elite::lancer ? 0.5 : 2.5;
    e.overdrive = false;
    // Below zero means no charge is under way; eliteAttack sets 0 to begin one.
    e.chargeTime = -1;
    e.chargeY = 450;
    e.originX = 1690;
    e.offset = 0.9 * static_cast<double>(formation);
    e.velocityY = 0;
    e.chargeX = 0;
    e.running = false;
    // fly ignores evasion of 0.12 or less, so ordinary reapers and wraiths start to dodge above a
    // power of about 0.185, and those of an interceptor wing above 0.12.
    e.evasion = power * (encounter() == "Interceptor wing" ? 1 : 0.65);
    e.evade = 0;
    e.evadeTarget = 0;
    e.evadeTime = evadeTime;
    enemies.push_back(e);
}

}  // namespace skerryvale
