/*
 * Flies the combat simulation for minutes at a time and checks its state against a list of rules
 * between steps. One function inspects a state and returns the first broken rule as text, and both
 * tests stop at the first text that is not empty. The first test lets a headless run drive frames
 * in several modes, some with uneven frame lengths. The second builds a combat from a campaign
 * full of out-of-range values, leads it through start and workshop, and then steps it by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/Combat.h"
#include "engine/StateDigest.h"
#include "sim/HeadlessRun.h"

namespace skerryvale {
namespace {

constexpr Date kDay{1773014400.0};

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The first broken rule of a state between two frames, or an empty text.
std::string violation(const Combat& c) {
    const auto fail = [](const char* what) { return std::string(what); };
    if (!finite(c.player) || !std::isfinite(c.playerVelocityY)) return fail("fighter not finite");
    // A NaN makes all four comparisons false and would pass as inside the box, so the finite check
    // has to come first.
    if (c.player.x < 64 || c.player.x > 960 || c.player.y < 90 || c.player.y > 690) {
        return fail("fighter outside its box");
    }
    for (Point d : c.drones) {
        if (!finite(d)) return fail("drone not finite");
    }
    for (double v : {c.elapsed, c.immunity, c.respawn, c.clearTime, c.comboTime, c.bannerTime,
                     c.deathTime, c.entryDamageRate, c.flockTime, c.power}) {
        if (!std::isfinite(v)) return fail("clock not finite");
    }
    // The upper bound is exclusive: a power of exactly 1 is already a broken rule. NaN was ruled
    // out by the loop above.
    if (c.power < 0 || c.power >= 1) return fail("power outside 0 ... 1");
    if (c.enemies.size() > 72) return fail("more than 72 enemies");
    if (c.shots.size() > 260) return fail("more than 260 rounds");
    if (c.pickups.size() > 10) return fail("more than 10 pickups");
    std::size_t player = 0;
    std::size_t hostile = 0;
    // One set serves enemies, rounds, pickups and the lance, so an id has to be unique across all
    // of them: an enemy 12 and a round 12 together fail.
    std::set<std::int64_t> ids;
    for (const Enemy& e : c.enemies) {
        for (double v : {e.radius, e.maxHP, e.speed, e.lane, e.hp, e.age, e.shotTime, e.special,
                         e.chargeTime, e.chargeY, e.originX, e.offset, e.velocityY, e.chargeX,
                         e.evasion, e.evade, e.evadeTarget, e.evadeTime}) {
            if (!std::isfinite(v)) return fail("enemy field not finite");
        }
        if (!finite(e.p)) return fail("enemy position not finite");
        // A hull brought to zero has to be gone by the time the step returns, so none may be seen
        // here.
        if (e.hp <= 0) return fail("a dead enemy stayed");
        if (!ids.insert(e.id).second) return fail("duplicate id");
    }
    for (const Shot& s : c.shots) {
        for (double v : {s.damage, s.startX, s.driftY, s.life, s.age}) {
            if (!std::isfinite(v)) return fail("round field not finite");
        }
        if (!finite(s.p) || !finite(s.velocity)) return fail("round motion not finite");
        if (s.expired) return fail("an expired round stayed");
        (s.kind == Round::hostile ? hostile : player) += 1;
        if (!ids.insert(s.id).second) return fail("duplicate id");
    }
    // Every kind other than hostile was counted as a player round, so these two caps hold
    // separately, beside the cap on the total.
    if (player > 196) return fail("more than 196 player rounds");
    if (hostile > 48) return fail("more than 48 hostile rounds");
    for (const Pickup& p : c.pickups) {
        if (!finite(p.p) || !std::isfinite(p.age)) return fail("pickup not finite");
        if (!ids.insert(p.id).second) return fail("duplicate id");
    }
    if (c.lance) {
        if (!std::isfinite(c.lance->x) || !std::isfinite(c.lance->y)) return fail("lance");
        if (!ids.insert(c.lance->id).second) return fail("duplicate id");
    }
    // The set is sorted, so its last element is the greatest id in play. Equality is allowed
    // because nextID is the last id handed out, not the next free one.
    if (!ids.empty() && *ids.rbegin() > c.nextID) return fail("an id beyond nextID");
    const Campaign& k = c.campaign;
    if (c.shields < 0 || c.shields > 100) return fail("shields outside 0 ... 100");
    if (k.credits < 0 || k.credits > 4096) return fail("credits outside 0 ... 4096");
    if (k.score < 0 || k.score > 1'000'000'000'000) return fail("score outside its cap");
    if (k.lifetime < 0 || k.lifetime > 1'000'000'000'000) return fail("lifetime outside its cap");
    if (k.rank < 0 || k.rank > 999) return fail("rank outside 0 ... 999");
    if (k.research < 0) return fail("negative research");
    // The negated form also catches NaN, for which both comparisons are false. Written as two
    // out-of-range tests, it would let a NaN through.
    if (!(k.bossWear >= 0 && k.bossWear <= 0.5)) return fail("boss wear outside 0 ... 0.5");
    if (c.combo < 0 || c.kills < 0) return fail("negative counters");
    if (c.choices.size() > 3) return fail("more than three cards");
    // The clocks have to match the mounts in number, and the drones and mounts have to match what
    // the build yields. A change of build that is not carried over into the combat shows up in
    // these three checks.
    if (c.clocks.size() != c.mounts.size()) return fail("clocks and mounts differ");
    if (c.drones.size() != static_cast<std::size_t>(k.build.drones())) return fail("drones");
    if (c.mounts != k.build.mounts()) return fail("mounts out of step with the build");
    return {};
}

TEST(Soak, EveryModeFliesMinutesWithinTheRules) {
    struct Row {
        RunMode mode;
        std::int64_t sector;
        // Only rows with a value here are also expected to meet very short frames.
        std::optional<std::uint32_t> jitter;
    };
    const Row rows[] = {
        {RunMode::campaign, 1, 11u}, {RunMode::campaign, 4, std::nullopt},
        {RunMode::practice, 9, 12u}, {RunMode::daily, 1, 13u},
        {RunMode::weekly, 2, 14u},   {RunMode::customSeed, 5, 15u},
        {RunMode::bossRush, 1, 16u},
    };
    // The date is fixed, so the outcome does not depend on the day the test is run.
    const FixedClock clock{kDay};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(rawValue(r.mode)));
        sim::RunOptions options;
        options.mode = r.mode;
        options.seed = 0xC0FFEE;
        options.sector = r.sector;
        options.seconds = 180;
        options.jitter = r.jitter;
        options.retry = true;
        sim::HeadlessRun run(options, clock);
        std::int64_t frames = 0;
        std::int64_t zeroSteps = 0;
        bool ok = true;
        while (ok && run.frame()) {
            ++frames;
            // A frame shorter than one sub-step of 1/120 s can pass without running any. Counting
            // them lets a jittered row prove that it really met this case.
            zeroSteps += run.lastDt() < 1.0 / 120 ? 1 : 0;
            const Combat& c = run.combat();
            const std::string broken = violation(c);
            // The loop ends at the first broken rule, so one bad state is not reported again for
            // every remaining frame.
            if (!broken.empty()) {
                ADD_FAILURE() << "frame " << frames << ": " << broken;
                ok = false;
            }
            // The run goes on by the rules: between frames it flies or its fighter is dying;
            // a practice fighter is never lost.
            if (c.phase != Phase::flight && c.phase != Phase::dying) {
                ADD_FAILURE() << "frame " << frames << ": phase " << sim::phaseName(c.phase);
                ok = false;
            }
            // This adds no message of its own; the check of ok after the loop reports it under the
            // trace of the mode.
            if (r.mode == RunMode::practice && c.phase != Phase::flight) ok = false;
        }
        EXPECT_TRUE(ok);
        const sim::RunResult result = run.result();
        EXPECT_GE(result.simulatedSeconds, 180);
        EXPECT_GE(result.sector, r.sector);
        EXPECT_GT(result.kills, 0);
        if (r.jitter) {
            EXPECT_GT(zeroSteps, 0);  // short frames, some without any sub-step
        }
    }
}

TEST(Soak, StoredValuesOutOfBoundsCannotBreakTheStep) {
    // A campaign as a hand-edited store might hand it over.
    Campaign wild;
    wild.seed = 42;
    wild.wave = 1'000'000'000;
    wild.rank = -5;
    wild.research = -1;
    wild.credits = 1'000'000;
    wild.score = -7;
    wild.lifetime = 1'000'000'000'000'000;
    wild.bossWear = std::nan("");
    // The levels cover negative, over the cap and huge values. Doubling 2^62 gives 2^63, one more
    // than a signed 64-bit integer holds, so arithmetic on such a level before it is clamped would
    // overflow.
    wild.build.levels = {{"cannon", -3},  {"drones", 1'000'000}, {"rapid", 1LL << 62},
                         {"reactor", -1}, {"lightning", 99},     {"chain", 1LL << 40}};
    wild.entryBuild = wild.build;
    wild.seen = {{"cannon", -100}, {"laser", 1LL << 60}};
    // 1e308 is still finite, but ten times as much is infinity, which the finite checks would
    // report if it reached the combat's fields.
    wild.threat = ThreatBasis{1'000'000'000, 1e308, -4, 7.0};
    const FixedClock clock{kDay};
    Combat c(wild, clock);
    c.start(c.campaign, false);
    // The stored wave of 1'000'000'000 has to read 9999 once the constructor and start are
    // through.
    EXPECT_EQ(c.campaign.wave, 9999);
    // Taking the first card until the workshop closes also puts upgrades on top of the stored
    // levels before the flight.
    c.openWorkshop();
    while (c.phase == Phase::workshop) c.install(0);
    // Up to 1200 sub-steps are 10 s of flight. The steering swings between -1 and 1 about once a
    // second, while fire stays held and is pressed anew every 9th sub-step.
    for (int frame = 0; frame < 1200 && c.phase == Phase::flight; ++frame) {
        c.step(1.0 / 120, Control{{0, std::sin(frame * 0.05)}, std::nullopt, true, frame % 9 == 0});
        // Nothing else in this loop reads or empties the two lists, so they are dropped after each
        // sub-step to keep them from growing.
        c.events.clear();
        c.soundCues.clear();
        const std::string broken = violation(c);
        ASSERT_TRUE(broken.empty()) << "sub-step " << frame << ": " << broken;
    }
    // The loop also ends when the phase leaves flight. Without this check a flight that broke off
    // at once would pass with hardly a sub-step examined.
    EXPECT_GT(c.elapsed, 1.0);
}

}  // namespace
}  // namespace skerryvale
