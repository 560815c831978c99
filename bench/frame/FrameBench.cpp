// One display frame of the game loop with a do-nothing scene and audio: the input, a 0.05 s
// frame's six sub-steps of a busy sector-20 practice run with fire held, the outboxes drained
// and the cadences (target: at most 0.5 ms a frame). Frame times the loop alone over a stub
// host; ControllerFrame the whole controller's frame with its snapshot and saving cadences.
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

class QuietScene final : public FlightScene {
public:
    void reset() override {}
    void event(const Effect&) override {}
    void cue(std::string_view, Point) override {}
    void update(const Combat&, double, double) override {}
    bool submit() override { return true; }
    void setReducedMotion(bool) override {}
    double warpClock() const override { return 0; }
    double overdriveClock() const override { return 0; }
    double music() const override { return 0; }
};

class QuietSound final : public FlightSound {
public:
    bool muted() const override { return false; }
    void setMuted(bool) override {}
    void prepare() override {}
    void activate() override {}
    void suspend() override {}
    void event(std::string_view, double, bool) override {}
    void update(double, const Combat&) override {}
    double kick() const override { return 0.5; }
    double intensityValue() const override { return 0.5; }
    int tierValue() const override { return 3; }
    bool running() const override { return true; }
};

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
    void finishFrame(double, Phase, bool) override {}
    int refreshRate() const override { return 60; }

    Combat combat;
    QuietScene sceneFake;
    QuietSound soundFake;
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
    testing::ControllerRig rig;
    FlightController& flight = rig.ready();
    const auto key = [&](std::uint16_t code, bool down) {
        flight.key(platform::KeyEvent{down, false, true, code, 0, 0});
    };
    flight.startPractice(20);
    key(49, true);  // fire held
    double target = 1;
    int frames = 0;
    for (auto _ : state) {
        if (flight.game().phase != Phase::flight) {
            state.PauseTiming();
            flight.startPractice(20);
            key(49, true);
            state.ResumeTiming();
        }
        // Weave up and down, so the fighter keeps meeting the waves.
        const bool up = (++frames / 20) % 2 == 0;
        key(up ? 13 : 1, true);
        key(up ? 1 : 13, false);
        flight.draw(target += 0.05);
    }
    state.counters["enemies"] = static_cast<double>(flight.game().enemies.size());
    state.counters["shots"] = static_cast<double>(flight.game().shots.size());
}
BENCHMARK(ControllerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
