// How hostile ships fly and attack: weaving lanes, evasion, gunners, the three elites, the three
// dreadnoughts, the ion lance, and contact with the fighter.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/Combat.h"
#include "engine/Numerics.h"

namespace skerryvale {

namespace {
// Advances the hostile side by one time step. updateEnemies ages living ships and sends bosses to
// updateBoss, elites through fly and eliteAttack, and the rest through fly and a gunner shot from
// aimed, then tests contact with the fighter and exits on the left. updateLance moves the reaver's
// beam separately, and while a beam exists it dictates that boss's position and holds back its
// volleys. Ships and the beam share the contacts and stepContacts sets, so an id already in
// contacts does no further harm. Random draws come from the run's rng, which makes their order
// part of a seeded run.
const char* bossName(Hull hull) {
    switch (hull) {
        case Hull::crown:
            return "SKERRY CROWN";
        case Hull::reaver:
            return "STORM REAVER";
        case Hull::seraph:
            return "IRON SERAPH";
        default:
            return "";
    }
}
}  // namespace

void Combat::updateEnemies(double dt) {
    const auto wave = static_cast<double>(campaign.wave);
    const double q = campaign.wave == 1 ? power * 0.25 : power;
    // Enemies appended during the pass (escorts, broods) are visited in the same pass.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // Dead ships are passed over rather than erased here, so indices stay valid for the rest
        // of the pass.
        if (enemies[i].hp <= 0) continue;
        // A ship still queued off-screen only ages.
        enemies[i].age += dt;
        if (enemies[i].age < 0) continue;
        // Dreadnoughts and elites may append ships (escorts, broods) while they act, which can
        // move the list, so they act on a copy. Any other ship only reads the field and adds
        // rounds, and acts in place.
        if (isBoss(enemies[i].hull) || enemies[i].elite) {
            Enemy e = enemies[i];
            e.shotTime -= dt;
            if (isBoss(e.hull)) {
                updateBoss(e, dt);
            } else {
                fly(e, dt);
                eliteAttack(e, dt);
            }
            // Must come before the contact test, which reads the list entry, as ram does;
            // otherwise this step's movement would be lost.
            enemies[i] = e;
        } else {
            Enemy& e = enemies[i];
            e.shotTime -= dt;
            fly(e, dt);
            // shotTime keeps falling outside the firing window, so a gunner whose timer has run
            // out fires as soon as it comes left of 1480, provided it is still more than 220 ahead
            // of the player.
            if (e.gunner && !e.swarm && e.p.x < 1480 && e.p.x > player.x + 220 && e.shotTime <= 0) {
                std::int64_t count = 1;
                if (campaign.wave >= 5) {
                    if (e.hull == Hull::bulwark || e.hull == Hull::carrier ||
                        e.hull == Hull::wraith) {
                        count = 3;
                    } else if (e.hull == Hull::reaper) {
                        count = 2;
                    }
                }
                aimed(e, count, e.hull == Hull::wraith ? 0.26 : 0.21,
                      (1 + 0.12 * q) * std::min(8 * wave + 110, 215.0));
                // In sector 5 with q = 0.5 the wait is 6 / 1.075, about 5.6, plus up to 2.
                e.shotTime = std::max(7 - 0.2 * wave, 3.2) / (1 + 0.15 * q) + 2 * rng.unit();
            }
        }

        // Looked up afresh by index, since a boss or an elite may have appended ships and moved
        // the list's storage.
        const Enemy& stored = enemies[i];
        // A boss cannot be rammed during its two-second entry.
        if (immunity <= 0 && respawn <= 0 && (!isBoss(stored.hull) || stored.age >= 2)) {
            const double reach = stored.radius + 8;
            if (squaredDistance(player, stored.p) < reach * reach) {
                // The id is noted on each overlapping step, also when no ram follows, while ram
                // runs only for an id missing from contacts and during flight.
                stepContacts.insert(stored.id);
                if (!contacts.contains(stored.id) && phase == Phase::flight) ram(i);
            }
        }
        // Ships that leave on the left are marked dead with -999 and counted in escaped, so this
        // exit does not go through hit.
        if (!isBoss(enemies[i].hull) && enemies[i].p.x < -70) {
            enemies[i].hp = -999;
            escaped += 1;
        }
    }
}

