// One simulation sub-step: clocks, the fighter and its drones, weapons, enemies, the ion lance,
// rounds, pickups, and the end of a sector with its bonus flocks.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Combat.h"
#include "engine/Numerics.h"
#include "engine/Playfield.h"

namespace skerryvale {

void Combat::step(double dt, const Control& input) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    buildStats();
    statsPinned_ = true;
    struct Unpin {
        bool& pinned;
        ~Unpin() { pinned = false; }
    } const unpin{statsPinned_};

    // Clocks.
    elapsed += dt;
    immunity = std::max(immunity - dt, 0.0);
    respawn = std::max(respawn - dt, 0.0);
    bannerTime = std::max(bannerTime - dt, 0.0);
    comboTime -= dt;
    if (comboTime <= 0) combo = 0;

    // The fighter steers to the pointer (at most 950 × 470 points a second, by the engine level)
    // or by the axis, and stays in its flight box.
    const double sf = buildStats().speedFactor;
    const double oldY = player.y;
    if (respawn <= 0) {
        if (input.target) {
            const double limitX = 950 * sf * dt;
            const double limitY = 470 * sf * dt;
            const Point goal = *input.target;
            // A pointer goal that is not a number leaves the fighter where it is.
            const double moveX =
                std::isfinite(goal.x) ? std::clamp(goal.x - player.x, -limitX, limitX) : 0;
            const double moveY =
                std::isfinite(goal.y) ? std::clamp(goal.y - player.y, -limitY, limitY) : 0;
            player += Point{moveX, moveY};
        } else {
            const double ax = std::isfinite(input.axis.x) ? std::clamp(input.axis.x, -1.0, 1.0) : 0;
            const double ay = std::isfinite(input.axis.y) ? std::clamp(input.axis.y, -1.0, 1.0) : 0;
            player += Point{ax * 740 * sf * dt, ay * 360 * sf * dt};
        }
        player = {std::clamp(player.x, kFlightBox.minX, kFlightBox.maxX),
                  std::clamp(player.y, kFlightBox.minY, kFlightBox.maxY)};
    }
    playerVelocityY = (player.y - oldY) / dt;

    // Drones follow their slots.
    const double follow = 1 - std::exp(-11 * dt);
    for (std::size_t i = 0; i < drones.size(); ++i) {
        const Point slot = droneSlot(i, player);
        Point d = drones[i] + (slot - drones[i]) * follow;
        d = {std::clamp(d.x, slot.x - 30, slot.x + 30), std::clamp(d.y, slot.y - 24, slot.y + 24)};
        drones[i] = {std::clamp(d.x, 22.0, 1578.0), std::clamp(d.y, 28.0, 755.0)};
    }

    // Weapons, enemies, the lance, contacts, rounds.
    updateFire(input, dt);
    stepContacts.clear();
    updateEnemies(dt);
    updateLance(dt, playerVelocityY);
    contacts.swap(stepContacts);
    updateShots(dt);

    // The dead leave.
    std::erase_if(enemies, [](const Enemy& e) { return e.hp <= 0; });

    // Shield pickups drift left and are collected within 35 points.
    for (Pickup& pickup : pickups) {
        pickup.age += dt;
        pickup.p.x -= 85 * dt;
        pickup.p.y += 12 * std::sin(2 * pickup.age) * dt;
        if (respawn <= 0 && squaredDistance(pickup.p, player) < 35 * 35) {
            shields = std::min<std::int64_t>(shields + 1, kMaxShields);
            events.push_back(CollectEffect{player});
            pickup.age = 99;
            char text[64];
            std::snprintf(text, sizeof text, "SHIELD RESTORED · %lld CHARGES",
                          static_cast<long long>(shields));
            setBanner(text, 2.5);
            cue("pickup", player, false);
        }
    }
    std::erase_if(pickups, [](const Pickup& p) { return !(p.age < 20) || p.p.x < -35; });

    // A fighter destroyed in this sub-step ends it here.
    if (phase != Phase::flight) return;

