#pragma once

// The value records of one run: what Combat keeps in its arrays, what it hands to the scene and
// the audio every frame, and one frame's input.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/Hull.h"
#include "engine/Point.h"
#include "engine/Weapon.h"

namespace skerryvale {

// One hostile ship.
struct Enemy {
    std::int64_t id = 0;
    Hull hull = Hull::manta;
    double radius = 0;  // contact radius
    double maxHP = 0;
    double speed = 0;            // cruising speed, units per second, leftwards
    double lane = 0;             // base height of the path
    std::int64_t formation = 0;  // pattern index of the path
    bool swarm = false;
    bool gunner = false;  // fires aimed volleys
    std::optional<Elite> elite;
    Point p;
    double hp = 0;           // 0 or less: dead, removed at the end of the step's enemy work
    double age = 0;          // negative while still queued off-screen
    double shotTime = 0;     // seconds to the next volley
    double special = 0;      // seconds to the next special action
    bool overdrive = false;  // a boss has entered overdrive
    double chargeTime = -1;  // charge clock of a charging elite; negative when idle
    double chargeY = 450;    // height of the marked charge lane
    double originX = 0;      // x the ship would have at age 0 on its straight path
    double offset = 0;       // weave phase offset (bosses: volleys fired)
    double velocityY = 0;    // vertical speed over the last sub-step
    double chargeX = 0;      // x where the charge run started
    bool running = false;    // a charge run is under way
    double evasion = 0;      // evasion skill, 0 for none
    double evade = 0;        // current vertical evasion offset
    double evadeTarget = 0;  // evasion offset being approached
    double evadeTime = 0;    // seconds to the next threat check

    friend bool operator==(const Enemy&, const Enemy&) = default;
};

// One round in flight, the player's or a hostile one.
struct Shot {
    std::int64_t id = 0;
    Round kind = Round::cannon;
    double damage = 0;
    double startX = 0;       // x at launch
    std::int64_t owner = 0;  // firing mount's index; 0 for hostile rounds
    double driftY = 0;       // vertical drift term of the path
    double life = 0;         // seconds left before the round expires
    Point p;
    Point velocity;
    double age = 0;
    bool expired = false;  // spent; removed by the round update

    friend bool operator==(const Shot&, const Shot&) = default;
};

// A shield pickup drifting on the field.
struct Pickup {
    std::int64_t id = 0;
    Point p;
    double age = 0;

    friend bool operator==(const Pickup&, const Pickup&) = default;
};

// A boss's ion-lance beam.
struct Lance {
    std::int64_t id = 0;  // from Combat::nextID; used in the contact sets
    double x = 0;         // where the beam starts, just ahead of the boss
    double y = 0;         // the beam's height
    double age = 0;
    bool hit = false;

    friend bool operator==(const Lance&, const Lance&) = default;
};

// The firing clock of one mount.
struct FireClock {
    double cooldown = 0;         // seconds until a new volley may start; never below 0
    double delay = 0;            // seconds until the next follow-up volley
    std::int64_t remaining = 0;  // follow-up volleys still to fire

    friend bool operator==(const FireClock&, const FireClock&) = default;
};

// The last ram against an enemy, for the heads-up display.
struct RamImpact {
    Point p;
    double at = 0;  // Combat::elapsed when it happened
    std::int64_t shieldsSpent = 0;
    bool survived = false;

    friend bool operator==(const RamImpact&, const RamImpact&) = default;
};

// A named sound event. Every name the simulation emits fits the string's inline storage, so
// queueing a cue allocates nothing.
struct SoundCue {
    std::string name;
    Point position;
    bool big = false;

    friend bool operator==(const SoundCue&, const SoundCue&) = default;
};

// The points of a lightning arc: the muzzle and one point per jump. A volley jumps at most
// 2 + 8 + 10 times (level 20 with a full forked current), so the path has a fixed capacity and
// queueing an arc allocates nothing.
struct ArcPath {
    static constexpr std::size_t kCapacity = 24;
    std::array<Point, kCapacity> points{};
    std::size_t count = 0;

    bool push(Point p) {
        if (count >= kCapacity) return false;
        points[count++] = p;
        return true;
    }
    const Point* begin() const { return points.data(); }
    const Point* end() const { return points.data() + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Point& operator[](std::size_t i) const { return points[i]; }
    const Point& back() const { return points[count - 1]; }

    friend bool operator==(const ArcPath& a, const ArcPath& b) {
        if (a.count != b.count) return false;
        for (std::size_t i = 0; i < a.count; ++i) {
            if (!(a.points[i] == b.points[i])) return false;
        }
        return true;
    }
};

// The visual events of the simulation, one type per case.
struct ShotEffect {  // a weapon fired here
    Point p;
    Weapon weapon = Weapon::cannon;
    friend bool operator==(const ShotEffect&, const ShotEffect&) = default;
};
struct BlastEffect {  // a ship exploded; the fighter's own blast is hull fighter, big, no id
    Point p;
    Hull hull = Hull::fighter;
    bool big = false;
    std::optional<std::int64_t> enemyID;
    friend bool operator==(const BlastEffect&, const BlastEffect&) = default;
};
struct ImpactEffect {  // a round struck
    Point p;
    friend bool operator==(const ImpactEffect&, const ImpactEffect&) = default;
};
struct ArcEffect {  // a lightning arc fired by a mount at a weapon level
    ArcPath points;
    std::int64_t mount = 0;
    std::int64_t level = 0;
    friend bool operator==(const ArcEffect&, const ArcEffect&) = default;
};
struct NovaEffect {  // a plasma nova (big) or a cluster warhead's burst
    Point p;
    double radius = 0;
    bool big = false;
    friend bool operator==(const NovaEffect&, const NovaEffect&) = default;
};
struct ShieldEffect {  // the fighter's shield absorbed a hit
    Point p;
    friend bool operator==(const ShieldEffect&, const ShieldEffect&) = default;
};
struct CollectEffect {  // a pickup was collected
    Point p;
    friend bool operator==(const CollectEffect&, const CollectEffect&) = default;
};
struct WarpEffect {  // the sector was cleared
    friend bool operator==(const WarpEffect&, const WarpEffect&) = default;
};
struct WarningEffect {  // a threat is announced
    friend bool operator==(const WarningEffect&, const WarningEffect&) = default;
};

using Effect = std::variant<ShotEffect, BlastEffect, ImpactEffect, ArcEffect, NovaEffect,
                            ShieldEffect, CollectEffect, WarpEffect, WarningEffect>;

// One frame's input, passed to every sub-step of that frame.
struct Control {
    Point axis;                   // movement intent, each component meant for -1 ... 1
    std::optional<Point> target;  // pointer goal; when present, axis is ignored
    bool held = false;            // the fire input is down
    bool pressed = false;         // a fire press happened since the previous frame

    friend bool operator==(const Control&, const Control&) = default;
};

}  // namespace skerryvale
