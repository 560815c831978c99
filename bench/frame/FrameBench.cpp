// One display frame of the game loop with a do-nothing scene and audio: the input, a 0.05 s
// frame's six sub-steps of a busy sector-20 practice run with fire held, the outboxes drained
// and the cadences (target: at most 0.5 ms a frame). Frame times the loop alone over a stub
// host; ControllerFrame the whole controller's frame (two key events, the loop, the snapshot
// refreshed every other frame, the save check) against the quiet scene and audio of the
// controller tests, from the same busy moment.
// Reported beside Reference, a fixed floating-point loop measured in the same run, so the ratio
// holds across machines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "ControllerFakes.h"
#include "engine/Combat.h"
#include "interface/FrameLoop.h"

namespace {

using namespace skerryvale;

double referenceWork(int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += std::sin(i * 0.001) * std::sqrt(i + 1.0);
    return sum;
}

void Reference(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(referenceWork(10000));
}
BENCHMARK(Reference);

class WallClock final : public platform::MonotonicClock {
public:
    double now() override { return 0; }
    void sleepUntil(double) override {}
};

class BusyHost final : public FrameHost {
public:
    explicit BusyHost(const Clock& clock) : combat(Campaign{}, clock) {
        combat.startMode(Campaign{}, RunMode::practice, 20, 7u, std::nullopt);
        control.held = true;
        control.axis = {0, 0.3};
    }
    Combat& game() override { return combat; }
    FlightScene* scene() override { return &sceneFake; }
    FlightSound& sound() override { return soundFake; }
    double lastTime() const override { return last; }
    void setLastTime(double t) override { last = t; }
    bool renderOnly() const override { return false; }
    bool replaying() const override { return false; }
    const FlightReplay* playback() const override { return nullptr; }
    std::size_t& playbackCursor() override { return index; }
    int replaySpeed() const override { return 1; }
    void stopReplay() override {}
    Control controls(double) override {
        control.axis.y = -control.axis.y;  // weave, so the fighter keeps meeting the waves
        return control;
    }
    void recordFrame(double, const Control&) override {}
    void updateEscalation(double) override {}
    void drawViews(double) override {}
    void finishFrame(double, Phase, bool) override {}
    int refreshRate() const override { return 60; }

    Combat combat;
    testing::QuietScene sceneFake;
    testing::QuietSound soundFake;
    Control control;
    double last = 0;
    std::size_t index = 0;
};

void Frame(benchmark::State& state) {
    FixedClock date{Date{1773014400.0}};
    WallClock wall;
    FrameTiming timing(false, nullptr);
    FrameLoop loop(wall, timing);
    BusyHost host(date);
    double target = 1;
    // Into the thick of the sector first.
    for (int i = 0; i < 600; ++i) loop.draw(host, target += 1.0 / 60);
    const Combat busy = host.combat;
    const double busyTarget = target;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 200 == 0 || host.combat.phase != Phase::flight) {
            state.PauseTiming();
            host.combat = busy;
            target = busyTarget;
            state.ResumeTiming();
        }
        loop.draw(host, target += 0.05);
    }
    state.counters["enemies"] = static_cast<double>(busy.enemies.size());
    state.counters["shots"] = static_cast<double>(busy.shots.size());
}
BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);

void ControllerFrame(benchmark::State& state) {
    testing::QuietControllerRig rig;
    FlightController& flight = rig.start();
    const auto key = [&](std::uint16_t code, bool down) {
        flight.key(platform::KeyEvent{down, false, true, code, 0, 0});
    };
    flight.startPractice(20);
    key(49, true);  // fire held
    int frames = 0;
    // Weave up and down, so the fighter keeps meeting the waves.
    const auto weave = [&] {
        const bool up = (++frames / 20) % 2 == 0;
        key(up ? 13 : 1, true);
        key(up ? 1 : 13, false);
    };
    double target = 1;
    // Into the thick of the sector first, then back to that moment every 200 frames.
    for (int i = 0; i < 600; ++i) {
        weave();
        flight.draw(target += 1.0 / 60);
    }
    const Combat busy = flight.game();
    for (auto _ : state) {
        if (frames % 200 == 0 || flight.game().phase != Phase::flight) {
            state.PauseTiming();
            flight.game() = busy;
            state.ResumeTiming();
        }
        weave();
        flight.draw(target += 0.05);
    }
    state.counters["enemies"] = static_cast<double>(busy.enemies.size());
    state.counters["shots"] = static_cast<double>(busy.shots.size());
}
BENCHMARK(ControllerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
