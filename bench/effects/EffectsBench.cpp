// The effect layer's figure:
//   WorstFrame   one full update and quad-list build at the worst state: every pool full
//                (1,400 sparks, 20 rings and 18 other bursts, 16 long bolts, 4 glints), 260
//                rounds, 72 enemies with their markers, 10 pickups, six ram warnings and the
//                lance; the bolts alone make 6,144 quads, so the frame also overflows the
//                6,500 the pass draws and gives up its decorative quads (target: at most 1 ms).
// It also reports its time against Reference, a fixed floating-point loop measured in the same
// run, so the ratio holds across machines.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/Combat.h"
#include "graphics/FlightEffects.h"
#include "support/ReferenceLoop.h"

namespace {

using namespace skerryvale;
using namespace skerryvale::graphics;

constexpr Date kDay{1773014400.0};

BENCHMARK(bench::Reference)->Name("Reference");

Combat crowdedField(const Clock& clock) {
    Combat c(Campaign{}, clock);
    c.startMode(Campaign{}, RunMode::practice, 20, 7u, std::nullopt);
    c.phase = Phase::flight;
    c.shields = 4;
    c.player = {300, 450};
    c.enemies.clear();
    c.shots.clear();
    c.pickups.clear();
    for (int i = 0; i < 72; ++i) {
        Enemy e;
        e.id = ++c.nextID;
        e.hull = i == 0 ? Hull::crown : (i % 3 == 0 ? Hull::bulwark : Hull::manta);
        e.radius = i == 0 ? 70 : 24;
        e.maxHP = 40;
        e.hp = 10 + i % 30;
        e.age = i == 0 ? 1 : 5;
        if (i % 4 == 1) e.elite = static_cast<Elite>(i % 3);
        if (i % 6 == 2) e.chargeTime = 0.5;
        e.chargeY = 200 + i * 5;
        // A ring of ships close around the fighter, the rest across the field.
        e.p = i < 8 ? Point{300 + 150 * std::cos(i * 0.8), 450 + 150 * std::sin(i * 0.8)}
                    : Point{500 + (i % 12) * 90.0, 100 + (i / 12) * 120.0};
        c.enemies.push_back(e);
    }
    const Round kinds[] = {Round::cannon, Round::laser, Round::missile, Round::plasma};
    for (int i = 0; i < 260; ++i) {
        Shot s;
        s.id = ++c.nextID;
        s.kind = i < 212 ? kinds[i % 4] : Round::hostile;
        s.damage = 2;
        s.p = {300 + (i % 40) * 30.0, 80 + (i % 23) * 30.0};
        s.startX = s.p.x - 100;
        s.velocity = s.kind == Round::hostile ? Point{-200, 10} : Point{400, 0};
        s.age = 0.5;
        c.shots.push_back(s);
    }
    for (int i = 0; i < 10; ++i) c.pickups.push_back({++c.nextID, {600.0 + 40 * i, 700}, 1.0 * i});
    c.lance = Lance{++c.nextID, 1100, 450, 1.0, false};
    return c;
}

FlightEffects fullPools(const Combat& game) {
    FlightEffects fx(false);
    for (int i = 0; i < 20; ++i) fx.cue("upgrade", {400.0 + i, 400});
    for (int i = 0; i < 18; ++i) fx.event(BlastEffect{{900, 300.0 + i}, Hull::manta, true, 1});
    for (std::size_t b = 0; b < FlightEffects::kMaxBolts; ++b) {
        ArcEffect arc;
        arc.points.push(game.player);
        for (std::size_t k = 1; k < ArcPath::kCapacity; ++k) {
            // Long zigzag jumps: every bolt reaches its 192 lines, so the frame overflows.
            arc.points.push({k % 2 == 0 ? 400.0 : 1500.0, 100 + 30.0 * static_cast<double>(k + b)});
        }
        arc.mount = 0;
        arc.level = 20;
        fx.event(arc);
    }
    Enemy boss;
    boss.hull = Hull::crown;
    for (int i = 0; i < 4; ++i) fx.heavyImpact({1000, 400.0 + i}, boss);
    while (fx.sparks().size() < FlightEffects::kMaxSparks) fx.event(ImpactEffect{{700, 450}});
    return fx;
}

void WorstFrame(benchmark::State& state) {
    const FixedClock clock{kDay};
    const Combat game = crowdedField(clock);
    const FlightEffects start = fullPools(game);
    FlightEffects fx = start;
    FXFrame frame{};
    frame.clock.z = 0.7f;
    frame.travel.x = 0.6f;  // warp streaks too
    std::size_t quads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fx = start;
        state.ResumeTiming();
        fx.update(game, 0.004, frame, 0.2, 10.0);
        benchmark::DoNotOptimize(fx.quads().data());
        quads = fx.quads().size();
    }
    state.counters["quads"] = static_cast<double>(quads);
    bench::reportAgainstReference(state);
}
BENCHMARK(WorstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
