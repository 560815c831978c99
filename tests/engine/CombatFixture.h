#pragma once

// A small fixture for the rules of a run: a Combat flying a chosen sector with a chosen build,
// its field emptied so that each test places exactly the ships and rounds it is about.

#include <initializer_list>
#include <utility>

#include "engine/Combat.h"

namespace skerryvale::testing {

inline Loadout build(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout loadout;
    for (const auto& [key, level] : levels) loadout.levels[key] = level;
    return loadout;
}

// 9 March 2026, 00:00 UTC.
inline constexpr Date kToday{1773014400.0};

struct Flight {
    FixedClock clock{kToday};
    Combat combat{Campaign{}, clock};

    // A campaign flight in `wave` with `loadout`, nothing on the field, no immunity.
    Combat& fly(std::int64_t wave, const Loadout& loadout = {}, std::uint32_t seed = 1) {
        Campaign c;
        c.seed = seed;
        c.wave = wave;
        c.build = loadout;
        c.entryBuild = loadout;
        combat.start(c, false);
        clearField();
        return combat;
    }

    void clearField() {
        combat.enemies.clear();
        combat.shots.clear();
        combat.pickups.clear();
        combat.events.clear();
        combat.soundCues.clear();
        combat.lance.reset();
        combat.banner.clear();
        combat.bannerTime = 0;
        combat.immunity = 0;
    }

    // A ship standing still at p (no weave amplitude beyond the rules' own), already on the field.
    Enemy& add(Hull hull, Point p, double hp, double radius = 22) {
        Enemy e;
        e.id = ++combat.nextID;
        e.hull = hull;
        e.radius = radius;
        e.maxHP = hp;
        e.hp = hp;
        e.speed = 0;
        e.lane = p.y;
        e.p = p;
        e.originX = p.x;
        e.age = 5;
        e.shotTime = 99;
        e.special = 99;
        combat.enemies.push_back(e);
        return combat.enemies.back();
    }

    // A round already in flight: `kind` at p moving at `velocity`.
    Shot& shoot(Round kind, Point p, Point velocity, double damage = 0, double life = 3) {
        Shot s;
        s.kind = kind;
        s.damage = damage;
        s.p = p;
        s.velocity = velocity;
        s.life = life;
        combat.shots.push_back(s);
        return combat.shots.back();
    }

    bool cued(std::string_view name) const {
        for (const SoundCue& c : combat.soundCues) {
            if (c.name == name) return true;
        }
        return false;
    }

    template <class T>
    std::size_t count() const {
        std::size_t n = 0;
        for (const Effect& e : combat.events) n += std::holds_alternative<T>(e) ? 1 : 0;
        return n;
    }
};

}  // namespace skerryvale::testing
