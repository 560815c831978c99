// The interface's CPU cost per frame: a screen of about 300 views and 2,000 glyphs built from
// state, laid out, recorded and turned into GPU instances (a changed frame), and the same screen
// when nothing changed. The budget is 1 ms of CPU for a changed frame.
//
// Times are also given as a ratio to a reference measured in the same run (sorting 100,000
// integers), so figures from different machines can be compared.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

#include "interface/kit/CabinetLine.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Stage.h"
#include "platform/ui/gl/UiRenderer.h"

namespace {

using namespace skerryvale;
using namespace skerryvale::ui;

// Runs the sort once per process: the function-local static keeps the result, so later calls just
// return it. The minimum of seven runs is kept because an interruption can only lengthen a run.
// report() calls this after the benchmark's elapsed time has been taken, so the cost of this
// measurement never enters a UI figure.
double referenceSeconds() {
    static double seconds = [] {
        std::vector<int> base(100000);
        std::uint32_t x = 12345;
        // Unsigned arithmetic wraps modulo 2^32, so the fixed start value gives the same unsorted
        // data in every run and on every machine.
        for (int& v : base) v = static_cast<int>(x = x * 1664525u + 1013904223u);
        double best = 1e9;
        for (int run = 0; run < 7; ++run) {
            // Each run sorts a fresh copy, made before the clock starts; sorting the previous
            // run's result would time already ordered data.
            std::vector<int> v = base;
            auto t0 = std::chrono::steady_clock::now();
            std::sort(v.begin(), v.end());
            // Makes the sorted data count as used, so the optimizer cannot drop the sort being
            // timed.
            benchmark::DoNotOptimize(v.data());
            best = std::min(
                best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

// About 300 views and 2,000 glyphs: a flight log of 36 entries beside a card of buttons, bars
// and texts.
void buildScreen(Ui& ui, int frame) {
    static const char* const kLines[] = {
        "Sector 12 cleared \xC2\xB7 hull Vanguard \xC2\xB7 credits +24",
        "Boss engaged: the Crown, shields holding at 62 percent",
        "Upgrade installed: twin cannon mounts, cycle time reduced",
        "Daily challenge SV-1A2B3C4D recorded on the leaderboard",
    };
    ui.hstack(24, VAlign::top, [&] {
          ui.vstack(4, HAlign::leading,
                    [&] {
                        for (int i = 0; i < 36; ++i) {
                            ui.hstack(8, VAlign::firstBaseline, [&] {
                                // The index runs from 1 to 36, so two digits and the terminator
                                // fit.
                                char n[8];
                                std::snprintf(n, sizeof n, "%02d", i + 1);
                                CabinetText{n, 11, 0x899FB5, 1, true, false}.view(ui);
                                // The 36 rows cycle through the four lines, so each line appears
                                // nine times.
                                CabinetText{kLines[i % 4], 13, 0xADC4D5, 0, false, false}.view(ui);
                                ui.spacer(0);
                            });
                        }
                    })
              .padding(16)
              .frame(520, -1)
              .background(Shape::rounded(14), Paint::solid(Color::hex(0x07111E, 0.9f)));
          ui.vstack(
                8, HAlign::leading,
                [&] {
                    CabinetText{"Prepare for launch", 21, 0xEEF6FF, 0, true, false}.view(ui);
                    // The only part of the screen that depends on frame: consecutive frame numbers
                    // differ in this text alone, and equal ones describe the same screen. Six
                    // digits is a minimum width, and the longest int still fits in 16 bytes.
                    char score[16];
                    std::snprintf(score, sizeof score, "%06d", frame);
                    CabinetText{score, 22, 0xEEF6FF, 0, true, false}.view(ui).shadow(
                        Color::hex(0x8FE2FF), 8);
                    CabinetPrimary::view(ui, viewId("bench.primary"), "LAUNCH CAMPAIGN", [] {});
                    for (int r = 0; r < 6; ++r) {
                        ui.hstack(8, VAlign::center, [&] {
                            // The control id combines the name with r * 2 + c, which numbers the
                            // twelve buttons 0 to 11 without repeats: row 2, column 1 gives 5.
                            for (int c = 0; c < 2; ++c)
                                CabinetText{
                                    "Controls \xC2\xB7 Auto ON", 12, 0xB6CDDD, 0.4f, true, false}
                                    .view(ui)
                                    .maxWidth()
                                    .frame(-1, 36)
                                    .background(Shape::rounded(8),
                                                Paint::solid(Color::hex(0x102234, 0.9f)))
                                    .border(Shape::rounded(8), Color::hex(0x6285A0, 0.35f), 1)
                                    .control(viewId("bench.button",
                                                    static_cast<std::uint64_t>(r * 2 + c)));
                        });
                    }
                    // Dividing by 8.0 keeps the fraction: the bars step from 0.125 to 1.0, where
                    // integer division would give 0 for the first seven.
                    for (int b = 0; b < 8; ++b)
                        CabinetLine{(b + 1) / 8.0, 3, 0x4B9CE2, 0x92EFFF, 0x1E3346}.view(ui);
                })
              .padding(24)
              .frame(368, -1)
              .background(Shape::rounded(20), Paint::linear(Color::hex(0x142B3D),
                                                            Color::hex(0x07111E), {0, 0}, {1, 1}));
      }).padding(28);
}

// Declaration order matters: members are built top to bottom and destroyed in reverse. The GL
// context therefore exists before the renderer and outlives it, and the fonts are ready when the
// screen and renderer are constructed from them.
struct Fixture {
    gl::HeadlessContext context;
    FontLibrary fonts{SKERRYVALE_BENCH_FONTS_DIR, nullptr};
    Screen screen{fonts};
    UiRenderer renderer{fonts};
};

// Built on the first call and shared by both UI benchmarks, so the screen carries its state from
// one to the next. The benchmarks call it before starting their clocks, which keeps the setup out
// of their times.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Time of one iteration over the reference's, from the loop's own wall time.
void report(benchmark::State& state, double seconds) {
    // At least one iteration is assumed, so the division is defined even if the loop never ran.
    // For example, 0.5 s over 1,000 iterations is 0.0005 s each, a budget_share of 0.5.
    double perIteration =
        seconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["per_reference"] = perIteration / referenceSeconds();
    state.counters["budget_share"] = perIteration / 1e-3;  // of the 1 ms budget
}

// Shows the reference as a row of its own. The copy of the data is inside the timed loop here, and
// the library reports an average rather than the best run, so this figure is not interchangeable
// with referenceSeconds().
void BM_ReferenceSort(benchmark::State& state) {
    std::vector<int> base(100000);
    std::uint32_t x = 12345;
    for (int& v : base) v = static_cast<int>(x = x * 1664525u + 1013904223u);
    for (auto _ : state) {
        std::vector<int> v = base;
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_UiChangedFrame(benchmark::State& state) {
    Fixture& f = fixture();
    int frame = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Incremented before use, so the first frame is 1 and every iteration shows a new score.
        // The screen's clock follows at 60 frames per second: frame 30 is at 0.5 s.
        ++frame;
        f.screen.update({kCanvasWidth, kCanvasHeight}, Transform{}, frame / 60.0, false,
                        [&](Ui& ui) { buildScreen(ui, frame); });
        f.renderer.convert(f.screen);
    }
    // Read before the counters are gathered, so walking the draw list below is not charged to the
    // frames.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["views"] = f.screen.tree().size();
    std::size_t glyphs = 0;
    // Counts the glyphs of the last frame as drawn, looking up a layout only for text commands.
    for (const DrawCommand& c : f.screen.drawList().commands())
        if (c.kind == DrawKind::text) glyphs += f.screen.tree().textLayout(c.text).glyphs.size();
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["instances"] = static_cast<double>(f.renderer.instanceCount());
    report(state, seconds);
}

// Repeats the same time and frame number, so after the first iteration nothing differs from the
// previous update. The first may still replace what the shared screen held before. Only update()
// is timed here; unlike the changed frame, no conversion to instances follows.
void BM_UiUnchangedFrame(benchmark::State& state) {
    Fixture& f = fixture();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        f.screen.update({kCanvasWidth, kCanvasHeight}, Transform{}, 1.0, false,
                        [&](Ui& ui) { buildScreen(ui, 7); });
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

// The unit affects only how times are printed; the counters are computed from seconds.
BENCHMARK(BM_ReferenceSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiChangedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stands outside the unnamed namespace because it defines main, which must be global to be the
// program's entry point.
BENCHMARK_MAIN();
