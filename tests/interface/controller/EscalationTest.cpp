/*
 * Drives HUDEscalation from a Combat whose fields the tests set by hand, and checks the alert,
 * shield warning, combo meter, tier pop and music pulse that come out. A test builds a Model,
 * changes its game, calls frame() and reads the HUD afterwards. The HUD carries the shield peak,
 * the pop's hold time and its revision counters from one frame to the next, so the order of the
 * frames within a test matters. The table tests take a new Model for every row to keep that memory
 * out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Combat.h"
#include "interface/EscalationEffects.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Model {
    // Declared before game, which takes the clock in its constructor: members are initialised in
    // declaration order.
    FixedClock clock{Date{1773057600.0}};
    Combat game{Campaign{}, clock};
    HUDEscalation hud;

    Model() {
        // start() puts the game into a flight, and the lines after it strip what that flight
        // begins with, so that a test sees just the enemies, rounds, shields and combo it sets. No
        // frame has run yet, so the HUD's shield peak is still 0.
        game.start(Campaign{}, false);
        game.enemies.clear();
        game.shots.clear();
        game.shields = 0;
        game.combo = 0;
    }
    void boss(double age, bool overdrive = false) {
        Enemy e;
        e.hull = Hull::crown;
        e.maxHP = 1000;
        e.hp = 1000;
        e.age = age;
        e.overdrive = overdrive;
        game.enemies.push_back(e);
    }
    // The arguments come in a different order from HUDEscalation::update(), which takes warp
    // before overdrive: frame(0, 1.0) sets the overdrive clock, not the warp.
    void frame(double dt = 0, double overdrive = 0, double warp = 0, double music = 0) {
        hud.update(game, dt, warp, overdrive, music);
    }
};

TEST(Escalation, AlertByBossAgeAndOverdriveClock) {
    struct Case {
        Phase phase;
        std::optional<double> bossAge;
        double overdrive;
        std::optional<EscalationState::Alert> alert;
    };
    using A = EscalationState::Alert;
    // A young boss outranks the overdrive clock: at age 3.19 it gives the boss alert, at 3.2 that
    // has run out and a positive clock shows through. A NaN clock counts as not running, and
    // outside flight even both signals together give no alert.
    const Case cases[] = {
        {Phase::flight, 3.19, 1.0, A::boss},
        {Phase::flight, 3.2, 1.0, A::overdrive},
        {Phase::flight, 3.2, 0.0, std::nullopt},
        {Phase::flight, std::nullopt, 0.5, A::overdrive},
        {Phase::flight, std::nullopt, kNaN, std::nullopt},
        {Phase::paused, 1.0, 1.0, std::nullopt},
        {Phase::dying, 1.0, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        Model m;
        if (c.bossAge) m.boss(*c.bossAge);
        m.game.phase = c.phase;
        m.frame(0, c.overdrive);
        EXPECT_EQ(m.hud.state().alert, c.alert) << "age " << c.bossAge.value_or(-1);
    }
    EXPECT_EQ(rawValue(A::boss), "WARNING");
    EXPECT_EQ(alertFromRawValue("OVERDRIVE"), A::overdrive);
    EXPECT_EQ(alertFromRawValue("warning"), std::nullopt);
}

TEST(Escalation, ShieldWarningMeasuredAgainstThePeak) {
    struct Case {
        std::int64_t peak;
        std::int64_t shields;
        std::optional<EscalationState::Shields> warning;
    };
    using S = EscalationState::Shields;
    // The rows fit a limit of a fifth of the peak, rounded down but at least 1: a peak of 9 gives
    // 1, so 2 shields are fine, while a peak of 10 gives 2. A peak of 2 is too small to warn at 1.
    const Case cases[] = {
        {4, 1, S::low},  {4, 2, std::nullopt}, {10, 2, S::low},      {2, 1, std::nullopt},
        {9, 1, S::low},  {9, 2, std::nullopt}, {14, 2, S::low},      {14, 3, std::nullopt},
        {15, 3, S::low}, {1, 0, S::critical},  {3, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        Model m;
        m.game.shields = c.peak;
        // The first frame records the peak; the second then measures the lower value against it.
        m.frame();
        m.game.shields = c.shields;
        m.frame();
        EXPECT_EQ(m.hud.state().shields, c.warning) << c.peak << " -> " << c.shields;
        EXPECT_EQ(m.hud.peakShields(), c.peak);
    }
}

TEST(Escalation, ShieldlessRunWarnsOnlyWhileAHostileRoundIsNear) {
    struct Case {
        Round kind;
        double dx;
        bool critical;
    };
    const Case cases[] = {
        {Round::hostile, 179.9, true},
        {Round::hostile, 180.0, false},  // exactly 180 units is not closer than 180
        {Round::cannon, 10.0, false},
    };
    // Shields stay at 0 from the start, so the peak is 0 as well. Unlike a run that has lost its
    // shields, which is critical at once, this one needs a hostile round nearby.
    for (const Case& c : cases) {
        Model m;
        Shot shot;
        shot.kind = c.kind;
        shot.p = {m.game.player.x + c.dx, m.game.player.y};
        m.game.shots.push_back(shot);
        m.frame();
        EXPECT_EQ(m.hud.state().shields == EscalationState::Shields::critical, c.critical) << c.dx;
    }
}

TEST(Escalation, DyingClearsThePeakAndWarnsNothing) {
    Model m;
    m.game.shields = 8;
    m.frame();
    // With the peak of 8 still in place, 0 shields would be critical; the dying phase has to drop
    // the peak.
    m.game.shields = 0;
    m.game.phase = Phase::dying;
    m.frame();
    EXPECT_EQ(m.hud.peakShields(), 0);
    EXPECT_EQ(m.hud.state().shields, std::nullopt);
}

TEST(Escalation, ComboMeterTierFillAndSwell) {
    struct Case {
        Phase phase;
        std::int64_t combo;
        int tier;
        double fill;
        double swell;
    };
    // swell: (c - 3) / 37 in hundredths, e.g. 17 / 37 = 0.459... -> 0.46.
    const Case cases[] = {
        {Phase::flight, 2, 0, 0, 0},         {Phase::flight, 3, 1, 0.375, 0},
        {Phase::flight, 7, 1, 0.875, 0.11},  {Phase::flight, 8, 2, 0, 0.14},
        {Phase::flight, 20, 3, 0.5, 0.46},   {Phase::flight, 31, 4, 0.875, 0.76},
        {Phase::flight, 32, 5, 1, 0.78},     {Phase::flight, 40, 5, 1, 1},
        {Phase::flight, 400, 5, 1, 1},       {Phase::paused, 20, 3, 0.5, 0.46},
        {Phase::workshop, 20, 3, 0.5, 0.46}, {Phase::dying, 20, 3, 0.5, 0.46},
        {Phase::hangar, 20, 0, 0, 0},        {Phase::lost, 20, 0, 0, 0},
    };
    // Tiers are eight steps wide: combo 20 is 20 / 8 = 2 full steps, so tier 3, with 4 / 8 = 0.5
    // filled. Below 3 there is no meter, and from 32 on it stays at tier 5 and full.
    for (const Case& c : cases) {
        Model m;
        m.game.phase = c.phase;
        m.game.combo = c.combo;
        m.frame();
        EXPECT_EQ(m.hud.state().tier, c.tier) << c.combo;
        EXPECT_DOUBLE_EQ(m.hud.state().fill, c.fill) << c.combo;
        EXPECT_DOUBLE_EQ(m.hud.state().swell, c.swell) << c.combo;
    }
}

TEST(Escalation, PopCountsTierRisesOncePerHold) {
    Model m;
    m.game.combo = 2;
    m.frame(0.1);
    m.game.combo = 3;  // the meter appears: no pop
    m.frame(0.1);
    EXPECT_EQ(m.hud.state().pop, 0);
    m.game.combo = 7;
    m.frame(0.1);
    m.game.combo = 8;  // tier 1 -> 2
    m.frame(0.1);
    EXPECT_EQ(m.hud.state().pop, 1);
    // The frame that starts the 0.4 s hold also takes its own step off it.
    EXPECT_DOUBLE_EQ(m.hud.popTime(), 0.4 - 0.1);
    m.game.combo = 16;  // tier 3 while the pop still holds: hold restarts, no second pop
    m.frame(0.2);
    EXPECT_EQ(m.hud.state().pop, 1);
    EXPECT_DOUBLE_EQ(m.hud.popTime(), 0.4 - 0.2);
    m.frame(0.25);
    EXPECT_EQ(m.hud.popTime(), 0);
    m.game.combo = 24;
    m.frame(kNaN);
    EXPECT_EQ(m.hud.state().pop, 2);
    EXPECT_EQ(m.hud.popTime(), 0);  // a NaN step ends the hold
}

TEST(Escalation, MusicPulseQuantisedToTwentieths) {
    struct Case {
        double music;
        double level;
    };
    // Levels are rounded to the nearest twentieth and kept within 0 to 1: 0.626 * 20 = 12.52
    // becomes 13, which is 0.65.
    const Case cases[] = {{0.02, 0},  {0.03, 0.05},  {0.024, 0}, {1.7, 1},
                          {0.5, 0.5}, {0.626, 0.65}, {-1, 0},    {kNaN, 0}};
    for (const Case& c : cases) {
        Model m;
        m.frame(0, 0, 0, c.music);
        EXPECT_DOUBLE_EQ(m.hud.pulse().level(), c.level) << c.music;
    }
    Model paused;
    paused.game.phase = Phase::paused;
    paused.frame(0, 0, 0, 0.9);
    EXPECT_EQ(paused.hud.pulse().level(), 0);
}

TEST(Escalation, PublishesOnlyChanges) {
    Model m;
    const auto start = m.hud.revision();
    m.hud.reset();  // already at the defaults
    EXPECT_EQ(m.hud.revision(), start);
    m.game.combo = 5;
    m.frame(0.1, 0, 1.0, 0.5);
    EXPECT_TRUE(m.hud.state().warp);
    const auto changed = m.hud.revision();
    const auto pulse = m.hud.pulse().revision();
    // Combo, warp and pulse all moved in that frame, yet it counts as one revision.
    EXPECT_EQ(changed, start + 1);
    m.frame(0.1, 0, 0.9, 0.51);  // same signals, same pulse step
    EXPECT_EQ(m.hud.revision(), changed);
    EXPECT_EQ(m.hud.pulse().revision(), pulse);
    m.hud.reset();
    EXPECT_EQ(m.hud.state(), EscalationState{});
    EXPECT_EQ(m.hud.pulse().level(), 0);
    EXPECT_EQ(m.hud.revision(), changed + 1);
}

TEST(Escalation, SteadyFrameAllocatesNothing) {
    Model m;
    m.boss(1.0);
    m.game.combo = 12;
    m.game.shields = 0;
    for (int i = 0; i < 40; ++i) {
        Shot shot;
        shot.kind = Round::hostile;
        shot.p = {1500, 100};
        m.game.shots.push_back(shot);
    }
    // One frame runs before counting starts, so that a first-time allocation is not held against
    // the steady frames.
    m.frame(1.0 / 60, 0.5, 0.5, 0.4);
    testing::AllocationScope scope;
    for (int i = 0; i < 100; ++i) m.frame(1.0 / 60, 0.5, 0.5, 0.4);
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale
