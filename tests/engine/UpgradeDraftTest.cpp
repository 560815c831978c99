/*
 * Checks which upgrade cards a loadout is offered. Eligibility is tested key by key, then the
 * exact cards drafted from a loadout, a seed and the stamps of cards seen, then the rules that
 * hold for many seeds. The last test compares offersUpgrade, which must answer without allocating,
 * with whether draft returns any card. Loadouts start either empty or with everything at its cap,
 * so that a row names only the levels that matter to it.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Loadout.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

// Levels are stored as given, without clamping, so rows can also hold values past a cap. Keys not
// named stay absent.
Loadout build(std::initializer_list<std::pair<const char*, std::int64_t>> levels) {
    Loadout loadout;
    for (const auto& [key, level] : levels) loadout.levels[key] = level;
    return loadout;
}

// Every catalog entry at its cap, then the given levels on top.
Loadout capped(std::initializer_list<std::pair<const char*, std::int64_t>> overrides) {
    Loadout loadout;
    for (const Upgrade& u : Loadout::catalog()) loadout.levels[u.key] = u.cap;
    // The overrides come after the caps, so they win. A row can thus open up a single key, as
    // {"speed", 9} does, and leave the rest full.
    for (const auto& [key, level] : overrides) loadout.levels[key] = level;
    return loadout;
}

std::vector<std::string> keys(const std::vector<Upgrade>& cards) {
    std::vector<std::string> out;
    for (const Upgrade& u : cards) out.push_back(u.key);
    return out;
}

bool eligible(const Loadout& loadout, const char* key) {
    const Upgrade* entry = Loadout::find(key);
    // A key that the catalog does not hold counts as not eligible.
    return entry && loadout.draftEligible(*entry);
}

TEST(UpgradeDraft, Eligibility) {
    struct Row {
        const char* name;
        Loadout loadout;
        const char* key;
        bool eligible;
    };
    // The empty builds show what a weapon needs: a mount that is free or may be replaced, and for
    // triggers and specialities a weapon in use. The capped ones show a single missing condition.
    // For the shield, the base armor of 30 plus 10 per level gives 90 at level 6, which leaves
    // room, and 100 at level 7, which is full.
    const Row rows[] = {
        {"fresh: cannon trigger at cannon level 0", build({}), "cannonTrigger", true},
        {"fresh: a laser replaces the bare cannon", build({}), "laser", true},
        {"fresh: missiles would have no drone to sit on", build({}), "missiles", false},
        {"missiles with a drone", build({{"drones", 1}}), "missiles", true},
        {"laser would unmount an invested cannon", build({{"cannon", 2}}), "laser", false},
        {"laser would unmount a cannon with a trigger", build({{"cannonTrigger", 1}}), "laser",
         false},
        {"lightning would unmount the laser", build({{"laser", 3}, {"drones", 1}}), "lightning",
         false},
        {"lightning keeps the laser on a second drone", build({{"laser", 3}, {"drones", 2}}),
         "lightning", true},
        {"trigger of an unmounted weapon", build({{"missiles", 3}}), "missileTrigger", false},
        {"trigger of a mounted weapon", build({{"missiles", 3}, {"drones", 1}}), "missileTrigger",
         true},
        {"speciality of a cannon at level 0", build({}), "alignment", false},
        {"speciality of an owned cannon", build({{"cannon", 1}}), "alignment", true},
        {"capped key", build({{"drones", 4}}), "drones", false},
        {"shield below 100 armor", capped({{"shield", 6}}), "shield", true},
        {"shield at tier 3 with level 7 reaches 100", capped({{"shield", 7}}), "shield", false},
        {"auto with every trigger at 3, cannon at 0",
         capped({{"auto", 0}, {"cannon", 0}, {"laser", 1}}), "auto", true},
        {"auto with a trigger below 3", capped({{"auto", 0}, {"plasmaTrigger", 2}}), "auto", false},
        {"auto with 3 drones", capped({{"auto", 0}, {"drones", 3}}), "auto", false},
        {"auto with an unowned laser", capped({{"auto", 0}, {"laser", 0}}), "auto", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(eligible(r.loadout, r.key), r.eligible);
    }
}

TEST(UpgradeDraft, Offers) {
    struct Row {
        const char* name;
        Loadout loadout;
        std::uint32_t seed;
        Loadout::Stamps seen;
        std::vector<std::string> offer;
    };
    // Without a stamp above 0 the draft makes its first offer, which in these rows holds only the
    // cannon trigger, the laser and the drones. A stamp above 0 switches to the later kind of
    // offer. Neither is padded to three cards: a cannon at level 1 rules out the laser and leaves
    // two, and a full build gives none.
    const Row rows[] = {
        {"first offer", build({}), 7, {}, {"cannonTrigger", "laser", "drones"}},
        {"stamps of zero count as fresh",
         build({}),
         7,
         {{"laser", 0}, {"speed", 0}},
         {"cannonTrigger", "laser", "drones"}},
        {"first offer without the laser",
         build({{"cannon", 1}}),
         7,
         {},
         {"cannonTrigger", "drones"}},
        {"everything capped", capped({}), 7, {{"speed", 4}}, {}},
        {"one eligible entry", capped({{"speed", 9}}), 7, {{"speed", 3}}, {"speed"}},
        // Volley step: the ship's trigger; growth: the fresh weapon never offered; speciality
        // (top 1 is odd): the only key outside the other groups. Each pick has one candidate.
        {"one candidate per step",
         build({}),
         0,
         {{"cannonTrigger", 1}, {"laser", 1}, {"drones", 1}},
         {"cannonTrigger", "lightning", "cannon"}},
        // Draws from seed 0 ^ (3 x 7919) ^ (3 x 0x9E3779B1): 1835790245 (the trigger),
        // 864214208 -> 0.2012 x 2 -> laser, 2361960735 -> 0.5499 x 4 -> reactor (top 2 is even:
        // a utility card).
        {"ties broken by the seeded state",
         build({}),
         0,
         {{"drones", 2}},
         {"cannonTrigger", "laser", "reactor"}},
        // Out-of-range stamps are read clamped: -5 reads as 0, so this is the first offer.
        {"negative stamps", build({}), 7, {{"laser", -5}}, {"cannonTrigger", "laser", "drones"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The order of the cards is part of the expectation, not just the set of keys.
        EXPECT_EQ(keys(r.loadout.draft(r.seed, r.seen)), r.offer);
    }
}

TEST(UpgradeDraft, AutoLeadsEveryLaterOfferAndOffersStayWithinBounds) {
    // Meets every condition for auto at once: each weapon is owned, where the cannon needs no
    // level, each trigger is at 3, and there are four drones.
    const Loadout ready = build({{"laser", 1},
                                 {"missiles", 1},
                                 {"lightning", 1},
                                 {"plasma", 1},
                                 {"cannonTrigger", 3},
                                 {"laserTrigger", 3},
                                 {"missileTrigger", 3},
                                 {"lightningTrigger", 3},
                                 {"plasmaTrigger", 3},
                                 {"drones", 4}});
    // A stored drone level past the cap reads as 4.
    const Loadout pastCap = ready.upgraded("drones");
    // A single trigger one level short has to keep auto out of every offer.
    Loadout missingTrigger = ready;
    missingTrigger.levels["plasmaTrigger"] = 2;
    for (std::uint32_t seed : {0u, 1u, 99u, 0xFFFFFFFFu}) {
        // The stamps run from the smallest that counts to one far past the range. Odd and even
        // values are both present because the parity of the highest stamp decides whether the
        // third step looks for a speciality or a utility card.
        for (std::int64_t top : {1, 2, 77, 100000, 5'000'000}) {
            // The stamp of speed is at least 1, so none of these is a first offer. For a top of 1
            // the stamp of chain is 1 / 2 = 0 and does not count.
            const Loadout::Stamps seen{{"auto", 0}, {"speed", top}, {"chain", top / 2}};
            SCOPED_TRACE(seed);
            SCOPED_TRACE(top);
            const auto offer = ready.draft(seed, seen);
            ASSERT_EQ(offer.size(), 3u);
            EXPECT_EQ(offer.front().key, "auto");
            // Auto takes the first place, and the two cards after it must not repeat each other.
            EXPECT_NE(offer[1].key, offer[2].key);
            EXPECT_EQ(ready.draft(seed, seen), offer);  // a pure function
            EXPECT_EQ(pastCap.draft(seed, seen).front().key, "auto");
            for (const Upgrade& u : missingTrigger.draft(seed, seen)) EXPECT_NE(u.key, "auto");
        }
    }
}

TEST(UpgradeDraft, OffersUpgradeAgreesWithTheDraftAndAllocatesNothing) {
    struct Row {
        const char* name;
        Loadout loadout;
        Loadout::Stamps seen;
        // The expected answer of offersUpgrade, and also whether draft returns at least one card.
        bool offers;
    };
    // Capped builds are tier 3 (investment 2 x 4 + 5 x 20 + 0.5 x 15 = 115.5): base armor 30.
    const Row rows[] = {
        {"fresh: the first offer", build({}), {}, true},
        {"fresh with stamps", build({}), {{"prism", 3}}, true},
        {"everything capped", capped({}), {{"speed", 4}}, false},
        {"everything capped, no stamps", capped({}), {}, false},
        {"levels past their caps read as capped",
         capped({{"rapid", 99}, {"drones", 9}}),
         {{"speed", 4}},
         false},
        {"first offer: the laser's last level", capped({{"laser", 19}}), {}, true},
        {"first offer: a drone short", capped({{"drones", 3}}), {}, true},
        // Only rapid cycling is left; the first offer never holds it.
        {"no stamps: only keys outside the first offer", capped({{"rapid", 0}}), {}, false},
        {"a stamp: any eligible key", capped({{"rapid", 0}}), {{"rapid", 1}}, true},
        {"a stamp read as 0 is no stamp", capped({{"rapid", 0}}), {{"rapid", -4}}, false},
        {"a stamp past the range still counts", capped({{"rapid", 0}}), {{"rapid", 200000}}, true},
        // 30 + 10 x 9 = 120: the armor is full although the level is below its cap.
        {"shield below its cap, armor full", capped({{"shield", 9}}), {{"speed", 1}}, false},
        {"shield with room in the armor", capped({{"shield", 6}}), {{"speed", 1}}, true},
        {"fleet full auto the only card", capped({{"auto", 0}}), {{"speed", 1}}, true},
        {"a speciality of a mounted weapon", capped({{"lens", 4}}), {{"speed", 1}}, true},
    };
    // This has to happen before the first counting scope, or the allocations of the table would be
    // charged to the first row.
    Loadout::find("laser");  // the catalog's lookup table is built on first use
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bool offers = false;
        {
            // The inner block holds little more than the one call, because the trace above and the
            // drafts below may allocate freely.
            testing::AllocationScope scope;
            offers = r.loadout.offersUpgrade(r.seen);
            // The count is read while the scope is still open and before anything else runs in it.
            EXPECT_EQ(scope.count(), 0u);
        }
        EXPECT_EQ(offers, r.offers);
        // The seed may change which cards come, but never whether there are any, so the one answer
        // has to agree with the draft for each seed.
        for (std::uint32_t seed : {0u, 7u, 0xFFFFFFFFu}) {
            EXPECT_EQ(!r.loadout.draft(seed, r.seen).empty(), r.offers) << seed;
        }
    }
}

}  // namespace
}  // namespace skerryvale
