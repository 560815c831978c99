/*
 * Checks the control side of a run: starting it in each mode, spending credits in the workshop,
 * and keeping mounts, clocks and drones in step with the build. Tests take a Combat from the
 * Flight fixture, set its fields to the state they need, issue a command and read the fields back.
 * In the workshop, openWorkshop() fills choices and remembers the phase, then install() applies a
 * card and restores that phase, or opens a new offer while credits last.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "engine/ChallengeSeed.h"

namespace skerryvale {
namespace {

using testing::build;
using testing::Flight;
using testing::kToday;

// The given campaign has telling values in its fields, so a row shows what a mode carries over.
// Campaign mode keeps them except for the workshop flag. Practice keeps lifetime but gets no
// reactor from it, and holds its sector within 1 to 60. Boss rush starts with 2 credits on its own
// build and with none on a preset.
TEST(RunControl, StartModeByMode) {
    Campaign given;
    given.seed = 0xABCDEF;
    given.wave = 5;
    given.build = build({{"cannon", 3}});
    given.entryBuild = given.build;
    given.lifetime = 20000;
    given.credits = 7;
    given.workshop = true;

    // Both seeds hash a string with the day or week spelled out, so the rows hold only while the
    // fixture's day matches these strings.
    const std::uint32_t daily = ChallengeSeed::fnv1a32("SKERRYVALE-DAILY-2026-03-09");
    const std::uint32_t weekly = ChallengeSeed::fnv1a32("SKERRYVALE-WEEKLY-2026-W11");
    struct Row {
        const char* name;
        RunMode mode;
        std::int64_t sector;
        std::optional<std::uint32_t> seed;
        std::optional<Loadout> preset;
        std::int64_t wave;
        std::uint32_t runSeed;
        Loadout runBuild;
        std::int64_t credits;
        // The seed as eight upper-case hex digits after a prefix, so 77 is SV-0000004D. Campaign
        // and practice have none.
        std::optional<std::string> code;
        std::int64_t reactor;
        std::int64_t lifetime;
    };
    const Row rows[] = {
        {"campaign ignores sector, seed and preset", RunMode::campaign, 40, 99u,
         build({{"laser", 1}}), 5, 0xABCDEF, build({{"cannon", 3}}), 7, std::nullopt, 2, 20000},
        {"practice from 0 starts at 1 on the campaign's seed", RunMode::practice, 0, std::nullopt,
         std::nullopt, 1, 0xABCDEF, Combat::practiceBuild(), 0, std::nullopt, 0, 20000},
        {"practice stops at 60", RunMode::practice, 75, 5u, std::nullopt, 60, 5,
         Combat::practiceBuild(), 0, std::nullopt, 0, 20000},
        {"daily has no upper clamp", RunMode::daily, 75, std::nullopt, std::nullopt, 75, daily,
         build({}), 0, ChallengeSeed::seedCode(daily), 0, 0},
        {"weekly from 0", RunMode::weekly, 0, std::nullopt, std::nullopt, 1, weekly, build({}), 0,
         ChallengeSeed::seedCode(weekly), 0, 0},
        {"custom seed without a seed is this week's", RunMode::customSeed, 3, std::nullopt,
         std::nullopt, 3, weekly, build({}), 0, ChallengeSeed::seedCode(weekly), 0, 0},
        {"custom seed", RunMode::customSeed, 2, 0x1234u, build({{"laser", 2}}), 2, 0x1234,
         build({{"laser", 2}}), 0, std::string("SV-00001234"), 0, 0},
        {"boss rush without a preset", RunMode::bossRush, 1, std::nullopt, std::nullopt, 1, daily,
         Combat::bossRushBuild(), 2, ChallengeSeed::seedCode(daily), 0, 0},
        {"boss rush with a preset", RunMode::bossRush, 1, 77u, build({{"laser", 2}}), 1, 77,
         build({{"laser", 2}}), 0, std::string("SV-0000004D"), 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.combat;
        c.startMode(given, r.mode, r.sector, r.seed, r.preset);
        EXPECT_EQ(c.phase, Phase::flight);
        EXPECT_EQ(c.runMode, r.mode);
        EXPECT_EQ(c.practice, r.mode == RunMode::practice);
        EXPECT_EQ(c.bossRush, r.mode == RunMode::bossRush);
        EXPECT_EQ(c.campaign.wave, r.wave);
        EXPECT_EQ(c.campaign.seed, r.runSeed);
        EXPECT_EQ(c.campaign.build, r.runBuild);
        EXPECT_EQ(c.campaign.entryBuild, r.runBuild);
        EXPECT_EQ(c.campaign.credits, r.credits);
        EXPECT_EQ(c.campaign.workshop, false);
        EXPECT_EQ(c.challengeSeedCode, r.code);
        EXPECT_EQ(c.reactor, r.reactor);
        EXPECT_EQ(c.campaign.lifetime, r.lifetime);
        EXPECT_EQ(c.shields, r.runBuild.armor());
        EXPECT_EQ(c.immunity, 1.8);
        EXPECT_EQ(c.mounts, r.runBuild.mounts());
        EXPECT_EQ(c.clocks.size(), c.mounts.size());
        EXPECT_EQ(c.drones.size(), static_cast<std::size_t>(r.runBuild.drones()));
        EXPECT_FALSE(c.enemies.empty());
    }
}

// The root is cut down, not rounded: 19999 / 5000 has a root just under 2 and gives 1. A lifetime
// of 2,000,000 reaches the limit exactly, since the root of 400 is 20.
TEST(RunControl, ReactorFromLifetimeScore) {
    struct Row {
        std::int64_t lifetime;
        std::int64_t reactor;
    };
    // min(truncate(sqrt(lifetime / 5000)), 20)
    const Row rows[] = {{0, 0},
                        {4999, 0},
                        {5000, 1},
                        {19999, 1},
                        {20000, 2},
                        {2'000'000, 20},
                        {1'000'000'000'000, 20}};
    for (const Row& r : rows) {
        Flight f;
        Campaign c;
        c.lifetime = r.lifetime;
        f.combat.start(c, false);
        EXPECT_EQ(f.combat.reactor, r.reactor) << r.lifetime;
    }
}

// State that workshop commands act on, gathered so that a refused command is checked with a single
// comparison. The defaulted equality takes in any field added later.
struct WorkshopState {
    Phase phase;
    std::vector<Upgrade> choices;
    std::int64_t credits;
    Loadout build;
    Campaign::Stamps seen;
    std::int64_t shields;
    std::int64_t version;
    friend bool operator==(const WorkshopState&, const WorkshopState&) = default;
};

// Values are matched to fields by position, so the order here must follow WorkshopState; two
// integers swapped would still compile.
WorkshopState snapshot(const Combat& c) {
    return {c.phase,         c.choices, c.campaign.credits, c.campaign.build,
            c.campaign.seen, c.shields, c.choiceVersion};
}

// Each row sets up one reason to refuse a command. The workshop is opened first, arrange then puts
// the obstacle in place, and the snapshot is taken after that, so a difference can come only from
// act. Index 3 is one past the last of three cards.
TEST(RunControl, GuardedWorkshopCommandsChangeNothing) {
    struct Row {
        const char* name;
        void (*arrange)(Combat&);
        void (*act)(Combat&);
    };
    const Row rows[] = {
        {"install at -1", [](Combat&) {}, [](Combat& c) { c.install(-1); }},
        {"install at the count", [](Combat&) {}, [](Combat& c) { c.install(3); }},
        {"install outside the workshop", [](Combat& c) { c.phase = Phase::flight; },
         [](Combat& c) { c.install(0); }},
        {"install without credits", [](Combat& c) { c.campaign.credits = 0; },
         [](Combat& c) { c.install(0); }},
        {"reopen while open", [](Combat&) {}, [](Combat& c) { c.openWorkshop(); }},
        {"open in practice",
         [](Combat& c) {
             // The phase has to leave the workshop first, or the call could be refused for being
             // open already and practice would go untested.
             c.phase = Phase::flight;
             c.practice = true;
         },
         [](Combat& c) { c.openWorkshop(); }},
        {"open while dying", [](Combat& c) { c.phase = Phase::dying; },
         [](Combat& c) { c.openWorkshop(); }},
        {"open without credits",
         [](Combat& c) {
             c.phase = Phase::flight;
             c.campaign.credits = 0;
         },
         [](Combat& c) { c.openWorkshop(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2);
        c.campaign.credits = 2;
        c.openWorkshop();
        ASSERT_EQ(c.phase, Phase::workshop);
        r.arrange(c);
        const WorkshopState before = snapshot(c);
        r.act(c);
        EXPECT_EQ(snapshot(c), before);
    }
}

TEST(RunControl, OpenWorkshopOffersAndRemembersWhereToReturn) {
    Flight f;
    Combat& c = f.fly(2);
    c.campaign.credits = 1;
    c.clocks[0] = {0.15, 0.05, 2};
    c.openWorkshop();
    EXPECT_EQ(c.phase, Phase::workshop);
    EXPECT_EQ(c.returnPhase, Phase::flight);
    EXPECT_EQ(c.choiceVersion, 1);
    ASSERT_EQ(c.choices.size(), 3u);
    EXPECT_EQ(c.choices[0].key, "cannonTrigger");
    // Fire waits for a release; the cooldown stays, queued follow-ups are dropped.
    EXPECT_TRUE(c.fireBlocked);
    EXPECT_TRUE(c.fireHeld);
    EXPECT_EQ(c.clocks[0], (FireClock{0.15, 0.05, 0}));

    // An empty offer leaves the phase alone.
    Flight g;
    Combat& d = g.fly(2);
    // With each upgrade at its cap nothing is left to offer, so credits alone don't open the
    // workshop and the version isn't advanced.
    for (const Upgrade& u : Loadout::catalog()) d.campaign.build.levels[u.key] = u.cap;
    d.campaign.credits = 3;
    d.openWorkshop();
    EXPECT_EQ(d.phase, Phase::flight);
    EXPECT_TRUE(d.choices.empty());
    EXPECT_EQ(d.choiceVersion, 0);
}

// The highest stamp is 4, so install() marks every card of the offer with 5, picked or not. The
// offer that opens next leaves those stamps at 5, and a card that wasn't offered keeps its old
// one.
TEST(RunControl, InstallStampsTheOfferAndReopensWithCreditsLeft) {
    Flight f;
    Combat& c = f.fly(2);
    c.campaign.credits = 2;
    c.campaign.seen = {{"rapid", 4}};
    c.openWorkshop();
    ASSERT_EQ(c.choices.size(), 3u);
    // Copied because install() replaces choices with the next offer when a credit remains.
    const std::vector<Upgrade> offered = c.choices;
    // Pick the laser if it is on offer, else the first card.
    std::int64_t index = 0;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (offered[i].key == "laser") index = static_cast<std::int64_t>(i);
    }
    const std::int64_t revision = c.saveRevision;
    c.install(index);
    for (const Upgrade& u : offered) EXPECT_EQ(c.campaign.seen[u.key], 5) << u.key;
    EXPECT_EQ(c.campaign.seen["rapid"], offered[0].key == "rapid" ? 5 : 4);
    EXPECT_EQ(c.campaign.credits, 1);
    EXPECT_EQ(c.saveRevision, revision + 1);
    EXPECT_TRUE(f.cued("upgrade"));
    EXPECT_EQ(c.bannerTime, 2.5);
    // One credit left: the next offer opens at once, from the phase just restored.
    EXPECT_EQ(c.phase, Phase::workshop);
    EXPECT_EQ(c.returnPhase, Phase::flight);
    EXPECT_EQ(c.choiceVersion, 2);
    EXPECT_EQ(c.campaign.entryBuild, Loadout{});
}

// Reaching a new hull tier adds the rise in armor to the shields and puts the hull in the banner;
// otherwise the banner gives the card's title and level. Drones count 2 in the investment, so 20 +
// 4 + 1 = 25 becomes 27 and armor goes from 10 to 20. Shields stop at 100, yet the banner still
// states the full rise: 99 + 7 shows +7.
TEST(RunControl, InstallShieldsAndBanners) {
    struct Row {
        const char* name;
        Loadout before;
        Upgrade card;
        std::int64_t shields;
        std::int64_t shieldsAfter;
        const char* banner;
    };
    const Upgrade laser = *Loadout::find("laser");
    const Upgrade cannon = *Loadout::find("cannon");
    const Upgrade shield = *Loadout::find("shield");
    const Upgrade drones = *Loadout::find("drones");
    const Row rows[] = {
        {"a first laser", build({}), laser, 3, 3, "SOLAR LASER \xC2\xB7 LEVEL 1"},
        {"investment 9 to 10", build({{"cannon", 9}}), cannon, 5, 12,
         "VANGUARD ONLINE \xC2\xB7 +7 SHIELDS"},
        {"investment 25 to 27", build({{"cannon", 20}, {"drones", 2}, {"laser", 1}}), drones, 10,
         20, "DREADFIGHTER ONLINE \xC2\xB7 +10 SHIELDS"},
        {"the shield card", build({{"shield", 2}}), shield, 95, 100,
         "BASE SHIELDING \xC2\xB7 LEVEL 3"},
        {"shields stop at 100", build({{"cannon", 9}}), cannon, 99, 100,
         "VANGUARD ONLINE \xC2\xB7 +7 SHIELDS"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Flight f;
        Combat& c = f.fly(2, r.before);
        c.campaign.credits = 1;
        c.shields = r.shields;
        // Sets up the workshop by hand so that the offer is exactly the row's card. A single
        // credit means no new offer follows, and the paused return phase shows that install()
        // restores the stored phase, not a fixed one.
        c.phase = Phase::workshop;
        c.returnPhase = Phase::paused;
        c.choices = {r.card};
        c.install(0);
        EXPECT_EQ(c.shields, r.shieldsAfter);
        EXPECT_EQ(c.banner, r.banner);
        EXPECT_EQ(c.phase, Phase::paused);
        EXPECT_TRUE(c.choices.empty());
        EXPECT_EQ(c.campaign.build, r.before.upgraded(r.card.key));
        EXPECT_EQ(c.mounts, c.campaign.build.mounts());
    }
}

TEST(RunControl, SyncMountsKeepsClocksAndLeashesDrones) {
    Flight f;
    Combat& c = f.fly(2, build({{"drones", 1}}));
    c.clocks = {{0.1, 0.02, 2}, {0.3, 0.04, 1}};
    c.drones = {{900, 100}};
    c.campaign.build = build({{"drones", 2}, {"missiles", 1}});
    // Slot 0 keeps its weapon and so its whole clock. Slot 1 changes from cannon to missiles: its
    // times stay but its queued shots are dropped. Slot 2 is new and starts from a default clock.
    c.syncMounts();
    // [cannon, cannon] became [cannon, missiles, missiles]: the only escort is also the fallback.
    EXPECT_EQ(c.mounts, (std::vector<Weapon>{Weapon::cannon, Weapon::missiles, Weapon::missiles}));
    ASSERT_EQ(c.clocks.size(), 3u);
    EXPECT_EQ(c.clocks[0], (FireClock{0.1, 0.02, 2}));
    EXPECT_EQ(c.clocks[1], (FireClock{0.3, 0.04, 0}));
    EXPECT_EQ(c.clocks[2], (FireClock{}));
    // Fighter at (260, 450): slot 0 is (234, 384), slot 1 (234, 516).
    ASSERT_EQ(c.drones.size(), 2u);
    // The leash works per axis, 30 across and 24 up or down: the drone at (900, 100) is pulled to
    // 234 + 30 and 384 - 24. The new drone starts on its slot.
    EXPECT_EQ(c.drones[0], (Point{264, 360}));
    EXPECT_EQ(c.drones[1], (Point{234, 516}));
}

// Slots come in pairs above and below the fighter: 26 to the left and 66 away for 0 and 1, 68 to
// the left and 34 away for 2 and 3. Results are clamped to x of at least 22 and y from 28 to 755,
// so a fighter at (64, 90) puts slot 0 at y 28 and not 24.
TEST(RunControl, DroneSlots) {
    struct Row {
        std::size_t index;
        Point fighter;
        Point slot;
    };
    const Row rows[] = {
        {0, {260, 450}, {234, 384}}, {1, {260, 450}, {234, 516}}, {2, {260, 450}, {192, 416}},
        {3, {260, 450}, {192, 484}}, {0, {64, 90}, {38, 28}},     {3, {64, 690}, {22, 724}},
        {1, {64, 690}, {38, 755}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Combat::droneSlot(r.index, r.fighter), r.slot) << r.index;
    }
}

// Names repeat every six waves, with the Dreadnought on each third one: 7 matches 1 and 11 matches
// 5. Boss rush overrides the wave.
TEST(RunControl, EncounterNames) {
    struct Row {
        std::int64_t wave;
        bool bossRush;
        const char* name;
    };
    const Row rows[] = {{1, false, "Patrol"},        {2, false, "Salvage flotilla"},
                        {3, false, "Dreadnought"},   {4, false, "Interceptor wing"},
                        {5, false, "Siege column"},  {6, false, "Dreadnought"},
                        {7, false, "Patrol"},        {8, false, "Salvage flotilla"},
                        {11, false, "Siege column"}, {2, true, "Boss Rush"}};
    for (const Row& r : rows) {
        Flight f;
        f.combat.campaign.wave = r.wave;
        f.combat.bossRush = r.bossRush;
        EXPECT_EQ(f.combat.encounter(), r.name) << r.wave;
    }
}

}  // namespace
}  // namespace skerryvale