    // Sector cleared: shields restored once, then the next sector after 1.1 s.
    const std::int64_t wave = campaign.wave;
    if (enemies.empty()) {
        if (clearTime == 0) {
            const std::int64_t armor = campaign.build.armor();
            if (!practice && shields < armor) {
                shields = armor;
                if (bannerTime <= 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "SECTOR %lld CLEAR · SHIELDS RESTORED TO %lld",
                                  static_cast<long long>(wave), static_cast<long long>(shields));
                    setBanner(text, 1.1);
                }
            }
            events.push_back(WarpEffect{});
            cue("sector-clear", player, false);
            if ((wave + 1) % 3 == 0 || bossRush) cue("boss-incoming", {1440, 450}, false);
        }
        clearTime += dt;
        if (clearTime > 1.1) {
            // The stored form holds sectors up to 9999; a run never goes past it.
            campaign.wave = std::min<std::int64_t>(wave + 1, Campaign::kMaxSector);
            if (bossRush) campaign.credits = std::min(campaign.credits + 1, Campaign::kMaxCredits);
            campaign.entryBuild = campaign.build;
            campaign.bossWear = 0;
            beginSector();
        }
        return;
    }

    // Sector 1 has no hurry and no bonus flocks.
    if (wave == 1) return;

    // Hurry the queue while the screen is nearly empty.
    flockTime -= dt;
    std::int64_t onScreen = 0;
    for (const Enemy& e : enemies) {
        if (e.age >= 0 && e.p.x < kFieldWidth) ++onScreen;
    }
    const bool bossPresent = boss() != nullptr;
    if (onScreen < 3 && !bossPresent) {
        for (Enemy& e : enemies) {
            if (e.age < 0) e.age = std::min(e.age + 2 * dt, 0.0);
        }
    }

    // A bonus flock when its clock runs out.
    if (flockTime <= 0 && (bonusFlocks > 0 || bossPresent) && onScreen <= 19 &&
        enemies.size() < 60) {
        const double u = rng.unit();
        const double base = 190 + 410 * u;
        const std::int64_t count = truncateTo<std::int64_t>(6 * power) + 6;
        const std::int64_t formation = wave + bonusFlocks;
        for (std::int64_t k = 0; k < count; ++k) {
            const double lane =
                std::clamp(base + (static_cast<double>(k % 4) - 1.5) * 32, 110.0, 650.0);
            spawn(k % 3 == 0 ? Hull::beetle : Hull::manta, lane, 0.22 * static_cast<double>(k / 4),
                  formation, std::nullopt, true, false);
        }
        bonusFlocks = std::max<std::int64_t>(bonusFlocks - 1, 0);
        flockTime = (bossPresent ? 10.0 : 8.0) / (1 + 0.3 * power);
    }
}

std::vector<RamWarning> Combat::ramWarnings() const {
    std::vector<RamWarning> warnings;
    ramWarnings(warnings);
    return warnings;
}

void Combat::ramWarnings(std::vector<RamWarning>& warnings) const {
    warnings.clear();
    if (phase != Phase::flight && phase != Phase::paused) return;
    for (const Enemy& e : enemies) {
        if (e.hp <= 0 || e.age < (isBoss(e.hull) ? 2 : 0)) continue;
        const double d = distance(e.p, player) - e.radius - 8;
        if (d > 220) continue;
        const std::int64_t c = std::max<std::int64_t>(truncateTo<std::int64_t>(std::ceil(e.hp)), 1);
        const std::int64_t s = shields;
        RamWarning w;
        w.id = e.id;
        w.p = e.p;
        w.radius = e.radius;
        w.cost = std::min(c, s);
        w.lethal = c >= s;
        w.tier = w.lethal ? "lethal" : (s < 2 * w.cost ? "costly" : "safe");
        w.proximity = std::min(std::max(1 - d / 220, 0.0), 1.0);
        // Insertion keeps the order stable without a temporary buffer: higher proximity first,
        // the lower id first on equal proximity.
        auto at = warnings.end();
        while (at != warnings.begin()) {
            const RamWarning& before = *(at - 1);
            if (before.proximity > w.proximity ||
                (before.proximity == w.proximity && before.id <= w.id)) {
                break;
            }
            --at;
        }
        warnings.insert(at, w);
    }
    if (warnings.size() > 6) warnings.resize(6);
}

}  // namespace skerryvale