// Computes position from age rather than adding up steps: x from originX and speed, y from the
// lane plus weave, drift and evasion. Charges and evasion are the parts that carry state between
// steps.
void Combat::fly(Enemy& e, double dt) {
    const std::int64_t wave = campaign.wave;
    const double previousY = e.p.y;

    // Horizontal motion.
    double x = 0;
    bool running = e.running;
    if (running) {
        // During a run the charge clock advances here; during the wind-up it advances in
        // eliteAttack, so time is not counted twice.
        e.chargeTime += dt;
        const double tau = e.chargeTime - 1.2;
        const double top = 470 + 210 * power;
        // Distance covered by a speed that starts at e.speed and eases towards top. At tau = 0 it
        // gives chargeX, so the run begins where the wind-up ended. Power 0.5 makes top 575.
        x = e.chargeX - e.speed * tau - (top - e.speed) * (tau - (1 - std::exp(-7 * tau)) / 7);
        if (x < -60) {
            e.chargeTime = -1;
            e.special = 4.5;
            // Solves originX - age * speed = 1690 for the current age, so the ordinary formula
            // brings the ship in again from the right edge without resetting its age.
            e.originX = e.speed * e.age + 1690;
            x = 1690;
            e.lane = e.chargeY;
            e.running = false;
            running = false;
        }
    } else {
        x = e.originX - e.age * e.speed;
    }
    if (e.elite && e.chargeTime < 0) {
        // (Every spawned elite moves; a record without speed simply does not sway.)
        const double h = e.speed > 0 ? e.age - (e.originX - 1120) / e.speed : 0.0;
        // h is the time since the ship reached 1120, about 3.9 after arrival at speed 145.
        // Starting the sine there at zero lets the sway begin without a jump.
        x = std::max(x, 1120.0) + 40 * std::sin(0.7 * std::max(h, 0.0));
    }

    // Vertical motion.
    const auto commonAmplitude = [&] {
        if (wave < 3) return 18.0;
        if (e.hull == Hull::wraith) return 100.0;
        return e.formation % 2 != 0 ? 65.0 : 30.0;
    };
    double f = 0;
    double amplitude = 0;
    if (e.swarm) {
        f = 1.9;
        amplitude = wave < 3 ? 35 : 65;
    } else if (e.elite) {
        f = 0.85;
        amplitude = commonAmplitude();
    } else {
        // Formations 0, 1 and 2 weave at 1.25, 1.47 and 1.69. The wrap is needed because boss
        // escorts pass a sector number as their formation.
        f = e.hull == Hull::wraith
                ? 2.2
                : 1.25 + 0.22 * static_cast<double>(wrapIndex<std::int64_t>(e.formation, 3));
        amplitude = commonAmplitude();
        if ((e.hull == Hull::reaper || e.hull == Hull::wraith) && e.evasion > 0.12) {
            // Evasion: sidestep a player round closing in along the ship's height.
            e.evadeTime = std::max(e.evadeTime - dt, 0.0);
            // The exact comparison works because the line above clamps the timer to zero.
            if (e.evadeTime == 0) {
                const Shot* threat = nullptr;
                for (const Shot& s : shots) {
                    // Takes the first matching round in list order, not the nearest: flying right,
                    // less than 300 behind x and within 45 of the ship's height.
                    if (s.kind != Round::hostile && s.velocity.x > 0 && s.p.x < x &&
                        x - s.p.x < 300 && std::abs(s.p.y - e.p.y) < 45) {
                        threat = &s;
                        break;
                    }
                }
                if (threat) {
                    double direction = 0;
                    // Near the upper or lower edge the ship dodges towards the middle. A random
                    // number is drawn for the direction only between 380 and 580, so position
                    // affects how many draws are used.
                    if (e.p.y < 380) {
                        direction = 1;
                    } else if (e.p.y > 580) {
                        direction = -1;
                    } else {
                        direction = rng.unit() > 0.5 ? 1 : -1;
                    }
                    // Evasion of 0.65 gives a sidestep of 80.75, and the next look for a threat
                    // comes 2.2 to 3.2 later.
                    e.evadeTarget = (55 * e.evasion + 45) * direction;
                    e.evadeTime = rng.unit() + 2.2;
                } else {
                    // The timer stays at zero, so the search repeats on the next step while the
                    // ship drifts back to its lane.
                    e.evadeTarget = 0;
                }
            }
            const double ease = evadeEase_(-3.6 * dt, [](double v) { return std::exp(v); });
            // Closes a share of the remaining gap. Because the exponent contains dt, the pace does
            // not depend on the step length: at dt = 1/60 the share is about 6 percent.
            e.evade += (1 - ease) * (e.evadeTarget - e.evade);
        }
    }

    const auto sine = [](double v) { return std::sin(v); };
    const double weave = weaveSine_(f * e.age + e.offset, sine);
    const double drift = driftSine_(0.55 * e.age, sine);
    double y = e.evade + e.lane + amplitude * weave * (1 + 0.35 * e.evasion) +
               drift * (e.formation == 2 ? 55 : 25);
    y = e.elite ? std::clamp(y, 150.0, 640.0) : std::clamp(y, 70.0, 795.0);

    if (e.chargeTime >= 0) {
        if (running) {
            y = e.chargeY;
        } else {
            // During the wind-up the ship slides to the marked height at no more than 300 per unit
            // of time, then holds it for the run.
            const double limit = 300 * dt;
            y = previousY + std::clamp(e.chargeY - previousY, -limit, limit);
        }
    }
    e.p = {x, y};
    // Taken from the actual change in height, after clamping, so dt must be above zero.
    e.velocityY = (y - previousY) / dt;
}

