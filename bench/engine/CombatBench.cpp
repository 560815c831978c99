// The flight engine's two figures:
//   SubStepAtCaps   one simulation sub-step with 72 enemies, 196 player and 48 hostile rounds
//                   and the practice build firing everything (target: well under 20 us);
//   ScriptedRun     a whole scripted campaign run, as simulated seconds per wall second
//                   (target: at least 5000).
// Each also reports its time against Reference, a fixed floating-point loop measured in the same
// run, so the ratios hold across machines.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/Combat.h"
#include "sim/HeadlessRun.h"
#include "support/ReferenceLoop.h"

namespace {

using namespace skerryvale;

constexpr Date kDay{1773014400.0};

BENCHMARK(bench::Reference)->Name("Reference");

Combat atTheCaps(const Clock& clock) {
    Combat c(Campaign{}, clock);
    c.startMode(Campaign{}, RunMode::practice, 20, 7u, std::nullopt);
    c.enemies.clear();
    c.shots.clear();
    for (int i = 0; i < 72; ++i) {
        Enemy e;
        e.id = ++c.nextID;
        e.hull = i % 7 == 0 ? Hull::wraith : (i % 3 == 0 ? Hull::bulwark : Hull::manta);
        e.radius = 24;
        e.maxHP = e.hp = 1e12;
        e.speed = 120;
        e.lane = 100 + (i % 12) * 50;
        e.p = {700 + (i / 12) * 130.0, e.lane};
        e.originX = e.p.x + 600;
        e.age = 5;
        e.formation = i % 4;
        e.gunner = i % 2 == 0;
        e.evasion = 0.5;
        e.shotTime = 0.5 + 0.01 * i;
        e.special = 99;
        c.enemies.push_back(e);
    }
    const Round kinds[] = {Round::cannon, Round::laser, Round::missile, Round::plasma};
    for (int i = 0; i < 196 + 48; ++i) {
        Shot s;
        s.id = ++c.nextID;
        s.kind = i < 196 ? kinds[i % 4] : Round::hostile;
        s.damage = 1;
        s.p = {300 + (i % 40) * 30.0, 80 + (i % 23) * 30.0};
        s.startX = s.p.x - 100;
        s.velocity = s.kind == Round::hostile ? Point{-200, 10} : Point{400, 0};
        s.life = 3;
        s.age = 0.5;
        c.shots.push_back(s);
    }
    c.immunity = 1e9;  // the fighter survives the benchmark
    return c;
}

void SubStepAtCaps(benchmark::State& state) {
    const FixedClock clock{kDay};
    const Combat start = atTheCaps(clock);
    Combat c = start;
    const Control input{{0, 0.5}, std::nullopt, true, false};
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 16 == 0) {
            state.PauseTiming();
            c = start;
            state.ResumeTiming();
        }
        c.step(1.0 / 120, input);
        c.events.clear();
        c.soundCues.clear();
    }
    bench::reportAgainstReference(state);
}
BENCHMARK(SubStepAtCaps)->Unit(benchmark::kMicrosecond);

void ScriptedRun(benchmark::State& state) {
    const FixedClock clock{kDay};
    double simulated = 0;
    for (auto _ : state) {
        sim::RunOptions options;
        options.seed = 0xBEEF;
        options.seconds = 120;
        options.retry = true;
        sim::HeadlessRun run(options, clock);
        run.run();
        simulated += run.result().simulatedSeconds;
    }
    state.counters["simulated_per_wall_second"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    bench::reportAgainstReference(state);
}
BENCHMARK(ScriptedRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
