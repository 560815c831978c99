// The fire input, the volleys of every mount, and every round in flight.

#include <algorithm>
#include <cmath>

#include "engine/Combat.h"
#include "engine/Numerics.h"

namespace skerryvale {

namespace {

// The first fraction b in [0, 1] of the segment from..to at which it enters the circle, 0 when it
// starts inside; none when it misses or moves away from the centre.
std::optional<double> sweep(Point from, Point to, Point centre, double radius) {
    const Point d = to - from;
    const Point f = from - centre;
    const double c = f.x * f.x + f.y * f.y - radius * radius;
    if (c < 0) return 0.0;
    const double a = d.x * d.x + d.y * d.y;
    const double b = 2 * (f.x * d.x + f.y * d.y);
    if (a <= 0 || b >= 0) return std::nullopt;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    const double t = (-b - std::sqrt(disc)) / (2 * a);
    if (t < 0 || t > 1) return std::nullopt;
    return t;
}

// Squared distance from q to the segment a..b (distances are compared squared throughout).
double squaredDistanceToSegment(Point q, Point a, Point b) {
    const Point d = b - a;
    const double length2 = d.x * d.x + d.y * d.y;
    double t = 0;
    if (length2 > 0) t = std::clamp(((q.x - a.x) * d.x + (q.y - a.y) * d.y) / length2, 0.0, 1.0);
    return squaredDistance(q, a + d * t);
}

bool within(Point a, Point b, double range) {
    return squaredDistance(a, b) <= range * range;
}

bool targetable(const Enemy& e) {
    return e.hp > 0 && e.age >= (isBoss(e.hull) ? 2 : 0);
}

}  // namespace

void Combat::updateFire(const Control& input, double dt) {
    bool pulled = false;
    if (input.pressed) {
        fireBlocked = false;
        fireHeld = input.held;
        pulled = true;
    } else if (!input.held) {
        fireHeld = false;
        fireBlocked = false;
    } else {
        if (!fireHeld && !fireBlocked) pulled = true;
        fireHeld = true;
    }

    const BuildStats& stats = buildStats();
    const bool fullAuto = stats.fullAuto;
    const double scale = stats.scale;
    const double droneLevel = stats.droneLevel;
    for (std::size_t i = 0; i < mounts.size() && i < clocks.size(); ++i) {
        const Weapon w = mounts[i];
        FireClock& clock = clocks[i];
        const double cycle = stats.cycle[static_cast<std::size_t>(w)];
        const double spacing = std::clamp(0.25 * cycle, 0.06, 0.14);
        Point muzzle = player + Point{25 * scale, 0};
        if (i >= 1) {
            if (i - 1 >= drones.size()) continue;
            muzzle = drones[i - 1] + Point{14 * (1 + 0.02 * droneLevel), 0};
        }
        clock.cooldown = std::max(clock.cooldown - dt, 0.0);
        if (clock.remaining > 0) {
            clock.delay -= dt;
            if (clock.delay <= 0) {
                discharge(w, muzzle, static_cast<std::int64_t>(i));
                clock.remaining -= 1;
                clock.delay += spacing;
            }
        }
        if (!fireBlocked && respawn <= 0 && clock.remaining == 0 && clock.cooldown <= 0 &&
            (pulled || (input.held && fullAuto))) {
            discharge(w, muzzle, static_cast<std::int64_t>(i));
            clock.remaining = fullAuto ? 0 : stats.triggerLevel[static_cast<std::size_t>(w)];
            clock.delay = spacing;
            clock.cooldown =
                fullAuto ? std::max(0.25 * cycle, 0.065)
                         : std::max(cycle, spacing * static_cast<double>(clock.remaining + 1));
        }
    }
}

void Combat::discharge(Weapon weapon, Point muzzle, std::int64_t owner) {
    const BuildStats& stats = buildStats();
    const double v =
        stats.damage[static_cast<std::size_t>(weapon)] * (1 + 0.03 * static_cast<double>(reactor));
    const std::int64_t n = stats.rounds[static_cast<std::size_t>(weapon)];

    if (weapon == Weapon::lightning) {
        const std::int64_t level = stats.lightning;
        const std::int64_t reach = stats.reach;
        const std::int64_t chain = stats.chain;
        ArcEffect arc;
        arc.points.push(muzzle);
        arc.mount = owner;
        arc.level = level;
        // A volley never strikes one enemy twice; struck ids live in the arc's own small list.
        std::int64_t struck[ArcPath::kCapacity];
        std::size_t struckCount = 0;
        for (std::int64_t k = 0; k < n && arc.points.size() < ArcPath::kCapacity; ++k) {
            const std::int64_t range =
                k == 0 ? 600 + 20 * level + 30 * reach : 170 + 10 * level + 16 * chain + 12 * reach;
            const double limit = static_cast<double>(range) * static_cast<double>(range);
            const Point from = arc.points.back();
            std::size_t best = enemies.size();
            double bestDistance = 0;
            for (std::size_t j = 0; j < enemies.size(); ++j) {
                const Enemy& e = enemies[j];
                if (!targetable(e) || e.p.x < 0 || e.p.x >= 1560 || e.p.x <= muzzle.x) continue;
                if (std::find(struck, struck + struckCount, e.id) != struck + struckCount) continue;
                const double d = squaredDistance(e.p, from);
                if (d < limit && (best == enemies.size() || d < bestDistance)) {
                    best = j;
                    bestDistance = d;
                }
            }
            if (best == enemies.size()) break;
            struck[struckCount++] = enemies[best].id;
            arc.points.push(enemies[best].p);
            hit(best, v, std::nullopt, false);
        }
        if (arc.points.size() >= 2) {
            events.push_back(arc);
            cue("lightning", muzzle, false);
        }
        return;
    }

    const double rapid = stats.rapid;
    std::size_t live = liveRounds(false);
    for (std::int64_t j = 0; j < n; ++j) {
        if (shots.size() >= kMaxShots || live >= kMaxPlayerShots) continue;
        ++live;
        const double c = static_cast<double>(j) - static_cast<double>(n - 1) / 2;
        Shot s;
        s.damage = v;
        s.startX = muzzle.x;
        s.owner = owner;
        s.p = muzzle;
        switch (weapon) {
            case Weapon::cannon: {
                const double speed = 740 * (1 + 0.04 * rapid);
                const double a = 0.085 * c / (1 + 0.12 * stats.alignment);
                s.kind = Round::cannon;
                const double sine = std::sin(a);
                s.velocity = {speed * std::cos(a), speed * sine};
                s.driftY = speed * sine;
                s.life = 3.2;
                break;
            }
            case Weapon::laser:
                s.kind = Round::laser;
                s.velocity = {1150 * (1 + 0.04 * rapid), 35 * c};
                s.driftY = 35 * c;
                s.life = 3.2;
                break;
            case Weapon::missiles:
                s.kind = Round::missile;
                s.velocity = {310, 100 * c};
                s.driftY = 100 * c;
                s.life = 3.2;
                break;
            case Weapon::plasma:
                s.kind = Round::plasma;
                s.velocity = {170 + 6 * stats.velocity, 24 * c};
                s.driftY = 24 * c;
                s.life = 5.5;
                break;
            case Weapon::lightning:
                break;
        }
        nextID += 1;
        s.id = nextID;
        shots.push_back(s);
    }
    events.push_back(ShotEffect{muzzle, weapon});
    switch (weapon) {
        case Weapon::cannon:
            cue("pulse", muzzle, false);
            break;
        case Weapon::laser:
            cue("laser", muzzle, false);
            break;
        case Weapon::missiles:
            cue("missile", muzzle, false);
            break;
        case Weapon::plasma:
            cue("plasma", muzzle, false);
            break;
        case Weapon::lightning:
            break;
    }
}

// The figures of the build a round update reads, and the reach each kind of round has beyond a
// hull's radius (the laser's width, the plasma ball's and its proximity fuse's).
struct Combat::RoundFigures {
    double laser = 0;
    double plasma = 0;
    double area = 0;
    double guidance = 0;
    double blast = 0;
    double laserExtra = 0;
    double plasmaExtra = 0;
    double fuseExtra = 0;

