// The cockpit's cost per frame at its busiest, from a real controller driven into two states:
// a dreadnought arriving (the WARNING label blinking, the vignette pulsing: the drawing changes
// every frame and is laid out again) and a busy flight (a chain, the boss bar, an announcement:
// built and compared, nothing laid out again while nothing is published).
//
// CPU: one interface frame (build, compare, and when changed lay out, record and convert into
// GPU instances), as a ratio to the reference loop measured in the same run. GPU: the window
// painted (the letterbox, the scene image, the interface) at 1280 x 720, waited for, in
// full-screen RGBA16F copy passes measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "CockpitScreens.h"
#include "HeadlessFlight.h"
#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Objects.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/ui/gl/UiRenderer.h"
#include "support/ReferenceLoop.h"

namespace {

using namespace skerryvale;

struct Rig {
    gl::HeadlessContext context;
    ui::FontLibrary fonts{SKERRYVALE_BENCH_FONTS_DIR, nullptr};
    std::unique_ptr<tools::HeadlessFlight> alert;
    std::unique_ptr<tools::HeadlessFlight> busy;

    Rig() {
        // The measured frames are the interface's alone: the controller's state stays put.
        alert = std::make_unique<tools::HeadlessFlight>(fonts);
        tools::setUpBossAlert(*alert);
        busy = std::make_unique<tools::HeadlessFlight>(fonts);
        tools::setUpBusyFlight(*busy);
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

// The least a full-frame pass costs: every texel of an RGBA16F frame fetched and written.
struct CopyPass {
    gl::Program program =
        gl::buildProgram("copy", gl::FullScreenTriangle::vertexSource, R"(#version 450 core
layout(location = 0) out vec4 colour;
layout(binding = 0) uniform sampler2D source;
void main() { colour = texelFetch(source, ivec2(gl_FragCoord.xy), 0); }
)");
    gl::FullScreenTriangle triangle;
    gl::Texture source = gl::createTexture2D(GL_RGBA16F, 1280, 720);
    gl::Texture target = gl::createTexture2D(GL_RGBA16F, 1280, 720);
    gl::Framebuffer framebuffer = gl::createFramebuffer(target);

    void run() {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
        glViewport(0, 0, 1280, 720);
        glUseProgram(program.get());
        glBindTextureUnit(0, source.get());
        triangle.draw();
        glBindTextureUnit(0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

void cpuFrames(benchmark::State& state, tools::HeadlessFlight& h, bool convert) {
    ui::UiRenderer& renderer = const_cast<ui::UiRenderer&>(h.painter().renderer());
    Cockpit& cockpit = h.cockpit();
    double time = h.now();
    std::size_t changed = 0, frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        time += 1.0 / 60;
        if (cockpit.update(time)) {
            ++changed;
            if (convert) renderer.convert(cockpit.screen());
        }
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = seconds / static_cast<double>(std::max<std::size_t>(frames, 1));
    state.counters["per_reference"] = perFrame / bench::referenceSeconds();
    state.counters["changed_share"] = static_cast<double>(changed) / static_cast<double>(frames);
    state.counters["views"] = cockpit.screen().tree().size();
}

void BM_CockpitAlertFrameCpu(benchmark::State& state) {
    cpuFrames(state, *rig().alert, true);
}

void BM_CockpitBusySteadyFrameCpu(benchmark::State& state) {
    cpuFrames(state, *rig().busy, true);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each iteration paints the window once and runs one copy pass, each waited for, so that both
// see the same load of the machine; the figure is the ratio of their medians.
void gpuPaint(benchmark::State& state, tools::HeadlessFlight& h) {
    static CopyPass copy;
    auto timed = [](auto&& work) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        work();
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    copy.run();  // the driver compiles on first use
    h.paint(h.now());
    double time = h.now();
    std::vector<double> paints, copies;
    for (auto _ : state) {
        time += 1.0 / 60;
        paints.push_back(timed([&] { h.paint(time); }));
        copies.push_back(timed([&] { copy.run(); }));
    }
    state.counters["copy_passes"] = median(paints) / std::max(median(copies), 1e-9);
    state.counters["instances"] = static_cast<double>(h.painter().renderer().instanceCount());
}

void BM_CockpitAlertPaintGpu(benchmark::State& state) {
    gpuPaint(state, *rig().alert);
}

void BM_CockpitBusyPaintGpu(benchmark::State& state) {
    gpuPaint(state, *rig().busy);
}

BENCHMARK(bench::Reference)->Name("Reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CockpitAlertFrameCpu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CockpitBusySteadyFrameCpu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CockpitAlertPaintGpu)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CockpitBusyPaintGpu)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