// Runs a charge as two stages: a wind-up of 1.2 here, then a run that fly carries out and ends.
// Volleys and the warden's escorts wait while either is in progress.
void Combat::eliteAttack(Enemy& e, double dt) {
    if (e.running) return;
    if (e.chargeTime >= 0) {
        e.chargeTime += dt;
        if (e.chargeTime >= 1.2) {
            e.running = true;
            e.chargeTime = 1.2;
            // Fixes the starting point of the run, from which fly computes x.
            e.chargeX = e.p.x;
            e.chargeY = e.p.y;
        }
        return;
    }
    // special counts down only inside this band, whereas shotTime is lowered in updateEnemies
    // wherever the ship is.
    if (e.p.x < 150 || e.p.x > 1550) return;
    e.special -= dt;
    const Elite kind = *e.elite;
    if (kind == Elite::lancer && e.special <= 0) {
        e.chargeTime = 0;
        e.chargeX = e.p.x;
        // The height is taken once, at the start of the wind-up, so a player who moves away
        // afterwards is not followed.
        e.chargeY = std::clamp(player.y, 120.0, 640.0);
        e.shotTime = 2;
        setBanner("VOID LANCER · EVADE THE MARKED CHARGE", 1.7);
        events.push_back(WarningEffect{});
        cue("ram-charge", e.p, false);
        return;
    }
    if (e.shotTime <= 0) {
        switch (kind) {
            case Elite::sentinel:
                aimed(e, 5, 0.23, 165);
                break;
            case Elite::lancer:
                aimed(e, 3, 0.15, 235);
                break;
            case Elite::warden:
                aimed(e, 3, 0.30, 145);
                break;
        }
        e.shotTime = 2.7 + 0.6 * rng.unit();
    }
    if (kind == Elite::warden && e.special <= 0) {
        for (int k = 0; k < 2; ++k) {
            // These ships are appended to enemies, which is why the warden acts on a copy. If the
            // field is full none appear, yet the timer still restarts.
            spawn(Hull::wraith, std::clamp(e.p.y + (k == 0 ? -65.0 : 65.0), 90.0, 780.0), 0,
                  campaign.wave, std::nullopt, true, false);
        }
        e.special = 6;
    }
}

