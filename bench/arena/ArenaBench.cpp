// The arena's frame at its worst state: 72 enemy trees (a boss, elites, swarms), 260 rounds, 10
// pickups and the lance on the field, 96 burning wreck pieces kept up by blasts, and the effect
// pools filled by blasts, impacts and lightning every frame.
//
//   CpuFrame     the arena's CPU work of one frame: the frame's events, the mirror, the wrecks
//                and the effect quads (target: at most 2 ms), against Reference, a fixed loop
//                measured in the same run
//   Submit       the CPU time of handing the frame to the GPU (draw list, uploads, passes),
//                without waiting for it
//   GpuFrame     the whole frame at 1280 × 720 on the headless context, waited for
//   BareFrame    the same frame through the bare passes (the nebula every frame without its
//                shortcuts, every effect quad its own draw, the plain bloom and SMAA)
//   ScenePass    the scene render alone, and AfterScene the nebula, effect quads, bloom and SMAA
//   QuietFrame   the hangar: the fighter, the sky and the stars
//   CopyPass     one full-screen RGBA16F copy: GPU figures are also read in copy passes
//   StartUp      from nothing to the first frame: assets, scene graph and pools, GL start-up
//                with its warm-up frames, and one frame
//
//   build/bench/arena_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "graphics/Arena.h"
#include "graphics/ArenaAssets.h"
#include "graphics/ArenaRenderer.h"
#include "graphics/EffectRuns.h"
#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Objects.h"
#include "platform/gl/ShaderProgram.h"
#include "support/ReferenceLoop.h"

