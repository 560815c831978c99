#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "ArenaFixture.h"
#include "graphics/Arena.h"
#include "sim/HeadlessRun.h"
#include "support/AllocationCounter.h"

using namespace skerryvale;
using namespace skerryvale::graphics;

namespace {

bool finite(const Float4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Pooled debris nodes, in their pools or flying.
std::size_t pooledNodes(const Arena& arena) {
    std::size_t n = 0;
    for (Hull hull : kAllHulls) {
        for (const auto& fragment : arena.model(hull).fragments) {
            if (const auto* pool = arena.wrecks().pool(*fragment)) n += pool->size();
        }
    }
    for (const Wreck& w : arena.wrecks().live()) {
        if (w.source) ++n;
    }
    return n;
}

bool fighterBreaksUp(const std::vector<Effect>& events) {
    for (const Effect& e : events) {
        if (const auto* b = std::get_if<BlastEffect>(&e); b && b->hull == Hull::fighter)
            return true;
    }
    return false;
}

// Flies runs with a random pilot and random frame steps, frame by frame as the game does, through
// the real arena: an hour in an optimised build (a few minutes otherwise). Between frames nothing
// may be infinite or beyond its cap; a frame that had nothing new to build (no new enemy look, no
// new build to fit, no fighter breaking up, no copied debris) allocates nothing.
TEST(ArenaSoak, AnHourOfRandomFlightStaysFiniteBoundedAndAllocationFree) {
    // The shorter rows are long enough in every build for what they check: a boss rush's wreck
    // pieces first pass 20 at about 40 simulated seconds (a dreadnought's 14 pieces, living 1.1
    // to 3 s each, together with its escorts' or the next boss's), so two minutes keeps a margin.
#ifdef NDEBUG
    constexpr double kHour = 3600;
    constexpr double kShorter = 600;
#else
    constexpr double kHour = 240;
    constexpr double kShorter = 120;
#endif
    struct Row {
        const char* name;
        RunMode mode;
        std::int64_t sector;
        double seconds;
        bool reducedHalfway;
    } rows[] = {
        {"a campaign from sector 1", RunMode::campaign, 1, kHour, false},
        {"practice in sector 12 with reduce motion later", RunMode::practice, 12, kShorter, true},
        {"a boss rush", RunMode::bossRush, 1, kShorter, false},
    };
    const FixedClock clock{Date{1773014400.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sim::RunOptions options;
        options.mode = r.mode;
        options.seed = 0x5EED0001;
        options.sector = r.sector;
        options.seconds = r.seconds;
        options.jitter = 0xD7;
        options.pilot = sim::Pilot::random;
        options.inputSeed = 0xACE;
        options.retry = true;
        options.keepOutboxes = true;
        sim::HeadlessRun run(options, clock);
        Arena arena(skerryvale::testing::generatedAssets(), false);
        arena.beginWarmUp();
        arena.endWarmUp();
        const std::size_t pooled = pooledNodes(arena);
        FlightRandom beats{3};

        std::int64_t frames = 0, unsteady = 0;
        std::size_t allocations = 0, mostWrecks = 0, mostFleet = 0;
        double lastElapsed = 0;
        Loadout fitted;
        bool ok = true;
        while (ok && run.frame()) {
            ++frames;
            Combat& game = run.combat();
            const double dt = run.lastDt();
            // Halfway through the row's flight, whatever its length in this build.
            if (r.reducedHalfway && !arena.reduced() &&
                run.result().simulatedSeconds >= r.seconds / 2) {
                arena.setReduced(true);
            }
            const std::uint64_t trees = arena.treesBuilt();
            const std::uint64_t copies = arena.wrecks().copiesMade();
            const bool restarted = game.elapsed + 1e-9 < lastElapsed;
            const bool refit = !(game.campaign.build == fitted);
            const bool breakUp = fighterBreaksUp(game.events);
            lastElapsed = game.elapsed;
            fitted = game.campaign.build;

            const bool moving = game.phase == Phase::hangar || game.phase == Phase::flight ||
                                game.phase == Phase::dying;
            const double beat = game.phase == Phase::flight ? beats.unit() : 0.0;
            std::size_t counted = 0;
            {
                skerryvale::testing::AllocationScope scope;
                if (restarted) arena.reset();  // as the controller does when a run starts
                for (const Effect& e : game.events) arena.event(e);
                for (const SoundCue& cue : game.soundCues) arena.cue(cue.name, cue.position);
                arena.update(game, moving ? dt : 0.0, beat);
                counted = scope.count();
            }
            game.events.clear();
            game.soundCues.clear();
            const bool steady = frames > 600 && !refit && !breakUp && arena.treesBuilt() == trees &&
                                arena.wrecks().copiesMade() == copies;
            if (steady) {
                allocations += counted;
                if (counted > 0 && allocations == counted) {
                    ADD_FAILURE() << "frame " << frames << " allocated " << counted;
                }
            } else if (frames > 600) {
                ++unsteady;
            }

            const FXFrame& f = arena.frame();
            if (!finite(f.clock) || !finite(f.travel) || !finite(f.sky) || !finite(f.camera)) {
                ADD_FAILURE() << "frame " << frames << ": a frame constant is not finite";
                ok = false;
            }
            if (f.travel.y < 0 || f.travel.y > 1) {
                ADD_FAILURE() << "frame " << frames << ": arrival " << f.travel.y;
                ok = false;
            }
            if (arena.wrecks().live().size() > Wrecks::kMaxLive) {
                ADD_FAILURE() << "frame " << frames << ": more than 96 wreck pieces";
                ok = false;
            }
            const std::size_t nodes = pooledNodes(arena);
            if (nodes < pooled || nodes > pooled + arena.wrecks().copiesMade()) {
                ADD_FAILURE() << "frame " << frames << ": " << nodes << " pooled debris nodes";
                ok = false;
            }
            if (arena.fleetSize() > game.enemies.size() ||
                arena.quads().size() > EffectQuadList::kCapacity) {
                ADD_FAILURE() << "frame " << frames << ": a node tree or quad too many";
                ok = false;
            }
            const scene::Vec3f camera = arena.camera()->position();
            if (!std::isfinite(camera.x) || !std::isfinite(camera.y) ||
                !std::isfinite(arena.camera()->camera->orthographicScale)) {
                ADD_FAILURE() << "frame " << frames << ": the camera is not finite";
                ok = false;
            }
            mostWrecks = std::max(mostWrecks, arena.wrecks().live().size());
            mostFleet = std::max(mostFleet, arena.fleetSize());
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(arena.reduced(), r.reducedHalfway);
        EXPECT_GT(run.result().simulatedSeconds, r.seconds - 1);
        EXPECT_EQ(allocations, 0u);
        // The frames left out of the count are rare: the count says something.
        EXPECT_LT(unsteady * 50, frames) << unsteady << " of " << frames;
        EXPECT_GT(mostWrecks, 20u);  // the run broke ships into debris
        EXPECT_GT(mostFleet, 3u);
        // Pooled nodes only ever join the pools (a dry pool's fresh copy retires into it).
        EXPECT_GE(pooledNodes(arena), pooled);
    }
}

}  // namespace