// The order matters: movement first, then the entry cut-off, the overdrive change, the special and
// last the volley. The overdrive step returns early, so no attack follows in the same step.
void Combat::updateBoss(Enemy& e, double dt) {
    double target = 0;
    // In the last 1.6 before its lance the reaver steers to where the player will be 0.8 later,
    // which lines the beam up before it appears.
    if (e.hull == Hull::reaver && e.special < 1.6 && !lance) {
        target = std::clamp(player.y + 0.8 * playerVelocityY, 110.0, 640.0);
    } else {
        const double k = e.hull == Hull::reaver ? 0.48 : (e.hull == Hull::seraph ? 0.38 : 0.33);
        target = 400 + 215 * std::sin(k * e.age) + 25 * std::sin(0.91 * e.age);
    }
    if (e.age < 2) {
        // Slides from 1780 to 1340 in two units of time, ending at the centre of the later sway.
        e.p.x = 1780 - 220 * e.age;
    } else {
        e.p.x = 1340 + (e.hull == Hull::seraph ? 42 : 22) * std::sin(0.85 * e.age);
    }
    e.p.y += (1 - std::exp(-3 * dt)) * (target - e.p.y);
    if (e.age < 2) return;

    // The beam starts 45 to the left of the boss, so adding 45 puts the boss back at its end.
    // updateLance moves the beam, and the boss follows.
    if (e.hull == Hull::reaver && lance) e.p = {lance->x + 45, lance->y};

    // The flag makes this happen once per boss, on the first step after entry with less than half
    // of maxHP left; a boss that arrives scarred below half changes at age 2.
    if (!e.overdrive && e.hp < e.maxHP / 2) {
        e.overdrive = true;
        clearHostiles();
        lance.reset();
        e.shotTime = 1.6;
        // Raises a nearly finished countdown to 3.5 but does not shorten a longer one.
        e.special = std::max(e.special, 3.5);
        char text[64];
        std::snprintf(text, sizeof text, "%s · OVERDRIVE", bossName(e.hull));
        setBanner(text, 2);
        events.push_back(WarningEffect{});
        cue("boss", e.p, false);
        return;
    }

    e.special -= dt;
    if (e.special <= 0) {
        if (e.hull == Hull::reaver) {
            clearHostiles();
            nextID += 1;
            lance = Lance{nextID, e.p.x - 45, e.p.y, 0, false};
            events.push_back(WarningEffect{});
            cue("beam-charge", {e.p.x - 45, e.p.y}, false);
            setBanner("ION LANCE · TRACKING YOUR COURSE", 1.5);
            // Longer than the beam's life of 2.05, which leaves a pause of about one unit between
            // the beam and the next volley.
            e.shotTime = 3.1;
            e.special = 6.5;
        } else {
            const Hull escort = e.hull == Hull::crown ? Hull::reaper : Hull::wraith;
            for (int k = 0; k < 2; ++k) {
                // The escorts take lanes 240 and 530, the second 0.4 later, and carry no guns.
                spawn(escort, 240 + 290 * k, 0.4 * k, campaign.wave + k, std::nullopt, false,
                      false);
            }
            e.special = 10;
        }
    }

    if (e.shotTime <= 0 && !lance) {
        switch (e.hull) {
            case Hull::reaver:
                aimed(e, 3, 0.26, 210);
                break;
            case Hull::crown:
                // In sector 3 the crown's rounds are slower, 155 against 180 before aimed applies
                // its power factor.
                aimed(e, e.overdrive ? 5 : 3, 0.23, campaign.wave == 3 ? 155 : 180);
                break;
            case Hull::seraph: {
                aimed(e, e.overdrive ? 3 : 1, 0.18, 195);
                // Slots around the centre are left out for the aimed rounds fired just before: 7
                // slots less 1, or 9 less 3 in overdrive, so both fans hold 6 rounds.
                const int n = e.overdrive ? 9 : 7;
                const int centre = (n - 1) / 2;
                const double damage = std::floor(2 * power) + 2;
                const Point origin{e.p.x - 35, e.p.y};
                std::size_t live = liveRounds(true);
                for (int j = 0; j < n; ++j) {
                    const int J = j - centre;
                    if (J == 0 || (e.overdrive && (J == 1 || J == -1))) continue;
                    // Drawn before the limit test, so a full field does not change how many random
                    // numbers a volley uses.
                    const double u = rng.unit();
                    // Pi points left, towards the player's side. offset grows by 1 per volley,
                    // which tilts the whole fan by up to 0.25 either way.
                    const double theta =
                        std::numbers::pi + 0.21 * J + 0.25 * std::sin(0.9 * e.offset);
                    const double speed = 155 + 20 * u;
                    if (shots.size() >= kMaxShots || live >= kMaxHostileShots) continue;
                    ++live;
                    nextID += 1;
                    Shot s;
                    s.id = nextID;
                    s.kind = Round::hostile;
                    s.damage = damage;
                    s.startX = origin.x;
                    s.owner = 0;
                    const double sine = std::sin(theta);
                    s.driftY = speed * sine;
                    s.life = 7;
                    s.p = origin;
                    s.velocity = {speed * std::cos(theta), speed * sine};
                    shots.push_back(s);
                }
                break;
            }
            default:
                break;
        }
        e.offset += 1;
        // The crown and the reaver volley faster in overdrive; the seraph never does.
        const double b =
            (e.overdrive && (e.hull == Hull::crown || e.hull == Hull::reaver)) ? 2.0 : 2.5;
        // At power 0.5 and the slower base, the wait is between 2.17 and 2.65.
        e.shotTime = (b + 0.55 * rng.unit()) / (1 + 0.3 * power);
    }
}