    explicit RoundFigures(const BuildStats& stats)
        : laser(stats.laser),
          plasma(stats.plasma),
          area(stats.area),
          guidance(stats.guidance),
          blast(stats.blast),
          laserExtra(1.5 + 0.275 * laser),
          plasmaExtra(8 + 0.15 * plasma),
          fuseExtra(28 + 0.5 * plasma + 0.8 * area) {}
};

// The first hull a player round moving from..to in this sub-step strikes: the smallest time,
// the earlier hull in the list on equal times.
Combat::Strike Combat::firstStrike(const Shot& s, Point from, Point to, double dt,
                                   const RoundFigures& f) const {
    double extra = 0;
    if (s.kind == Round::laser) extra = f.laserExtra;
    if (s.kind == Round::plasma) extra = f.plasmaExtra;
    Strike first{kNoTarget, 0};
    // The widest circle a hull can be struck in beyond its radius (the plasma fuse's): only
    // hulls whose x lies within it of the path need the exact tests.
    const double reachExtra = s.kind == Round::plasma ? std::max(extra, f.fuseExtra) : extra;
    const double minX = std::min(from.x, to.x);
    const double maxX = std::max(from.x, to.x);
    const double minY = std::min(from.y, to.y);
    const double maxY = std::max(from.y, to.y);
    const double window = strikeRadius_ + reachExtra;
    auto it = std::lower_bound(strikeCandidates_.begin(), strikeCandidates_.end(), minX - window,
                               [](const StrikeCandidate& k, double x) { return k.x < x; });
    for (; it != strikeCandidates_.end() && it->x <= maxX + window; ++it) {
        // The candidate's copy of the position and radius first; the hull itself only for what
        // passes.
        const double reach = it->radius + reachExtra;
        if (it->x < minX - reach || it->x > maxX + reach || it->y < minY - reach ||
            it->y > maxY + reach) {
            continue;
        }
        if (s.kind == Round::plasma && it->x < from.x) continue;
        const std::size_t j = it->index;
        const Enemy& e = enemies[j];
        if (e.hp <= 0) continue;
        std::optional<double> time = sweep(from, to, e.p, e.radius + extra);
        if (s.kind == Round::plasma) {
            // Proximity fuse: armed after 0.22 s of flight and 28 units of travel.
            const double armed =
                std::max({0.0, (0.22 - s.age) / dt,
                          (s.startX + 28 - from.x) / std::max(to.x - from.x, 0.001)});
            const Point arming = from + (to - from) * armed;
            if (armed <= 1 && e.p.x >= arming.x) {
                const double fuseRadius = e.radius + 28 + 0.5 * f.plasma + 0.8 * f.area;
                if (const auto c = sweep(arming, to, e.p, fuseRadius)) {
                    const double fuse = armed + (1 - armed) * *c;
                    if (fuse < time.value_or(1.0)) time = fuse;
                }
            }
        }
        if (time && (first.target == kNoTarget || *time < first.time ||
                     (*time == first.time && j < first.target))) {
            first = Strike{j, *time};
        }
    }
    return first;
}

void Combat::steerMissile(Shot& s, double dt, double guidance) const {
    // The nearest living hull, the earlier one on equal distance: searched outwards from the
    // missile's x through the list sorted by x, stopping where x alone is too far.
    const Enemy* target = nullptr;
    std::size_t targetIndex = 0;
    double best = 0;
    const auto consider = [&](const StrikeCandidate& k) {
        const double d = squaredDistance({k.x, k.y}, s.p);
        if ((!target || d < best || (d == best && k.index < targetIndex)) &&
            enemies[k.index].hp > 0) {
            target = &enemies[k.index];
            targetIndex = k.index;
            best = d;
        }
    };
    const auto middle =
        std::lower_bound(homingCandidates_.begin(), homingCandidates_.end(), s.p.x,
                         [](const StrikeCandidate& k, double x) { return k.x < x; });
    for (auto it = middle; it != homingCandidates_.end(); ++it) {
        const double dx = it->x - s.p.x;
        if (target && dx * dx > best) break;
        consider(*it);
    }
    for (auto it = middle; it != homingCandidates_.begin();) {
        --it;
        const double dx = s.p.x - it->x;
        if (target && dx * dx > best) break;
        consider(*it);
    }
    if (!target) return;
    const double theta = std::atan2(target->p.y - s.p.y, target->p.x - s.p.x);
    const double u = 430 + 25 * guidance;
    const double k = 4.5 + 0.45 * guidance;
    const Point desired{u * std::cos(theta), u * std::sin(theta)};
    s.velocity = s.velocity + (desired - s.velocity) * std::min(dt * k, 1.0);
}

void Combat::strike(const Shot& s, std::size_t target, Point impact, const RoundFigures& f) {
    if (s.kind == Round::plasma) {
        const double m = 36 + 3 * f.plasma + 9 * f.area;
        for (std::size_t k = 0; k < enemies.size(); ++k) {
            const Enemy& e = enemies[k];
            if (targetable(e) && within(e.p, impact, e.radius + m)) {
                hit(k, s.damage, std::nullopt, false);
            }
        }
        events.push_back(NovaEffect{impact, m, true});
        cue("plasma-nova", impact, false);
        return;
    }
    hit(target, s.damage, impact, false);
    if (s.kind == Round::missile && f.blast >= 1) {
        const double m = 7 * f.blast + 24;
        for (std::size_t k = 0; k < enemies.size(); ++k) {
            const Enemy& e = enemies[k];
            if (k != target && targetable(e) && within(e.p, impact, e.radius + m)) {
                hit(k, s.damage * (0.35 + 0.025 * f.blast), std::nullopt, false);
            }
        }
        events.push_back(NovaEffect{impact, m, false});
        cue("nova", impact, false);
    }
}

void Combat::updateShots(double dt) {
    const RoundFigures f(buildStats());

    // Positions and ages of hulls do not change while rounds move; hit points do, and are read
    // live.
    strikeCandidates_.clear();
    homingCandidates_.clear();
    strikeRadius_ = 0;
    // The box around every strike candidate's centre.
    double boxMinX = 0;
    double boxMaxX = 0;
    double boxMinY = 0;
    double boxMaxY = 0;
    for (std::size_t j = 0; j < enemies.size(); ++j) {
        const Enemy& e = enemies[j];
        if (e.hp > 0 && e.age >= 0 && e.p.x > 0 && e.p.x < 1560) {
            homingCandidates_.push_back({e.p.x, e.p.y, e.radius, j});
        }
        if (!targetable(e) || e.p.x < 0 || e.p.x > 1565) continue;
        if (strikeCandidates_.empty()) {
            boxMinX = boxMaxX = e.p.x;
            boxMinY = boxMaxY = e.p.y;
        }
        boxMinX = std::min(boxMinX, e.p.x);
        boxMaxX = std::max(boxMaxX, e.p.x);
        boxMinY = std::min(boxMinY, e.p.y);
        boxMaxY = std::max(boxMaxY, e.p.y);
        strikeCandidates_.push_back({e.p.x, e.p.y, e.radius, j});
        strikeRadius_ = std::max(strikeRadius_, e.radius);
    }
    // A round whose path lies beyond the box by more than the widest hull's radius and the
    // widest reach of any round strikes nothing: every window firstStrike tests a hull in is
    // its radius plus one of these same reaches, so no larger, rounding included.
    const double widest = strikeRadius_ + std::max({0.0, f.laserExtra, f.plasmaExtra, f.fuseExtra});
    const auto outOfReach = [&](Point from, Point to) {
        return strikeCandidates_.empty() || std::max(from.x, to.x) + widest < boxMinX ||
               std::min(from.x, to.x) - widest > boxMaxX ||
               std::max(from.y, to.y) + widest < boxMinY ||
               std::min(from.y, to.y) - widest > boxMaxY;
    };
    const auto byX = [](const StrikeCandidate& a, const StrikeCandidate& b) {
        return a.x < b.x || (a.x == b.x && a.index < b.index);
    };
    // Ships enter from the right in list order and mostly keep it while they fly, so the lists
    // are usually in order already; the sort (whose order is unique) is then not needed.
    for (auto* list : {&strikeCandidates_, &homingCandidates_}) {
        if (!std::is_sorted(list->begin(), list->end(), byX)) {
            std::sort(list->begin(), list->end(), byX);
        }
    }

    // Worked on in place: nothing below adds rounds, so the reference stays valid.
    for (Shot& s : shots) {
        if (s.expired) continue;
        const double age = s.age + dt;

        // Steering.
        if (s.kind == Round::plasma) {
            s.velocity.y = s.driftY + 7 * std::sin(3 * age + static_cast<double>(s.id));
        } else if (s.kind == Round::missile) {
            steerMissile(s, dt, f.guidance);
        }

        // Move.
        const Point from = s.p;
        const Point to = from + s.velocity * dt;
        s.life -= dt;
        if (s.life <= 0) {
            s.p = to;
            s.age = age;
            s.expired = true;
            continue;
        }

        bool struck = false;
        if (s.kind == Round::hostile) {
            if (squaredDistanceToSegment(player, from, to) < 14 * 14) {
                takeDamage(truncateTo<std::int64_t>(std::ceil(s.damage)));
                s.p = to;
                s.expired = true;
                struck = true;
            }
        } else if (const Strike first = outOfReach(from, to) ? Strike{kNoTarget, 0}
                                                             : firstStrike(s, from, to, dt, f);
                   first.target != kNoTarget) {
            // (Tested with the age the round entered the sub-step with.)
            const Point impact = from + (to - from) * first.time;
            strike(s, first.target, impact, f);
            s.p = impact;
            s.expired = true;
            struck = true;
        }

        if (!struck) {
            s.p = to;
            if (to.x <= -80 || to.y <= -150 || to.x >= 1680 || to.y >= 950) s.expired = true;
        }
        s.age = age;
    }
    std::erase_if(shots, [](const Shot& s) { return s.expired; });
}

}  // namespace skerryvale
