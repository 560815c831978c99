/*
 * Checks that a flight is reproducible, that its digest notices changes of state, and that
 * stepping a warmed-up Combat allocates no memory. The first test compares frame-by-frame digests
 * of whole headless runs, so it is only as strong as stateDigest; the second therefore alters one
 * piece of state at a time and expects a new digest. The third drives Combat directly through
 * fly(), once to let its lists grow and once under an allocation counter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CombatFixture.h"
#include "engine/StateDigest.h"
#include "sim/HeadlessRun.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

using testing::build;
using testing::Flight;

// Samples before each frame and once more after the frame that ends the run, so n calls to frame()
// give n + 1 digests. Runs of different length therefore compare unequal too.
std::vector<std::uint64_t> digests(const sim::RunOptions& options) {
    const FixedClock clock{testing::kToday};
    sim::HeadlessRun run(options, clock);
    std::vector<std::uint64_t> out;
    do {
        out.push_back(stateDigest(run.combat()));
    } while (run.frame());
    out.push_back(stateDigest(run.combat()));
    return out;
}

TEST(Determinism, TheSameSeedAndInputRepeatBitForBit) {
    for (RunMode mode : {RunMode::campaign, RunMode::practice, RunMode::bossRush}) {
        SCOPED_TRACE(std::string(rawValue(mode)));
        sim::RunOptions options;
        options.mode = mode;
        options.seed = 0x5EED;
        options.seconds = 40;
        options.jitter = 3;
        options.retry = true;
        const auto first = digests(options);
        const auto second = digests(options);
        EXPECT_EQ(first, second);
        options.seed = 0x5EEE;
        // Only the final digests are compared, so the neighbouring seed must still show in the end
        // state.
        EXPECT_NE(digests(options).back(), first.back());
    }
}

TEST(Determinism, TheDigestCoversEveryField) {
    Flight f;
    Combat& c = f.fly(4, build({{"drones", 1}}));
    f.add(Hull::manta, {900, 300}, 5);
    // The changes below need something to act on: they index enemies[0], shots[0], drones[0] and
    // clocks[0], and clearing the sound cues only shows if there are some.
    c.step(1.0 / 120, Control{{0, 1}, std::nullopt, true, true});
    const std::uint64_t base = stateDigest(c);
    const Combat copy = c;
    EXPECT_EQ(stateDigest(copy), base);

    using Change = void (*)(Combat&);
    // Some changes are as small as one step of a double or a map entry with the value 0, so a
    // digest that rounds or skips zero entries fails.
    const Change changes[] = {
        [](Combat& k) { k.player.x = std::nextafter(k.player.x, 1e9); },
        [](Combat& k) { k.rng.seed += 1; },
        [](Combat& k) { k.banner += "!"; },
        [](Combat& k) { k.enemies[0].evadeTime += 1e-12; },
        [](Combat& k) { k.shots[0].life += 1e-12; },
        [](Combat& k) { k.campaign.seen["laser"] = 1; },
        [](Combat& k) { k.campaign.build.levels["zap"] = 0; },
        [](Combat& k) { k.campaign.threat.reset(); },
        [](Combat& k) { k.events.push_back(WarpEffect{}); },
        [](Combat& k) { k.soundCues.clear(); },
        [](Combat& k) { k.contacts.insert(77); },
        [](Combat& k) { k.drones[0].y += 1; },
        [](Combat& k) { k.clocks[0].cooldown += 1e-9; },
        [](Combat& k) { k.fireBlocked = !k.fireBlocked; },
        [](Combat& k) { k.ramImpact = RamImpact{}; },
        [](Combat& k) { k.phase = Phase::paused; },
        [](Combat& k) { k.challengeSeedCode = "SV-00000001"; },
        [](Combat& k) { k.pickups.push_back(Pickup{}); },
        [](Combat& k) { k.lance = Lance{}; },
        [](Combat& k) { k.campaign.bossWear = 0.1; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh copy for each change keeps an earlier one from hiding a field the digest misses.
        Combat changed = c;
        changes[i](changed);
        EXPECT_NE(stateDigest(changed), base) << "change " << i;
    }
}

// Steps a run with a fixed pilot; the outboxes are drained as the frame loop drains them.
void fly(Combat& c, int frames, int& frame) {
    // Each frame is two steps of 1/120 s, so 240 frames are 4 s. The counter belongs to the
    // caller, so a second call continues the pilot's pattern.
    for (int end = frame + frames; frame < end; ++frame) {
        const Control input{
            {0.4, frame % 240 < 120 ? 1.0 : -1.0}, std::nullopt, true, frame % 20 == 0};
        c.step(1.0 / 120, input);
        c.step(1.0 / 120, Control{input.axis, std::nullopt, true, false});
        c.events.clear();
        c.soundCues.clear();
    }
}

TEST(Determinism, SteadySteppingAllocatesNothing) {
    struct Row {
        const char* name;
        RunMode mode;
        std::int64_t sector;
    };
    const Row rows[] = {
        {"an early campaign sector", RunMode::campaign, 7},
        {"the practice build at its caps", RunMode::practice, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const FixedClock clock{testing::kToday};
        Campaign campaign;
        campaign.seed = 99;
        campaign.wave = r.sector;
        Combat c(campaign, clock);
        c.startMode(campaign, r.mode, r.sector, std::nullopt, std::nullopt);
        int frame = 0;
        fly(c, 240, frame);  // let every list find its working size
        const std::int64_t wave = c.campaign.wave;
        const double elapsed = c.elapsed;
        std::size_t allocations = 0;
        {
            // The count is read inside the scope and checked after it, so the assertions' own
            // allocations stay out.
            skerryvale::testing::AllocationScope scope;
            fly(c, 240, frame);
            allocations = scope.count();
        }
        ASSERT_EQ(c.campaign.wave, wave) << "the window must stay inside one sector";
        // The window adds about 4 s; this rules out a flight that stopped and allocated nothing
        // for that reason.
        EXPECT_GT(c.elapsed, elapsed + 3);
        EXPECT_EQ(allocations, 0u);
    }
}

}  // namespace
}  // namespace skerryvale