// Fires a fan centred on the player's present position. Nothing is fired unless the shooter is at
// least 180 to the right of the player, so ships that are close or already past hold fire.
void Combat::aimed(const Enemy& e, std::int64_t count, double spread, double speed) {
    if (player.x + 180 > e.p.x || count <= 0) return;
    const double base = std::atan2(player.y - e.p.y, player.x - e.p.x);
    // Power up to 0.2 adds nothing; 0.7 makes rounds 1.35 times as fast.
    const double v = speed * (1 + 0.7 * std::max(power - 0.2, 0.0));
    const Point origin{e.p.x - 22, e.p.y};
    double damage = 0;
    // At power 0.5 a boss round does 4 damage, and elite and ordinary rounds 2.
    if (isBoss(e.hull)) {
        damage = std::floor(power * 4) + 2;
    } else if (e.elite) {
        damage = std::floor(power * 3) + 1;
    } else {
        damage = std::floor(power * 2) + 1;
    }
    // Counted once and then kept up to date in the loop, so the list is not scanned again for each
    // round.
    std::size_t live = liveRounds(true);
    for (std::int64_t i = 0; i < count; ++i) {
        // Three rounds at a spread of 0.26 leave at -0.26, 0 and +0.26 from the aim; two rounds
        // straddle it at half the spread.
        const double theta =
            base + spread * (static_cast<double>(i) - static_cast<double>(count - 1) / 2);
        if (shots.size() >= kMaxShots || live >= kMaxHostileShots) continue;
        ++live;
        nextID += 1;
        Shot s;
        s.id = nextID;
        s.kind = Round::hostile;
        s.damage = damage;
        s.startX = origin.x;
        s.owner = 0;
        const double sine = std::sin(theta);
        s.driftY = v * sine;
        s.life = 7;
        s.p = origin;
        s.velocity = {v * std::cos(theta), v * sine};
        shots.push_back(s);
    }
}

// The beam's age drives its stages: it follows the player until 0.8, stays locked until 1.45,
// burns until 2.05 and is then removed. The work is done on a copy that is stored back at the end.
void Combat::updateLance(double dt, double velocityY) {
    if (!lance) return;
    Lance beam = *lance;
    const double a = beam.age;
    const double next = a + dt;
    if (a < 0.8) {
        // Leads the player by up to 0.7, less once under 0.7 remains before firing. The limit of
        // 680 per unit of time lets a sharp change of course outrun the beam.
        const double target =
            std::clamp(player.y + velocityY * std::min(1.45 - a, 0.7), 110.0, 660.0);
        const double limit = 680 * dt;
        beam.y += std::clamp(target - beam.y, -limit, limit);
        // The banner lasts for just the time left until the beam fires.
        if (next >= 0.8) setBanner("ION LANCE LOCKED · BREAK COURSE", 1.45 - next);
    }
    for (Enemy& e : enemies) {
        if (e.hull == Hull::reaver && e.hp > 0) {
            e.p.y = beam.y;
            break;
        }
    }
    // True only for the step that crosses 1.45, so the sound plays once per beam.
    if (a < 1.45 && 1.45 <= next) cue("beam-fire", {beam.x, beam.y}, true);
    if (next >= 1.45 && next < 2.05) {
        // Hits a player within 28 of the beam's height and to the left of its origin.
        if (std::abs(player.y - beam.y) < 28 && player.x < beam.x && immunity <= 0 &&
            respawn <= 0) {
            stepContacts.insert(beam.id);
            if (!contacts.contains(beam.id)) {
                // Power 0.5 costs 5 + 4 = 9. The contacts test keeps a player who stays in the
                // beam from paying again while its id is listed there.
                takeDamage(truncateTo<std::int64_t>(10 * power) + 4);
            }
        }
    }
    if (next >= 2.05) {
        lance.reset();
    } else {
        beam.age = next;
        lance = beam;
    }
}

// Trades shields for the enemy's hit points, rounded up: 2.3 hit points cost 3, so 5 shields leave
// 2. The cost is at least 1. Hit points and shields are read first, because the calls below can
// change them.
void Combat::ram(std::size_t index) {
    const double hp = enemies[index].hp;
    const double up = std::ceil(hp);
    const std::int64_t cost = std::max<std::int64_t>(truncateTo<std::int64_t>(up), 1);
    const std::int64_t s = shields;
    ramImpact = RamImpact{player, elapsed, std::min(cost, s), cost < s};
    shields = std::max<std::int64_t>(std::max<std::int64_t>(s, 1) - cost, 0);
    combo = 0;
    events.push_back(ShieldEffect{player});
    cue("shield", player, false);
    // The enemy takes as much damage as the player had shields, at least 1, so a ship stronger
    // than the shields survives the collision.
    hit(index, static_cast<double>(std::max<std::int64_t>(s, 1)), std::nullopt, true);
    // A cost equal to the shields also destroys the fighter; it survives with at least one shield
    // left.
    if (cost >= s) {
        destroy();
    } else {
        char text[96];
        std::snprintf(text, sizeof text, "RAM IMPACT · %lld SHIELD%s SPENT",
                      static_cast<long long>(cost), up >= 2 ? "S" : "");
        setBanner(text, 1.4);
    }
}

}  // namespace skerryvale
