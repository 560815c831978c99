#include "graphics/ArenaLook.h"

#include <algorithm>
#include <cmath>

#include "engine/Loadout.h"
#include "engine/Numerics.h"

namespace skerryvale::graphics {

using scene::Color;

namespace look {

double clamp01(double x) {
    if (!(x > 0)) return 0;
    return x < 1 ? x : 1;
}

double smooth(double x) {
    return x * x * (3 - 2 * x);
}

double gradeTarget(std::int64_t sector, bool boss, bool overdrive) {
    const double n = static_cast<double>(sector);
    double target = 0.85 * std::min(std::max(n - 1, 0.0) / 14, 1.0);
    if (boss) {
        target = std::max(target + 0.2, 0.7);
        if (overdrive) target += 0.25;
    }
    return target;
}

Color mix(Color a, Color b, double t) {
    auto lane = [t](float x, float y) {
        return static_cast<float>((1 - t) * static_cast<double>(x) + t * static_cast<double>(y));
    };
    return {lane(a.r, b.r), lane(a.g, b.g), lane(a.b, b.b), 1};
}

Color rimColour(double grade) {
    Color c = mix(Color::fromSRGB(0x3B93FF), Color::fromSRGB(0x8A5CFF), smooth(clamp01(2 * grade)));
    c = mix(c, Color::fromSRGB(0xFF6A3A), smooth(clamp01((grade - 0.5) * 2)));
    return mix(c, Color::fromSRGB(0xFF4326), smooth(clamp01((grade - 1) / (1.2 - 1.0))));
}

Color skyTint(double grade, Color rim) {
    return mix(Color::fromSRGB(0x566A84), rim, std::min(grade / 0.6, 1.0) * 0.22);
}

double warpAmount(double warpClock) {
    const double u = 1 - warpClock / ArenaLook::kWarpSeconds;
    return smooth(clamp01(u / 0.18)) * (1 - smooth(clamp01((u - 0.5) * 2)));
}

double backdropTarget(std::int64_t sector) {
    const std::int64_t band = std::max<std::int64_t>(sector - 1, 0) / 3;
    return static_cast<double>(band % 2);
}

}  // namespace look

namespace {

float lane(double v) {
    return static_cast<float>(v);
}

// min(rate × dt, 1): the share of the way an eased value moves this frame.
double ease(double rate, double dt) {
    return std::min(rate * dt, 1.0);
}

}  // namespace

ArenaLook::Output ArenaLook::advance(const Input& in, FlightRandom& rng, FXFrame& frame) {
    Output out;
    const double dt = in.dt;
    const double t = in.time;
    const bool hangar = in.phase == Phase::hangar;
    const bool flying = in.phase == Phase::flight;

    // Sector, boss and grade. The grade is taken at once after a reset, eased afterwards.
    const std::int64_t n = hangar ? 0 : in.wave;
    const Enemy* boss = in.boss;
    const double target =
        std::min(look::gradeTarget(n, boss != nullptr && !hangar, boss && boss->overdrive), 1.2);
    grade = gradeReady ? grade + ease(0.8, dt) * (target - grade) : target;
    gradeReady = true;

    // A sector advance by exactly one during flight warps.
    if (flying && wave >= 1 && n == wave + 1) warpClock = kWarpSeconds;
    wave = n;
    warpClock = std::max(warpClock - dt, 0.0);

    // The rim light and the sky are recoloured only when the grade moved by a 1/256 step.
    const std::int64_t step = roundTo<std::int64_t>(grade * 256);
    if (step != gradeStep) {
        gradeStep = step;
        out.recolour = true;
        out.rim = look::rimColour(grade);
        out.skyTint = look::skyTint(grade, out.rim);
    }

    const double w = in.reduced ? 0.0 : look::warpAmount(warpClock);

    if (flying) {
        music += ease(28, dt) * ((in.reduced ? 0.0 : in.beat) - music);
    } else {
        music = 0;
    }

    whiteout = whiteout > 0.01 ? whiteout * std::exp(-6.5 * dt) : 0.0;
    shake *= std::exp(-16 * dt);

    // Only a boss going into overdrive under our eyes starts the rumble.
    const int bossPhase = boss == nullptr ? 0 : (boss->overdrive ? 2 : 1);
    if (lastBossPhase == 1 && bossPhase == 2) overdriveClock = kOverdriveRumbleSeconds;
    lastBossPhase = bossPhase;
    overdriveClock = std::max(overdriveClock - dt, 0.0);

    double rumble = 0;
    if (flying && !in.reduced) {
        const double k = boss ? 1 - boss->age / 3.2 : 0.0;
        rumble = boss && k > 0 ? 2.6 * k : overdriveClock;
    }

    // The jitter draws happen every frame, whatever the amplitudes, so the scene's random
    // sequence does not depend on them.
    const double u1 = rng.unit();
    const double u2 = rng.unit();
    out.cameraX = shake * (u1 - 0.5) + rumble * (std::sin(21 * t) + 0.5 * std::sin(34 * t + 1.3));
    out.cameraY =
        shake * (u2 - 0.5) + 0.7 * rumble * (std::sin(17 * t + 0.7) + 0.5 * std::sin(29 * t));
    const double zoom = 1 + 0.028 * w;
    out.orthographicScale = 450 / zoom;

    // The arrival glow of a run's first 2.2 s; limited to 0 ... 1 so that it does not turn
    // negative (and, added up, ever brighter) once the run is older.
    const double arrival = in.reduced ? 0.0 : std::max(w, look::clamp01(1 - in.elapsed / 2.2));
    const double tier = investmentTier(in.investment);

    blend += ease(0.5, dt) * (look::backdropTarget(n) - blend);

    frame.clock = {lane(in.reduced ? 0.0 : t), lane(static_cast<double>(n)), lane(grade),
                   lane(music)};
    frame.travel = {lane(w), lane(arrival), lane(whiteout), lane(tier / 3)};
    frame.sky = {lane(in.reduced ? 0.0 : 0.15 * t), lane(blend), lane(out.cameraX),
                 lane(out.cameraY)};
    frame.camera = {lane(zoom), lane(in.elapsed), lane(t), 0};
    return out;
}

void ArenaLook::kick(Hull hull, bool big, bool reduced) {
    if (reduced) return;
    const bool boss = isBoss(hull);
    shake = std::max(shake, boss ? 9.0 : big ? 5.0 : 2.0);
    if (boss) whiteout = 1;
}

void ArenaLook::reset() {
    lastBossPhase = 0;
    gradeReady = false;
    wave = 0;
    warpClock = 0;
    overdriveClock = 0;
    music = 0;
    grade = 0;
    shake = 0;
    whiteout = 0;
}

}  // namespace skerryvale::graphics