namespace {

using namespace skerryvale;
using namespace skerryvale::graphics;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr Date kDay{1773014400.0};

BENCHMARK(bench::Reference)->Name("Reference");

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

const scene::Art& art() {
    static const scene::Art folder = scene::Art::forExecutable();
    return folder;
}

Combat crowdedField(const skerryvale::Clock& clock) {
    Combat c(Campaign{}, clock);
    c.startMode(Campaign{}, RunMode::practice, 20, 7u, std::nullopt);
    c.phase = Phase::flight;
    c.player = {300, 450};
    c.enemies.clear();
    c.shots.clear();
    c.pickups.clear();
    for (int i = 0; i < 72; ++i) {
        Enemy e;
        e.id = ++c.nextID;
        e.hull = i == 0 ? Hull::crown : kAllHulls[1 + static_cast<std::size_t>(i) % 6];
        e.radius = i == 0 ? 70 : 24;
        e.maxHP = 40;
        e.hp = 10 + i % 30;
        e.age = i == 0 ? 1 : 5;
        e.swarm = i % 5 == 3;
        e.formation = i;
        if (i % 4 == 1) e.elite = static_cast<Elite>(i % 3);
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

// One worst-state frame's events: blasts of shown ships while the wrecks are below their cap,
// impacts on the elites and the boss, lightning.
void frameEvents(Arena& arena, const Combat& game, int frame) {
    const std::size_t live = arena.wrecks().live().size();
    for (int k = 0; k < 4 && live + static_cast<std::size_t>(k) * 8 < Wrecks::kMaxLive; ++k) {
        const Enemy& e = game.enemies[1 + static_cast<std::size_t>(frame * 4 + k) % 71];
        arena.event(BlastEffect{e.p, e.hull, k == 0, e.id});
    }
    for (int k = 0; k < 20; ++k) {
        const Enemy& e = game.enemies[static_cast<std::size_t>(k * 4 + 1) % 72];
        arena.event(ImpactEffect{{e.p.x - e.radius - 2, e.p.y}});
    }
    ArcEffect arc;
    arc.points.push(game.player);
    for (int k = 1; k < 12; ++k) arc.points.push({300.0 + 100 * k, 200.0 + 40 * (k % 5)});
    arc.level = 12;
    arena.event(arc);
}

struct World {
    FixedClock clock{kDay};
    Combat game = crowdedField(clock);
    Arena arena{ArenaAssets::load(art()), false};
    int frame = 0;

    World() {
        arena.beginWarmUp();
        arena.endWarmUp();
        for (int i = 0; i < 240; ++i) step();  // the pools and the scene's lists at their size
    }
    void step() {
        frameEvents(arena, game, frame++);
        arena.update(game, 1.0 / 60, 0.5);
    }
};

void CpuFrame(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        const auto start = Clock::now();
        world.step();
        state.SetIterationTime(seconds(start));
    }
    state.counters["wrecks"] = static_cast<double>(world.arena.wrecks().live().size());
    state.counters["trees"] = static_cast<double>(world.arena.fleetSize());
    state.counters["quads"] = static_cast<double>(world.arena.quads().size());
    bench::reportAgainstReference(state);
}
BENCHMARK(CpuFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The GPU side: the headless context, the arena's renderer and a destination.
struct Gpu {
    gl::HeadlessContext context;
    World world;
    ArenaRenderer renderer{ArenaRenderer::Inputs::load(art())};
    gl::Texture destination = gl::createTexture2D(GL_SRGB8_ALPHA8, kWidth, kHeight);

    Gpu() {
        while (!renderer.startUp(world.arena)) {
        }
        for (int i = 0; i < 10; ++i) frame();
        glFinish();
    }
    bool frame() {
        world.step();
        return renderer.submit(world.arena, {destination.get(), kWidth, kHeight});
    }
};

Gpu& gpu() {
    static Gpu g;
    return g;
}

void Submit(benchmark::State& state) {
    Gpu& g = gpu();
    for (auto _ : state) {
        g.world.step();
        const auto start = Clock::now();
        g.renderer.submit(g.world.arena, {g.destination.get(), kWidth, kHeight});
        state.SetIterationTime(seconds(start));
        glFinish();
    }
    bench::reportAgainstReference(state);
}
BENCHMARK(Submit)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Times a frame's draws on the GPU: the world a step on and the GPU idle before the clock starts,
// the clock stopped once the GPU has finished what `draw` gave it.
template <class Draw>
void timeGpuFrames(benchmark::State& state, Gpu& g, Draw draw) {
    for (auto _ : state) {
        g.world.step();
        glFinish();
        const auto start = Clock::now();
        draw(g.world.arena);
        glFinish();
        state.SetIterationTime(seconds(start));
    }
}

// The arena's scene into the passes' scene target, as the renderer draws it.
void renderScene(Gpu& g, const Arena& arena) {
    RenderPasses& passes = g.renderer.passes();
    g.renderer.sceneRenderer().render(*arena.root(), *arena.camera(), arena.time(),
                                      {passes.sceneFramebuffer(), kWidth, kHeight});
}

void GpuFrame(benchmark::State& state) {
    Gpu& g = gpu();
    timeGpuFrames(state, g, [&](Arena& arena) {
        g.renderer.submit(arena, {g.destination.get(), kWidth, kHeight});
    });
}
BENCHMARK(GpuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BareFrame(benchmark::State& state) {
    Gpu& g = gpu();
    RenderPasses& passes = g.renderer.passes();
    timeGpuFrames(state, g, [&](Arena& arena) {
        passes.prepare(kWidth, kHeight);
        passes.skyPlain(arena.frame());
        renderScene(g, arena);
        passes.drawEffectsPlain(arena.frame(), arena.quads());
        passes.bloomPass().encodePlain(passes.hdr(), passes.sceneFramebuffer(),
                                       bloomStrength(arena.frame()));
        passes.edgeAntialiasing().detectEdgesPlain(passes.hdr(), kWidth, kHeight);
        passes.edgeAntialiasing().computeWeightsPlain();
        passes.edgeAntialiasing().presentPlain(passes.hdr(), g.destination.get());
    });
}
BENCHMARK(BareFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scene pass alone.
void ScenePass(benchmark::State& state) {
    Gpu& g = gpu();
    timeGpuFrames(state, g, [&](Arena& arena) {
        g.renderer.passes().prepare(kWidth, kHeight);
        renderScene(g, arena);
    });
    const auto& s = g.renderer.sceneRenderer().statistics();
    state.counters["items"] = static_cast<double>(s.items);
    state.counters["batches"] = static_cast<double>(s.batches);
    state.counters["lights"] = static_cast<double>(s.lights);
}
BENCHMARK(ScenePass)->UseManualTime()->Unit(benchmark::kMillisecond);

// The passes after the scene alone.
void AfterScene(benchmark::State& state) {
    Gpu& g = gpu();
    RenderPasses& passes = g.renderer.passes();
    timeGpuFrames(state, g, [&](Arena& arena) {
        passes.sky(arena.frame());
        passes.finish(g.destination.get(), arena.frame(), arena.quads());
    });
}
BENCHMARK(AfterScene)->UseManualTime()->Unit(benchmark::kMillisecond);

// A quiet frame: the hangar, nothing but the fighter, the sky and the stars.
void QuietFrame(benchmark::State& state) {
    Gpu& g = gpu();
    const FixedClock clock{kDay};
    const Combat hangar(Campaign{}, clock);
    Arena& arena = g.world.arena;
    arena.reset();
    for (auto _ : state) {
        arena.update(hangar, 1.0 / 60, 0);
        glFinish();
        const auto start = Clock::now();
        g.renderer.submit(arena, {g.destination.get(), kWidth, kHeight});
        glFinish();
        state.SetIterationTime(seconds(start));
    }
    arena.reset();
}
BENCHMARK(QuietFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every texel of an RGBA16F frame fetched and written to another, one draw.
void CopyPass(benchmark::State& state) {
    gpu();
    gl::Program program =
        gl::buildProgram("copy", gl::FullScreenTriangle::vertexSource, R"(#version 450 core
layout(location = 0) out vec4 colour;
layout(binding = 0) uniform sampler2D source;
void main() { colour = texelFetch(source, ivec2(gl_FragCoord.xy), 0); }
)");
    gl::FullScreenTriangle triangle;
    gl::Texture source = gl::createTexture2D(GL_RGBA16F, kWidth, kHeight);
    gl::Texture target = gl::createTexture2D(GL_RGBA16F, kWidth, kHeight);
    gl::Framebuffer framebuffer = gl::createFramebuffer(target);
    for (auto _ : state) {
        glFinish();
        const auto start = Clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
        glViewport(0, 0, kWidth, kHeight);
        glUseProgram(program.get());
        glBindTextureUnit(0, source.get());
        triangle.draw();
        glFinish();
        state.SetIterationTime(seconds(start));
    }
    glBindTextureUnit(0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(CopyPass)->UseManualTime()->Unit(benchmark::kMillisecond);

void StartUp(benchmark::State& state) {
    gpu();  // the context
    for (auto _ : state) {
        const auto start = Clock::now();
        ArenaRenderer renderer(ArenaRenderer::Inputs::load(art()));
        Arena arena(ArenaAssets::load(art()), false);
        while (!renderer.startUp(arena)) {
        }
        gl::Texture destination = gl::createTexture2D(GL_SRGB8_ALPHA8, kWidth, kHeight);
        const FixedClock clock{kDay};
        const Combat hangar(Campaign{}, clock);
        arena.update(hangar, 1.0 / 60, 0);
        renderer.submit(arena, {destination.get(), kWidth, kHeight});
        glFinish();
        state.SetIterationTime(seconds(start));
    }
}
BENCHMARK(StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
