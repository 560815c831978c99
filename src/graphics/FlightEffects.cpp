/*
 * Turns simulation events, sound cues and wreck debris into short-lived particles, and draws them
 * together with the live combat state as quads. Spawning goes through spark, ring and blast, which
 * check the room left in their pool before adding an entry. update then reads the frame's values
 * into one FrameInputs and runs its passes in a fixed order between clearing and finishing the
 * quad list; the passes for bolts, glints, bursts and sparks also age their pool and remove what
 * has run out. The passes share one random source, so changing the order of draws changes what
 * later effects look like. The exhaust tick found by addEngines is handed on to addRounds, so
 * engine sparks and round trails appear on the same frames.
 */
#include "graphics/FlightEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <variant>

#include "engine/Hull.h"
#include "engine/Numerics.h"
#include "engine/Playfield.h"
#include "platform/scene/Color.h"

namespace skerryvale::graphics {

namespace {

constexpr double kPi = std::numbers::pi;

// The linear colour of a 24-bit sRGB value.
Rgb lin(std::uint32_t hex) {
    const scene::Color c = scene::Color::fromSRGB(hex);
    return {c.r, c.g, c.b};
}

Rgb operator*(Rgb c, double gain) {
    return {static_cast<float>(c.r * gain), static_cast<float>(c.g * gain),
            static_cast<float>(c.b * gain)};
}

// t is not clamped here, so a value outside 0 ... 1 runs past the two colours; callers bound it
// where that matters.
Rgb mix(Rgb a, Rgb b, double t) {
    return {static_cast<float>(a.r + (b.r - a.r) * t), static_cast<float>(a.g + (b.g - a.g) * t),
            static_cast<float>(a.b + (b.b - a.b) * t)};
}

// 0 ... 1; anything below 0, or not a number, gives 0.
double clamp01(double x) {
    // A NaN fails the comparison and so takes the 0 branch, while plus infinity is cut to 1.
    return x > 0 ? std::min(x, 1.0) : 0.0;
}

// The smooth step x^2 (3 - 2x) of x clamped to 0 ... 1.
double smooth(double x) {
    x = clamp01(x);
    // The slope is 0 at both ends, so blends start and stop without a jump: 0.25 gives 0.0625 *
    // 2.5 = 0.156, and 0.5 gives 0.5.
    return x * x * (3 - 2 * x);
}

// A finite input or 0.
double finiteOr0(double x) {
    return std::isfinite(x) ? x : 0.0;
}

QuadLanes tintOf(Rgb c, double alpha) {
    return {c.r, c.g, c.b, alpha};
}

// A vector of length 1 for an angle in radians; callers multiply it by a speed.
Point heading(double angle) {
    return {std::cos(angle), std::sin(angle)};
}

// Gathers the call operators of several lambdas in one object, so that std::visit picks the lambda
// by the type held. A variant alternative that no lambda accepts fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base classes from the lambdas passed in, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Glow colours of the drones' flames by weapon.
Rgb weaponColor(Weapon w) {
    // The entries are indexed by the enum's value, so they must stand in the order of Weapon. The
    // assertion below catches a wrong count but not a wrong order.
    static const std::array table = {lin(0x70E7FF), lin(0xE489FF), lin(0xFFBC6B), lin(0x7F9FFF),
                                     lin(0x69FFD0)};
    static_assert(table.size() == kWeaponCount);
    return table[static_cast<std::size_t>(w)];
}

// The fighter's solid rounds.
struct RoundLook {
    Rgb color;
    // The growth values are fractions added per weapon level. cap is the base width over the base
    // length (3/17, 4/52 = 1/13 and 5/13) and stays fixed while length and width grow.
    double gain, length, lengthGrowth, width, widthGrowth, cap, radius;
    const char* levelKey;
};

const RoundLook& roundLook(Round kind) {
    static const RoundLook cannon{lin(0x65DFFF), 1.5, 17, 0.025, 3, 0.015, 3.0 / 17, 1.5, "cannon"};
    static const RoundLook laser{lin(0xE596FF), 1.9, 52, 0.018, 4, 0.045, 1.0 / 13, 2.0, "laser"};
    static const RoundLook missile{lin(0xFFC780), 2.0,      13,  0.012,     5,
                                   0.02,          5.0 / 13, 2.5, "missiles"};
    return kind == Round::laser ? laser : kind == Round::missile ? missile : cannon;
}

// addRounds makes one pass over the shots for each kind in this list, in this order; a kind left
// out of it would not be drawn.
constexpr Round kProjectileOrder[] = {Round::cannon, Round::laser, Round::missile, Round::hostile,
                                      Round::plasma};

// none is the colour for a ship without an elite rank, which lets callers use one path for both
// cases.
std::uint32_t eliteHex(const std::optional<Elite>& elite, std::uint32_t none) {
    if (!elite) return none;
    switch (*elite) {
        case Elite::sentinel:
            return 0xFFC85C;
        case Elite::lancer:
            return 0xFF4FC8;
        case Elite::warden:
            return 0x65FF9A;
    }
    return none;
}

}  // namespace

// ---- Construction and reset ---------------------------------------------------------------

FlightEffects::FlightEffects(bool reduced) : reduced_(reduced) {
    stars_.reserve(kStarCount);
    for (std::size_t i = 0; i < kStarCount; ++i) {
        // rng_ starts from kSeed and these are its first draws, so a new layer gets the same star
        // field each time. With draws in 0 ... 1, x spans -40 ... 1640, y -40 ... 940 and z -90
        // ... -50.
        const double u1 = rng_.unit();
        const double u2 = rng_.unit();
        const double u3 = rng_.unit();
        stars_.push_back({{1680 * u1 - 40, 980 * u2 - 40}, 40 * u3 - 90});
    }
    sparks_.reserve(kMaxSparks);
    // Rings and other bursts share this vector but have separate limits, so the room reserved is
    // the sum, 20 + 18 = 38.
    bursts_.reserve(kMaxRings + kMaxOtherBursts);
    bolts_.reserve(kMaxBolts);
    warnings_.reserve(Combat::kMaxEnemies);
}

void FlightEffects::reset() {
    sparks_.clear();
    bursts_.clear();
    bolts_.clear();
    glints_.fill(std::nullopt);
    glintIndex_ = 0;
    exhaustClock_ = 0;
    shieldFlash_ = 0;
}

std::size_t FlightEffects::ringCount() const {
    // Counted afresh on each call, so there is no tally to keep in step when addBursts removes
    // entries; the scan covers at most 38.
    return static_cast<std::size_t>(std::count_if(
        bursts_.begin(), bursts_.end(), [](const Burst& b) { return b.type == Program::ring; }));
}

std::size_t FlightEffects::otherBurstCount() const {
    return bursts_.size() - ringCount();
}

// ---- Spawning -----------------------------------------------------------------------------

void FlightEffects::spark(Point p, Point v, Rgb color, double size, double life, double z) {
    // The check comes before the draw, so a dropped spark does not use up a random number here,
    // though its caller has already made its own draws.
    if (sparks_.size() >= kMaxSparks) return;
    const double vz = (rng_.unit() - 0.5) * 80;
    sparks_.push_back({p, v, color, size, life, z, vz, 0});
}

void FlightEffects::ring(Point p, std::uint32_t hex, double radius, double duration,
                         double stretch) {
    if (ringCount() >= kMaxRings) return;
    // The doubled colour takes bright channels above 1, which makes the ring glow.
    bursts_.push_back({p, lin(hex) * 2, radius, duration, Program::ring, stretch, 0});
}

void FlightEffects::blast(Point p, Program program, Rgb color, double radius, double duration) {
    if (otherBurstCount() >= kMaxOtherBursts) return;
    // The program passed in must not be Program::ring, or the entry would count against the ring
    // limit and be drawn as a ring.
    bursts_.push_back({p, color, radius, duration, program, 1, 0});
}

void FlightEffects::cue(std::string_view name, Point at) {
    // Names other than these two fall through without any effect.
    if (name == "upgrade") {
        ring(at, 0x98FFCD, 160, 1.0, 1.0);
    } else if (name == "beam-fire") {
        ring(at, 0x9AE8FF, 75, 0.4, 1.0);
    }
}

void FlightEffects::event(const Effect& effect) {
    std::visit(Overloaded{
                   [this](const ShotEffect& e) { muzzle(e); },
                   [this](const BlastEffect& e) { explode(e); },
                   [this](const ImpactEffect& e) { impact(e.p); },
                   [this](const ArcEffect& e) { arc(e); },
                   [this](const NovaEffect& e) { nova(e.p, e.radius, e.big); },
                   [this](const ShieldEffect& e) {
                       // Set to full rather than added to, so another hit restarts the fade.
                       // addShield takes off 4 a second, so a full flash is gone after 0.25 s.
                       shieldFlash_ = 1;
                       impact(e.p);
                   },
                   [this](const CollectEffect& e) { ring(e.p, 0x79AAFF, 90, 0.7, 1.0); },
                   [](const WarpEffect&) {},
                   [](const WarningEffect&) {},
               },
               effect);
}

void FlightEffects::muzzle(const ShotEffect& e) {
    // This colour stands for any weapon not named in the tests below.
    std::uint32_t hex = 0x9BEFFF;
    if (e.weapon == Weapon::laser) hex = 0xF0A2FF;
    if (e.weapon == Weapon::missiles) hex = 0xFFC079;
    if (e.weapon == Weapon::plasma) hex = 0x6EFFD0;
    const Rgb color = lin(hex) * 1.1;
    const double size = e.weapon == Weapon::plasma ? 5 : 3;
    const int n = reduced_ ? 1 : 2;
    // The draws go into named values one by one, because the order in which function arguments are
    // evaluated is not fixed and the random sequence would depend on the compiler.
    for (int i = 0; i < n; ++i) {
        const double life = 0.045 + 0.04 * rng_.unit();
        const double vx = 65 + 95 * rng_.unit();
        const double vy = (rng_.unit() - 0.5) * 80;
        spark(e.p, {vx, vy}, color, size, life, 32);
    }
}

void FlightEffects::impact(Point p) {
    // Reduce motion does not change this count: a shield hit and an impact both give six sparks.
    for (int i = 0; i < 6; ++i) {
        const double life = 0.16 + 0.18 * rng_.unit();
        const double vx = (rng_.unit() - 0.5) * 160;
        const double vy = (rng_.unit() - 0.5) * 160;
        spark(p, {vx, vy}, {0.8f, 1.6f, 4.0f}, 3, life, 15);
    }
}

void FlightEffects::nova(Point p, double radius, bool big) {
    const std::uint32_t hex = big ? 0x6AFFCD : 0xFFAD4F;
    ring(p, hex, radius, 0.45, 1.0);
    const int n = reduced_ ? 8 : 20;
    // Speed and blast size grow with the radius up to a cap. For a boss's radius of 145 the speed
    // would be 188.5 and is cut to 170, while the blast below gets 0.45 * 145 + 68 = 133.25, under
    // its cap of 152.
    const double speed = std::min(1.3 * radius, 170.0);
    const Rgb color = big ? Rgb{0.18f, 2.2f, 1.25f} : Rgb{3.0f, 1.05f, 0.12f};
    for (int i = 0; i < n; ++i) {
        spark(p, heading(2 * kPi * i / 20) * speed, color, 4, 0.38, 15);
    }
    blast(p, Program::nova, lin(hex), std::min(0.45 * radius + 68, 152.0), 0.48);
}

void FlightEffects::arc(const ArcEffect& e) {
    // The first point is where the arc starts and the rest are hits, so fewer than two points
    // leave nothing to draw. With the bolt pool full, the hit rings and sparks are skipped as
    // well.
    if (e.points.size() < 2 || bolts_.size() >= kMaxBolts) return;
    // The step is odd and the sum wraps at 32 bits, so a seed does not come round again until all
    // 2^32 values have been used.
    lightningSeed_ += 0x9E3779B9u;
    const std::uint32_t seed = lightningSeed_;
    // Two different masks give two separate values from one seed, and the bolt's timing takes
    // nothing from rng_.
    const double h1 = hashUnit(seed ^ 0x033B5070u);
    const double h2 = hashUnit(seed ^ 0x4A32E1C0u);
    // The clamp bounds the timing alone; the bolt keeps the level as given. Level 20 gives a life
    // of 0.16 + 0.06 = 0.22 s plus up to 0.035 s.
    const double level = static_cast<double>(std::clamp<std::int64_t>(e.level, 1, 20));
    Bolt bolt;
    bolt.path = e.points;
    bolt.seed = seed;
    bolt.mount = e.mount;
    bolt.level = e.level;
    bolt.life = 0.16 + 0.003 * level + 0.035 * h1;
    bolt.refresh = 0.028 + 0.018 * h2;
    bolts_.push_back(bolt);
    // Starts at 1 to leave out the arc's origin: rings and sparks mark just the points that were
    // hit.
    for (std::size_t i = 1; i < e.points.size(); ++i) {
        const Point at = e.points[i];
        ring(at, 0x718DFF, 35, 0.2, 1.0);
        for (int k = 0; k < 8; ++k) {
            const double vx = (rng_.unit() - 0.5) * 140;
            const double vy = (rng_.unit() - 0.5) * 140;
            spark(at, {vx, vy}, {0.55f, 1.25f, 5.0f}, 3.5, 0.25, 15);
        }
    }
}

void FlightEffects::explode(const BlastEffect& e) {
    const bool boss = isBoss(e.hull);
    const bool core = e.hull == Hull::fighter || boss;
    const std::uint32_t hex = boss ? 0xFFA353 : 0xFF923E;
    const Rgb fire = lin(hex);
    const Rgb white = lin(0xD7F0FF);
    // Reduce motion comes first and gives 14 sparks whatever the hull; otherwise the fighter and
    // bosses outrank the big flag.
    const int n = reduced_ ? 14 : core ? 280 : e.big ? 145 : 75;
    const double spread = core ? 440 : e.big ? 260 : 180;
    const double lasting = e.big ? 2.2 : 1.4;
    for (int i = 0; i < n; ++i) {
        const double direction = 2 * kPi * rng_.unit();
        const double speed = 35 + spread * rng_.unit();
        const double brightness = 2 + 4 * rng_.unit();
        // One spark in five, starting with the first, is white and the rest take the fire colour.
        const Rgb color = (i % 5 == 0 ? white : fire) * brightness;
        const double size = 2 + 7 * rng_.unit();
        const double life = 0.7 + lasting * rng_.unit();
        const double z = 10 + 20 * rng_.unit();
        spark(e.p, heading(direction) * speed, color, size, life, z);
    }
    ring(e.p, hex, e.big ? 115 : 65, 0.55, 1.0);
    blast(e.p, Program::explosion, fire, core ? 350 : e.big ? 240 : 130, e.big ? 1.1 : 0.7);
    // The rest is for bosses. With the nova and the three wide rings, one boss takes 5 of the 20
    // ring places and 2 of the 18 for other bursts.
    if (!boss) return;
    nova(e.p, 145, true);
    ring(e.p, 0x96EAFF, 265, 1.05, 1.9);
    ring(e.p, 0xFFCD8F, 190, 0.8, 0.7);
    ring(e.p, 0xFFF2DC, 430, 1.35, 1.25);
    // Reduce motion still shows the boss's rings and drops just these 70 slow, long-lived embers.
    // Without it a boss asks for 280 + 20 + 70 = 370 of the 1400 spark places.
    if (reduced_) return;
    for (int i = 0; i < 70; ++i) {
        const double direction = 2 * kPi * rng_.unit();
        const double b = 0.6 + 0.6 * rng_.unit();
        const Rgb color{static_cast<float>(4.2 * b), static_cast<float>(1.3 * b),
                        static_cast<float>(0.16 * b)};
        const double size = 5 + 7 * rng_.unit();
        const double life = 1.4 + 1.6 * rng_.unit();
        const double speed = 40 + 150 * rng_.unit();
        const double z = 12 + 16 * rng_.unit();
        spark(e.p, heading(direction) * speed, color, size, life, z);
    }
}

void FlightEffects::heavyImpact(Point p, const Enemy& enemy) {
    // Points from the ship's centre to the hit, so the sparks spray away from the hull, within 0.9
    // radians to either side. A hit exactly at the centre gives angle 0.
    const double d = std::atan2(p.y - enemy.p.y, p.x - enemy.p.x);
    const Rgb elite = lin(eliteHex(enemy.elite, 0xFFB070)) * 3;
    const int n = reduced_ ? 2 : 8;
    for (int i = 0; i < n; ++i) {
        const double direction = d + (rng_.unit() - 0.5) * 1.8;
        const double size = 2.5 + 2.5 * rng_.unit();
        const double life = 0.16 + 0.2 * rng_.unit();
        const double speed = 150 + 190 * rng_.unit();
        // With eight sparks, numbers 0, 3 and 6 are near white; with two, there is one of each
        // colour.
        const Rgb color = i % 3 == 0 ? Rgb{3.2f, 3.0f, 2.6f} : elite;
        spark(p, heading(direction) * speed, color, size, life, 42);
    }
    // Unlike the other pools, a full set of slots is overwritten in turn: the index runs 0, 1, 2,
    // 3, 0, so a fifth hit within 0.18 s replaces the glint of the first.
    glints_[glintIndex_] =
        Burst{p, {1.0f, 0.86f, 0.62f}, isBoss(enemy.hull) ? 74.0 : 50.0, 0.18, Program::nova, 1, 0};
    glintIndex_ = (glintIndex_ + 1) % kGlintSlots;
}

void FlightEffects::slag(Point p, Point v, double z) {
    // The size is 3 ... 7 and the life 0.35 ... 0.85 s. Position, velocity and depth come from the
    // caller, so the spark starts out moving as the caller says.
    const double size = 3 + 4 * rng_.unit();
    const double life = 0.35 + 0.5 * rng_.unit();
    spark(p, v, {5.0f, 1.1f, 0.06f}, size, life, z);
}

// ---- The frame ----------------------------------------------------------------------------

void FlightEffects::update(const Combat& game, double dt, const FXFrame& frame, double bank,
                           double elapsed) {
    // Inputs that are not finite numbers would poison every quad: read them as 0.
    FrameInputs in{game, dt, finiteOr0(bank), finiteOr0(elapsed)};
    // A step that is negative, zero or not finite becomes 0: nothing ages or moves, but the quads
    // are still rebuilt from the current state.
    in.dt = std::isfinite(dt) && dt > 0 ? dt : 0.0;
    in.grade = finiteOr0(frame.clock.z);
    in.warp = finiteOr0(frame.travel.x);
    in.hangar = game.phase == Phase::hangar;
    in.gone = game.phase == Phase::dying || game.phase == Phase::lost;
    // The hangar wins over the other tests, so the engines run there even if the combat state
    // still holds a respawn delay.
    in.flying = in.hangar || !(in.gone || game.respawn > 0);

    list_.clear();
    // The passes add their quads in this order; the list sorts them by layer at the end. Each
    // pass that draws particles or spends random draws does so in this same order every frame.
    const FighterPose pose = fighterPose(in);
    addBackdrop(in);
    // Must run before addRounds, which needs this frame's tick for its trails.
    const bool emit = addEngines(in, pose);
    addShield(in, pose);
    addRounds(in, emit);
    addPickups(in);
    addEnemyMarkers(in);
    addRamWarnings(in);
    addLance(in);
    addBolts(in, pose);
    addGlints(in);
    addBursts(in);
    // Comes after the passes that shed sparks, so those born in this frame are moved and drawn in
    // it too.
    addSparks(in);
    list_.finish();
}

FlightEffects::FighterPose FlightEffects::fighterPose(const FrameInputs& in) const {
    // In the hangar the fighter stands on its mark at display scale.
    FighterPose pose{{825, 440}, 1.8, true};
    // Leaves before the combat state is read: position, build scale and blinking do not apply on
    // the mark.
    if (in.hangar) return pose;
    const Combat& game = in.game;
    // Set even when the fighter is hidden, because addBolts still measures from this point during
    // a respawn.
    pose.centre = game.player;
    pose.scale = game.campaign.build.scale();
    if (in.gone || game.respawn > 0) {
        pose.visible = false;
    } else if (game.phase == Phase::flight && game.immunity > 0) {
        // One blink takes 2 * pi / 26 = 0.24 s, and the threshold of -0.3 keeps the ship in view
        // for about 60 % of it.
        pose.visible = std::sin(26 * in.elapsed) > -0.3;  // blinking while immune
    }
    return pose;
}

// The atmosphere behind everything, the star field drifting left (faster in flight and in the
// warp) tinted towards the colour grade, and the warp's streaks.
void FlightEffects::addBackdrop(const FrameInputs& in) {
    list_.add(QuadRole::scene, {kFieldCentre.x, kFieldCentre.y, kFieldWidth, kFieldHeight},
              {1, 1, 1, 1}, {0, Program::atmosphere, 0, 0}, {-40, 0, -40, 0});

    const double grade = in.grade;
    // Three blends follow one another: blue to violet by grade 0.5, on to orange by 1, then to red
    // by 1.2. At 0.75 the first is complete, the second is smooth(0.5) = half way and the third
    // has not begun.
    Rgb gradeColor = mix(lin(0x3B93FF), lin(0x8A5CFF), smooth(2 * grade));
    gradeColor = mix(gradeColor, lin(0xFF6A3A), smooth(2 * (grade - 0.5)));
    gradeColor = mix(gradeColor, lin(0xFF4326), smooth((grade - 1) / 0.2));
    const Rgb base = lin(0x8FBCE0);
    // The grade's share in the star colour rises to 0.3 at grade 0.6 and stays there; at 0.3 it is
    // 0.15.
    const QuadLanes starTint =
        tintOf(mix(base, gradeColor, 0.3 * std::min(grade / 0.6, 1.0)), 0.65);
    // Speed of the slowest stars: 17 units a second in flight and 5 in the hangar, and 39 times
    // that at warp 1.
    const double drift = (1 + 38 * in.warp) * in.dt * (in.hangar ? 5 : 17);
    for (std::size_t j = 0; j < stars_.size(); ++j) {
        Star& s = stars_[j];
        // The index splits the stars into three layers moving at one, two and three times the
        // drift, which gives depth.
        s.p.x -= drift * static_cast<double>(1 + j % 3);
        // Written as a negation so that a NaN position is put back as well. The star returns at
        // the right edge of the starting range, and any overshoot from a long step is discarded.
        if (!(s.p.x >= -40)) s.p.x = 1640;
        list_.add(QuadRole::star, {s.p.x, s.p.y, 1.625, 1.625}, starTint,
                  {0, Program::normalSolid, 0, 0}, {s.z, 0, -70, 0});
    }

    if (in.warp > 0.01) {
        const QuadLanes streakTint = tintOf(mix(base, gradeColor, 0.3) * 1.6, 0.7 * in.warp);
        for (std::size_t j = 0; j < stars_.size(); ++j) {
            const Star& s = stars_[j];
            // The layers streak 40, 95 and 150 units at warp 1, cut to 30 % on the field's centre
            // line and reaching full length 140 units from it. In the longest layer, 70 units off
            // centre, that is 150 * 0.65 = 97.5.
            const double len = in.warp * (40 + 55 * static_cast<double>(j % 3)) *
                               (0.3 + 0.7 * std::min(std::abs(kFieldCentre.y - s.p.y) / 140, 1.0));
            // Shifted by half its length, so the streak begins at the star and trails to the
            // right, against the drift.
            list_.add(QuadRole::star, {s.p.x + len / 2, s.p.y, len, 1}, streakTint,
                      {0, Program::solid, 0, 0}, {s.z, 0, -70, 0});
        }
    }
}

// The engine flames of the fighter and its drones, and the exhaust sparks on the exhaust clock's
// tick (45 a second, in flight and in the hangar); none of it while the fighter is gone. True
// when the clock ticked this frame: the missiles and plasma bombs shed their trails on it too.
bool FlightEffects::addEngines(const FrameInputs& in, const FighterPose& pose) {
    const Combat& game = in.game;
    const Loadout& build = game.campaign.build;
    const Point c = pose.centre;
    const double m = pose.scale;
    bool emit = false;
    if (in.flying) {
        exhaustClock_ += in.dt;
        // In other phases the clock keeps adding up without a tick, so the first frame back in
        // flight can tick at once.
        if (exhaustClock_ > 1.0 / 45 && (game.phase == Phase::flight || in.hangar)) {
            // Starting again from 0 drops the excess, so the frame rate limits the ticks: at 60
            // frames a second, every second frame passes 1/45 s, which makes 30 a second.
            exhaustClock_ = 0;
            emit = true;
        }
    }
    // A hidden frame of the immunity blink drops the fighter's flames and sparks, but emit stays
    // set for the drones and rounds.
    if (in.flying && pose.visible) {
        // Tier 3 gives a power of 1, hence a flame 125 long and 30 wide.
        const double power = static_cast<double>(build.tier()) / 3;
        const double len = 38 + 87 * power;
        const double width = 13 + 17 * power;
        const QuadLanes flame = tintOf(lin(0x409BFF), 1);
        for (double offset : {-18 * m, 18 * m}) {
            // Moving the centre back by half the length holds the front of the flame 34 * m behind
            // the ship, so a stronger engine grows backwards.
            list_.add(QuadRole::scene, {c.x - 34 * m - len / 2, c.y + offset, len, width}, flame,
                      {0, Program::engine, power, 0}, {20, 0, 20, 0});
        }
        if (emit) {
            const double size = in.hangar ? 8
                                          : 5 + 0.04 * static_cast<double>(std::min<std::int64_t>(
                                                           game.campaign.rank, 20));
            for (double side : {-25 * m, 25 * m}) {
                const double life = 0.08 + 0.06 * rng_.unit();
                const double vx = -90 - 50 * rng_.unit();
                const double vy = (rng_.unit() - 0.5) * 16;
                spark({c.x - 30 * m, c.y + side}, {vx, vy}, {0.08f, 0.6f, 1.8f}, size, life, 18);
            }
        }
    }
    if (in.flying && !in.hangar) {
        // Mount 0 is the fighter's own, so drone k carries mount k + 1. Testing k + 1 against the
        // size, rather than k against size - 1, avoids an unsigned wrap when there are no mounts.
        for (std::size_t k = 0; k < game.drones.size() && k + 1 < game.mounts.size(); ++k) {
            const Point d = game.drones[k];
            const Weapon w = game.mounts[k + 1];
            const double power = static_cast<double>(build.usableLevel(rawValue(w))) / 20;
            const double len = 17 + 27 * power;
            const double width = 8 + 8 * power;
            list_.add(QuadRole::scene, {d.x - 12 - len / 2, d.y, len, width},
                      tintOf(weaponColor(w), 1), {0, Program::engine, power, 0}, {20, 0, 20, 0});
            if (emit) spark({d.x - 12, d.y}, {-80, 0}, {1.6f, 0.85f, 0.24f}, 3.2, 0.12, 24);
        }
    }
    return emit;
}

// The fighter's shield bubble, turned with its bank, while it has shields or a hit's flash is
// still fading; the flash fades either way.
void FlightEffects::addShield(const FrameInputs& in, const FighterPose& pose) {
    const Combat& game = in.game;
    const double m = pose.scale;
    const double bank = in.bank;
    // Without shields, the flash must still exceed 0.1 after this frame's fade, so a full flash
    // shows the bubble for about 0.225 s.
    if (in.flying && !in.hangar && pose.visible &&
        (game.shields > 0 || shieldFlash_ - 4 * in.dt > 0.1)) {
        // The bubble's centre lies 18 * m off the fighter's and swings with the bank: the cosine
        // gives the depth and the sine, below, the shift in y. At bank 0 there is no shift.
        const double key = 24 + 18 * m * std::cos(bank);
        list_.add(QuadRole::vital,
                  {pose.centre.x, pose.centre.y + 18 * m * std::sin(bank), 70 * m * std::cos(bank),
                   74 * m},
                  tintOf(lin(0x55AEFF), 1),
                  {kPi / 2, Program::shield, static_cast<double>(game.shields) / 100, shieldFlash_},
                  {key, -70 * m * std::sin(bank), key, 0});
    }
    // Stands outside the test so the flash also runs out while the fighter is hidden or in the
    // hangar; the floor keeps it from going negative.
    shieldFlash_ = std::max(0.0, shieldFlash_ - 4 * in.dt);
}

// Every live round by kind: the fighter's solid rounds grow with their weapon's level, hostile
// rounds are diamonds, plasma bombs arm after 28 points and 0.22 s; missiles and (up to 24)
// bombs shed a trail spark on the exhaust tick.
void FlightEffects::addRounds(const FrameInputs& in, bool emit) {
    if (in.hangar) return;
    const Combat& game = in.game;
    const Loadout& build = game.campaign.build;
    // The gain climbs from 1.8 at grade 0.5 to 2.34 at 1.1, so hostile rounds stand out against
    // the redder backdrop.
    const Rgb hostileColor = lin(0xFF3D8B) * (1.8 * (1 + 0.3 * smooth((in.grade - 0.5) / 0.6)));
    const double plasmaLevel = static_cast<double>(build.usableLevel("plasma"));
    int trails = 0;
    for (Round kind : kProjectileOrder) {
        // Stays null for hostile and plasma rounds, which sends them to the other branches below.
        const RoundLook* look = nullptr;
        double level = 0;
        if (kind == Round::cannon || kind == Round::laser || kind == Round::missile) {
            look = &roundLook(kind);
            level = static_cast<double>(build.usableLevel(look->levelKey));
        }
        for (const Shot& s : game.shots) {
            if (s.kind != kind || s.expired) continue;
            const double a = std::atan2(s.velocity.y, s.velocity.x);
            if (look) {
                // A laser at level 20 is 52 * 1.36 = 70.72 long and 4 * 1.9 = 7.6 wide, with a
                // gain of 1.9 * 1.16 = 2.204.
                list_.add(QuadRole::scene,
                          {s.p.x, s.p.y, look->length * (1 + look->lengthGrowth * level),
                           look->width * (1 + look->widthGrowth * level)},
                          tintOf(look->color * (look->gain * (1 + 0.008 * level)), 1),
                          {a, Program::round, look->cap, look->radius}, {25, 0, -10000, 1});
                if (kind == Round::missile && emit) {
                    spark(s.p, s.velocity * -0.12, {3.0f, 0.65f, 0.07f}, 5 + 0.15 * level, 0.3, 15);
                }
            } else if (kind == Round::hostile) {
                // Damage 1 gives the base side of 16.4; growth stops at damage 5, where the side
                // is 16.4 * 1.48 = 24.3.
                const double side = 16.4 * (1 + 0.12 * std::min(s.damage - 1, 4.0));
                list_.add(QuadRole::vital, {s.p.x, s.p.y, side, side}, tintOf(hostileColor, 1),
                          {a, Program::diamond, 0.62496, 0}, {40, 0, -10000, 1});
            } else {
                const double side = 19 + 0.35 * plasmaLevel;
                const bool armed = s.p.x - s.startX >= 28 && s.age >= 0.22;
                list_.add(QuadRole::scene, {s.p.x, s.p.y, side, side}, {1, 1, 1, 1},
                          {a + kPi / 2, Program::plasma, plasmaLevel, armed ? 1.0 : 0.0},
                          {25, 0, 25, 0});
                // The count covers one frame's bombs, so plasma can take no more than 24 places in
                // the shared spark pool per tick.
                if (emit && trails < 24) {
                    ++trails;
                    spark({s.p.x - 5, s.p.y}, {-25, 0}, {0.15f, 1.1f, 0.65f}, 2.2, 0.18, 15);
                }
            }
        }
    }
}

// Shield pickups bobbing and rocking in their diamond frames.
void FlightEffects::addPickups(const FrameInputs& in) {
    if (in.hangar) return;
    const QuadLanes frameTint = tintOf(lin(0xFFDA76), 0.9);
    for (const Pickup& pickup : in.game.pickups) {
        // The rocking narrows just the inner picture by its cosine; the frame keeps its size, and
        // both use the same y so they bob together.
        const double theta = 0.25 * std::sin(pickup.age);
        const double y = pickup.p.y - 3 * std::sin(3 * pickup.age);
        list_.add(QuadRole::vital, {pickup.p.x, y, 27 * std::cos(theta), 27}, {1, 1, 1, 1},
                  {0, Program::pickup, 0, 0}, {25, -27 * std::sin(theta), 25, 0});
        list_.add(QuadRole::vital, {pickup.p.x, y, 38, 38}, frameTint,
                  {0, Program::diamond, 0.83, 0}, {26, 0, 26, 0});
    }
}

// What marks a ship on the field: a boss's arrival ward, an elite's health bar and the lane of
// a marked charge.
void FlightEffects::addEnemyMarkers(const FrameInputs& in) {
    if (in.hangar) return;
    for (const Enemy& e : in.game.enemies) {
        // The negated test also skips a ship whose hit points are NaN, which hp <= 0 would let
        // through.
        if (e.age < 0 || !(e.hp > 0)) continue;
        const double r = e.radius;
        if (isBoss(e.hull) && e.age < 2) {
            list_.add(QuadRole::scene, {e.p.x, e.p.y, 3.3 * r, 3.3 * r}, tintOf(lin(0x67BAFF), 1),
                      {0, Program::ward, 1 - e.age / 2, 0}, {40, 0, 40, 0});
        }
        if (e.elite) {
            const double w = std::min(1.2 * r, 62.0);
            const double y = e.p.y - 13 - r;
            // A fill never reaches past its bar, whatever the hit points say.
            const double f = e.maxHP > 0 ? std::min(e.hp / e.maxHP, 1.0) : 1.0;
            list_.add(QuadRole::scene, {e.p.x, y, w, 5}, tintOf(lin(0x130D1B), 0.9),
                      {0, Program::normalSolid, 0, 0}, {35, 0, 35, 2});
            // Shrinks towards the left end by moving the centre. With w = 48 and f = 0.5 the fill
            // is 22.5 wide and moved 11.25 left, so it runs from -22.5 to 0 around the bar's
            // middle.
            list_.add(QuadRole::scene, {e.p.x - (w - 3) * (1 - f) / 2, y, (w - 3) * f, 2.4},
                      tintOf(lin(eliteHex(e.elite, 0xFFB070)), 1), {0, Program::normalSolid, 0, 0},
                      {36, 0, 36, 2});
        }
        // A negative chargeTime means no charge is marked, and the lane disappears once the ship
        // is running. The quad reaches from x = 0 to the ship.
        if (e.chargeTime >= 0 && !e.running) {
            list_.add(QuadRole::vital, {e.p.x / 2, e.chargeY, e.p.x, 4.8 * (r + 8)}, {1, 1, 1, 1},
                      {0, Program::beam, e.chargeTime / 1.2, 0}, {37, 0, 37, 0});
        }
    }
}

// A ring around every ship that would cost shields on contact, coloured by what it costs; a
// lethal one pulses (held still with reduce motion).
void FlightEffects::addRamWarnings(const FrameInputs& in) {
    // Fills the member vector reserved in the constructor, so its memory is reused from frame to
    // frame.
    in.game.ramWarnings(warnings_);
    for (const RamWarning& w : warnings_) {
        const double pulse = w.lethal && !reduced_ ? 1 + 0.05 * std::sin(14 * in.elapsed) : 1.0;
        // The ring closes in as proximity rises: a radius of 30 without pulse gives 2 * (58.5 + 6)
        // = 129 at proximity 0 and 2 * (40.5 + 6) = 93 at 1.
        const double diameter = 2 * (w.radius * (1.95 - 0.6 * w.proximity) * pulse + 6);
        const Rgb color = w.lethal             ? lin(0xFF3D8B) * 2.3
                          : w.tier == "costly" ? lin(0xFFB45C) * 1.9
                                               : lin(0x79AAFF) * 1.6;
        list_.add(QuadRole::vital, {w.p.x, w.p.y, diameter, diameter}, tintOf(color, 0.85),
                  {0, Program::ring, w.lethal ? 0.8 : 0.9, 40}, {39, 0, 3039, 2});
    }
}

// A boss's ion lance: the beam across its lane and the charge at its source, charging for
// 1.45 s and then firing.
void FlightEffects::addLance(const FrameInputs& in) {
    if (in.hangar || !in.game.lance) return;
    const Lance& lance = *in.game.lance;
    const double t = lance.age;
    const double q = std::min(t / 1.45, 1.0);
    const double active = t >= 1.45 ? 1.0 : 0.0;
    list_.add(QuadRole::vital, {lance.x / 2, lance.y, lance.x, 86.4}, {1, 1, 1, 1},
              {0, Program::beam, q, active}, {32, 0, 32, 0});
    // The charge swells from 105 to 140 and drops to 104 at the moment of firing, the same moment
    // active turns to 1.
    const double side = t < 1.45 ? 105 + 35 * q : 104;
    list_.add(QuadRole::vital, {lance.x, lance.y, side, side}, {1, 1, 1, 1},
              {0, Program::charge, q, active}, {36, 0, 4036, 2});
}

// Lightning bolts, newest first, from the mount that fired them; a bolt whose mount lost its
// lightning (or whose drone is gone, or the fighter) goes at once.
void FlightEffects::addBolts(const FrameInputs& in, const FighterPose& pose) {
    const Combat& game = in.game;
    // Drones at level 20 put the muzzle 14 * 1.4 = 19.6 ahead of the drone's centre.
    const double droneReach =
        14 * (1 + 0.02 * static_cast<double>(game.campaign.build.usableLevel("drones")));
    // Tests before decrementing, so the unsigned index ends cleanly at 0. Erasing shifts just the
    // later bolts, which are already done, and keeps their age order.
    for (std::size_t i = bolts_.size(); i-- > 0;) {
        Bolt& bolt = bolts_[i];
        bolt.age += in.dt;
        const bool mountKnown =
            bolt.mount >= 0 && static_cast<std::size_t>(bolt.mount) < game.mounts.size();
        // The order matters: mountKnown must hold before mounts is indexed, and the last test
        // makes sure the drone used for the origin below exists.
        const bool keeps =
            bolt.age < bolt.life && !in.gone && mountKnown &&
            game.mounts[static_cast<std::size_t>(bolt.mount)] == Weapon::lightning &&
            (bolt.mount == 0 || static_cast<std::size_t>(bolt.mount - 1) < game.drones.size());
        if (!keeps) {
            bolts_.erase(bolts_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Worked out afresh each frame, so the bolt stays attached to a ship that moves during its
        // life.
        const Point origin =
            bolt.mount == 0
                ? pose.centre + Point{25 * pose.scale, 0}
                : game.drones[static_cast<std::size_t>(bolt.mount - 1)] + Point{droneReach, 0};
        LightningBolt::draw(origin, bolt, list_);
    }
}

// The glints of heavy hits, growing as they fade out.
void FlightEffects::addGlints(const FrameInputs& in) {
    for (std::optional<Burst>& slot : glints_) {
        if (!slot) continue;
        slot->age += in.dt;
        const double t = slot->age / slot->duration;
        if (t >= 1) {
            slot.reset();
            continue;
        }
        // Grows from 55 % of the given size to the whole of it over the glint's life.
        const double size = slot->radius * (0.55 + 0.45 * t);
        list_.add(QuadRole::burst, {slot->p.x, slot->p.y, size, size}, tintOf(slot->color, 1),
                  {0, Program::nova, t, 0}, {42, 0, 4042, 0});
    }
}

// Rings widen and fade; every other burst grows through its program.
void FlightEffects::addBursts(const FrameInputs& in) {
    for (std::size_t i = bursts_.size(); i-- > 0;) {
        Burst& b = bursts_[i];
        b.age += in.dt;
        const double t = b.age / b.duration;
        if (t >= 1) {
            // The last entry fills the gap, which avoids shifting but gives up the order. Going
            // downwards makes this correct: the entry moved in has already been aged and drawn
            // this frame, so it is neither skipped nor aged twice.
            b = bursts_.back();
            bursts_.pop_back();
            continue;
        }
        if (b.type == Program::ring) {
            // For rings the radius is a true one and the size a diameter: radius 65 at half time
            // gives 2 * (1 + 32.5) = 67, with an alpha of 0.35.
            const double size = 2 * (1 + b.radius * t);
            list_.add(QuadRole::burst, {b.p.x, b.p.y, size * b.stretch, size},
                      tintOf(b.color, 0.7 * (1 - t)), {0, Program::ring, 0.92, 48}, {35, 0, 35, 0});
        } else {
            // Here the radius serves as the full side of the quad, so a blast of 350 opens at
            // 122.5 and ends at 350.
            const double size = b.radius * (0.35 + 0.65 * t);
            list_.add(QuadRole::burst, {b.p.x, b.p.y, size * b.stretch, size}, tintOf(b.color, 1),
                      {0, b.type, t, 0}, {40, 0, 40, 0});
        }
    }
}

// Sparks fly on under drag, stretch with their speed and cool from white through orange as
// they age.
void FlightEffects::addSparks(const FrameInputs& in) {
    const double dt = in.dt;
    // An exponential gives the same slowing however the time is cut into frames; after one second
    // about 17 % of the speed is left. The z velocity is not slowed.
    const double drag = std::exp(-1.8 * dt);
    for (std::size_t i = sparks_.size(); i-- > 0;) {
        Ember& s = sparks_[i];
        s.age += dt;
        if (s.age >= s.life) {
            // Filled from the back as in addBursts, which again relies on the loop running
            // downwards.
            s = sparks_.back();
            sparks_.pop_back();
            continue;
        }
        s.p += s.v * dt;
        s.z += s.vz * dt;
        s.v = s.v * drag;
        const double f = 1 - s.age / s.life;
        const double speed = std::sqrt(s.v.x * s.v.x + s.v.y * s.v.y);
        // Size 5 at speed 100 gives a new spark a length of 9 and a width of 9 / 2.55 = 3.5; the
        // length factor falls to 0.4 by the end of its life.
        const double len = (s.size + 0.04 * speed) * (0.4 + 0.6 * f);
        const double width = len / (1.3 + speed / 80);
        // Green and blue fade with the square of the remaining life and red in proportion to it:
        // at half life they stand at 0.25 and 0.5, which shifts the colour towards red.
        list_.add(QuadRole::spark, {s.p.x, s.p.y, len, width},
                  {s.color.r * f, s.color.g * f * f, s.color.b * f * f, 1},
                  {std::atan2(s.v.y, s.v.x), Program::ember, 0, 0}, {s.z, 0, 0, 0});
    }
}

}  // namespace skerryvale::graphics
