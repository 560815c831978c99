/*
 * Folds a Combat state into one 64-bit number, so that two states can be compared by their
 * digests. A single Hasher is passed through the whole walk, and its running hash carries
 * everything fed so far. Its member overloads reduce simple values to bytes, while the free add
 * functions spell out the fields of the engine's structs. No field names are hashed, so the order
 * of the calls is part of the result: moving, adding or dropping one changes the digests.
 */
#include "engine/StateDigest.h"

#include <bit>
#include <string_view>
#include <type_traits>

#include "engine/Combat.h"

namespace skerryvale {

namespace {

class Hasher {
public:
    // FNV-1a: each byte is XORed in before the multiplication, which makes the result depend on
    // byte order. The unsigned product wraps modulo 2^64 by definition.
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    // The other scalar overloads end here, so each number takes eight bytes whatever its own
    // width. The bytes are read as they lie in memory, so the digest follows the machine's byte
    // order.
    void add(std::uint64_t v) { bytes(&v, sizeof v); }
    void add(std::int64_t v) { add(static_cast<std::uint64_t>(v)); }
    void add(std::uint32_t v) { add(static_cast<std::uint64_t>(v)); }
    // Widened as a signed value first, so -1 gives the same bytes as an int and as an int64_t.
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v ? 1 : 0)); }
    // Hashes the exact bits: a difference in the last binary digit counts, and +0 and -0 stay
    // apart.
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    // The length goes first to mark where the text ends. Without it, "ab" then "c" would feed the
    // same bytes as "a" then "bc".
    void add(std::string_view s) {
        add(static_cast<std::uint64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void add(Point p) {
        add(p.x);
        add(p.y);
    }
    // Enumerators enter by their number, so reordering an enum changes the digest even when the
    // names stay.
    template <class E>
    requires std::is_enum_v<E>
    void add(E e) { add(static_cast<std::uint64_t>(e)); }
    // The flag keeps an empty optional apart from one holding 0: the first feeds a single 0, the
    // second a 1 and then a 0.
    template <class T>
    void add(const std::optional<T>& o) {
        add(o.has_value());
        if (o) add(*o);
    }
    // Entries are taken in iteration order. For a sorted map such as Loadout::levels, that makes
    // the order of insertion irrelevant.
    template <class Map>
    void map(const Map& m) {
        add(static_cast<std::uint64_t>(m.size()));
        for (const auto& [key, value] : m) {
            add(std::string_view(key));
            add(value);
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

void add(Hasher& h, const ThreatBasis& t) {
    h.add(t.wave);
    h.add(t.levels);
    h.add(t.damageRate);
    h.add(t.bossWear);
}

void add(Hasher& h, const Campaign& c) {
    h.add(c.seed);
    h.add(c.wave);
    h.add(c.rank);
    h.add(c.research);
    h.add(c.credits);
    h.add(c.score);
    h.add(c.lifetime);
    // The stored entries are hashed, not the levels the rules read, so a key stored at 0 and an
    // absent key give different input.
    h.map(c.build.levels);
    h.map(c.entryBuild.levels);
    h.add(c.bossWear);
    h.map(c.seen);
    h.add(c.workshop);
    // The flag is written by hand because Hasher's optional overload reaches only its own members,
    // not the free function for ThreatBasis.
    h.add(c.threat.has_value());
    if (c.threat) add(h, *c.threat);
}

void add(Hasher& h, const Enemy& e) {
    h.add(e.id);
    h.add(e.hull);
    h.add(e.radius);
    h.add(e.maxHP);
    h.add(e.speed);
    h.add(e.lane);
    h.add(e.formation);
    h.add(e.swarm);
    h.add(e.gunner);
    h.add(e.elite);
    h.add(e.p);
    h.add(e.hp);
    h.add(e.age);
    h.add(e.shotTime);
    h.add(e.special);
    h.add(e.overdrive);
    h.add(e.chargeTime);
    h.add(e.chargeY);
    h.add(e.originX);
    h.add(e.offset);
    h.add(e.velocityY);
    h.add(e.chargeX);
    h.add(e.running);
    h.add(e.evasion);
    h.add(e.evade);
    h.add(e.evadeTarget);
    h.add(e.evadeTime);
}

void add(Hasher& h, const Shot& s) {
    h.add(s.id);
    h.add(s.kind);
    h.add(s.damage);
    h.add(s.startX);
    h.add(s.owner);
    h.add(s.driftY);
    h.add(s.life);
    h.add(s.p);
    h.add(s.velocity);
    h.add(s.age);
    h.add(s.expired);
}

void add(Hasher& h, const Effect& effect) {
    // The index tells the alternatives apart. ImpactEffect, ShieldEffect and CollectEffect all
    // feed just a position, so without it they would look alike.
    h.add(static_cast<std::uint64_t>(effect.index()));
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            // An alternative with no branch in this chain still compiles and contributes its index
            // alone, so a new effect with fields needs a branch here.
            if constexpr (std::is_same_v<T, ShotEffect>) {
                h.add(e.p);
                h.add(e.weapon);
            } else if constexpr (std::is_same_v<T, BlastEffect>) {
                h.add(e.p);
                h.add(e.hull);
                h.add(e.big);
                h.add(e.enemyID);
            } else if constexpr (std::is_same_v<T, ArcEffect>) {
                h.add(static_cast<std::uint64_t>(e.points.size()));
                for (Point p : e.points) h.add(p);
                h.add(e.mount);
                h.add(e.level);
            } else if constexpr (std::is_same_v<T, NovaEffect>) {
                h.add(e.p);
                h.add(e.radius);
                h.add(e.big);
            } else if constexpr (std::is_same_v<T, ImpactEffect> ||
                                 std::is_same_v<T, ShieldEffect> ||
                                 std::is_same_v<T, CollectEffect>) {
                h.add(e.p);
            }
        },
        effect);
}

}  // namespace

std::uint64_t stateDigest(const Combat& c) {
    Hasher h;
    add(h, c.campaign);
    h.add(c.phase);
    h.add(c.returnPhase);
    h.add(c.practice);
    h.add(c.bossRush);
    h.add(c.runMode);
    h.add(c.challengeSeedCode.has_value());
    if (c.challengeSeedCode) h.add(std::string_view(*c.challengeSeedCode));
    h.add(c.player);
    // Each list is preceded by its size, which keeps its elements from running into whatever
    // follows.
    h.add(static_cast<std::uint64_t>(c.drones.size()));
    for (Point p : c.drones) h.add(p);
    h.add(c.shields);
    h.add(c.combo);
    h.add(c.kills);
    h.add(c.roster);
    h.add(c.elapsed);
    h.add(c.immunity);
    h.add(c.respawn);
    h.add(c.clearTime);
    h.add(c.comboTime);
    h.add(std::string_view(c.banner));
    h.add(c.bannerTime);
    h.add(c.deathTime);
    h.add(static_cast<std::uint64_t>(c.enemies.size()));
    for (const Enemy& e : c.enemies) add(h, e);
    h.add(static_cast<std::uint64_t>(c.shots.size()));
    for (const Shot& s : c.shots) add(h, s);
    h.add(static_cast<std::uint64_t>(c.pickups.size()));
    for (const Pickup& p : c.pickups) {
        h.add(p.id);
        h.add(p.p);
        h.add(p.age);
    }
    h.add(c.lance.has_value());
    if (c.lance) {
        h.add(c.lance->id);
        h.add(c.lance->x);
        h.add(c.lance->y);
        h.add(c.lance->age);
        h.add(c.lance->hit);
    }
    h.add(static_cast<std::uint64_t>(c.events.size()));
    for (const Effect& e : c.events) add(h, e);
    h.add(static_cast<std::uint64_t>(c.choices.size()));
    // Only the key of a card counts, so a new title or detail text leaves the digest unchanged.
    for (const Upgrade& u : c.choices) h.add(std::string_view(u.key));
    h.add(static_cast<std::uint64_t>(c.mounts.size()));
    for (Weapon w : c.mounts) h.add(w);
    h.add(static_cast<std::uint64_t>(c.clocks.size()));
    for (const FireClock& k : c.clocks) {
        h.add(k.cooldown);
        h.add(k.delay);
        h.add(k.remaining);
    }
    h.add(c.rng.seed);
    h.add(c.nextID);
    h.add(c.saveRevision);
    h.add(c.power);
    h.add(c.entryDamageRate);
    h.add(c.flockTime);
    h.add(c.bonusFlocks);
    h.add(c.dryKills);
    // The sizes matter most for neighbouring lists of one type: contacts {1, 2} with empty
    // stepContacts feeds 2, 1, 2, 0, while {1} and {2} feed 1, 1, 1, 2.
    h.add(static_cast<std::uint64_t>(c.contacts.size()));
    for (std::int64_t id : c.contacts) h.add(id);
    h.add(static_cast<std::uint64_t>(c.stepContacts.size()));
    for (std::int64_t id : c.stepContacts) h.add(id);
    h.add(static_cast<std::uint64_t>(c.soundCues.size()));
    for (const SoundCue& s : c.soundCues) {
        h.add(std::string_view(s.name));
        h.add(s.position);
        h.add(s.big);
    }
    h.add(c.reactor);
    h.add(c.escaped);
    h.add(c.bestCombo);
    h.add(c.choiceVersion);
    h.add(c.rosterStart);
    h.add(c.rosterEnd);
    h.add(c.playerVelocityY);
    h.add(c.fireHeld);
    h.add(c.fireBlocked);
    h.add(c.ramImpact.has_value());
    if (c.ramImpact) {
        h.add(c.ramImpact->p);
        h.add(c.ramImpact->at);
        h.add(c.ramImpact->shieldsSpent);
        h.add(c.ramImpact->survived);
    }
    // Different digests prove that the hashed input differed; equal ones make a match very likely
    // but cannot prove it, since 64 bits allow collisions.
    return h.value();
}

}  // namespace skerryvale
