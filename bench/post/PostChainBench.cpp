// The post chain (bloom, SMAA with the fused filmic output) at 1280 x 720 on the headless
// context, beside the bare reference pipeline of the same passes (every blur tap its own fetch,
// no early exits, the tone map a pass of its own). Read the two as a ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/Bloom.h"
#include "graphics/EdgeAntialiasing.h"
#include "graphics/FloatImage.h"
#include "graphics/SmaaTables.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Objects.h"

namespace {

using namespace skerryvale;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Member order matters: the context is constructed first, because the members after it create GL
// objects, and is destroyed last, after those objects are gone.
struct Fixture {
    gl::HeadlessContext context;
    graphics::Bloom bloom;
    graphics::EdgeAntialiasing smaa{
        graphics::SmaaTables::toRgba(graphics::SmaaTables::areaTable(), 2),
        graphics::SmaaTables::toRgba(graphics::SmaaTables::searchTable(), 1)};
    gl::Texture source = gl::createTexture2D(GL_RGBA16F, kWidth, kHeight);
    gl::Framebuffer sourceTarget = gl::createFramebuffer(source);
    gl::Texture hdr = gl::createTexture2D(GL_RGBA16F, kWidth, kHeight);
    gl::Framebuffer hdrTarget = gl::createFramebuffer(hdr);
    gl::Texture output = gl::createTexture2D(GL_SRGB8_ALPHA8, kWidth, kHeight);

    Fixture() {
        bloom.resize(kWidth, kHeight);
        // A frame with gradients, hard-edged blocks and bright points.
        graphics::FloatImage frame(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The ramp climbs from 0.05 at the left edge to almost 1.55 at the right. The two
                // tests below override it in order, so a bright point inside a block ends at 40,
                // not 3.5.
                float v = 0.05f + 1.5f * x / kWidth;
                // Blocks of 96 x 64 pixels along diagonals: x = 96, y = 256 gives 1 + 4 = 5 and is
                // lit.
                if ((x / 96 + y / 64) % 5 == 0) v = 3.5f;
                if (x % 131 < 2 && y % 77 < 2) v = 40.0f;
                frame.set(x, y, {v, v * 0.8f, v * 0.6f, 1.0f});
            }
        }
        glTextureSubImage2D(source.get(), 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT,
                            frame.texels.data());
    }

    // Bloom is handed hdr both as texture and as framebuffer, so the untouched source is copied
    // over it before each iteration to give every pass the same input. The sizes match, so the
    // blit is texel for texel.
    void restore() {
        glBlitNamedFramebuffer(sourceTarget.get(), hdrTarget.get(), 0, 0, kWidth, kHeight, 0, 0,
                               kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
};

// Returned by reference so that ready() can fill the pointer and main can empty it.
std::unique_ptr<Fixture>& fixture() {
    static std::unique_ptr<Fixture> f;
    return f;
}

// Builds the fixture on first use, and both benchmarks then share it. Without a context the
// pointer stays null, the benchmark is marked as skipped, and the caller must return before
// touching the fixture.
bool ready(benchmark::State& state) {
    if (!fixture()) {
        try {
            fixture() = std::make_unique<Fixture>();
        } catch (const gl::ContextUnavailable& e) {
            state.SkipWithError(e.what());
            return false;
        }
    }
    return true;
}

void PostChain(benchmark::State& state) {
    if (!ready(state)) return;
    Fixture& f = *fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.restore();
        // Drains the restoring blit while the clock is paused; otherwise its GPU work could run
        // into the timed part.
        glFinish();
        state.ResumeTiming();
        f.bloom.encode(f.hdr.get(), f.hdrTarget.get(), 0.43f);
        f.smaa.encode(f.hdr.get(), kWidth, kHeight, f.output.get());
        // GL calls may return before their work is done, so the wait belongs inside the timing.
        glFinish();
    }
}

void BareReference(benchmark::State& state) {
    if (!ready(state)) return;
    Fixture& f = *fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.restore();
        glFinish();
        state.ResumeTiming();
        f.bloom.encodePlain(f.hdr.get(), f.hdrTarget.get(), 0.43f);
        // These three calls depend on their order: computeWeightsPlain takes no image and works
        // from what edge detection left in smaa, and presentPlain comes last to write the output.
        f.smaa.detectEdgesPlain(f.hdr.get(), kWidth, kHeight);
        f.smaa.computeWeightsPlain();
        f.smaa.presentPlain(f.hdr.get(), f.output.get());
        glFinish();
    }
}

// Wall time is used because CPU time can miss time spent waiting in glFinish.
BENCHMARK(BareReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PostChain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Written out in place of BENCHMARK_MAIN so the fixture can be released before static destruction.
// The reset does nothing if no fixture was built.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixture().reset();  // the GL objects go before their context
    benchmark::Shutdown();
    return 0;
}
