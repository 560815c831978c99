/*
 * Checks what each screen offers and what choosing it does. A ScreenState and ScreenFacts go into
 * screenItems, and the resulting list is examined from several sides: the number of focus places,
 * the command for a gamepad selection, the command for going back, the captions, what the pointer
 * may use, and lookup by id. Gamepad selection and an item's own command are separate paths and
 * can differ, as on the controls overlay. A separate table covers which overlay may open over
 * another, and a final sweep checks that the list is well formed across combinations of phase,
 * overlay, photo mode and facts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interface/ScreenItems.h"

namespace skerryvale {
namespace {

ScreenState on(Phase phase, Overlay overlay = Overlay::none, bool photoMode = false) {
    return ScreenState{phase, overlay, photoMode};
}

// The handled flag is true and the key code is 0, since these commands come from an item and not
// from a key. A plain InputCommand{} in the tables therefore means that nothing was chosen.
InputCommand act(Command c, int index = 0) {
    return InputCommand{c, true, 0, index, false};
}

// The order matters: the position in this list becomes both the focus place and the installChoice
// index. The list is static, so references to it and views of it stay valid for as long as the
// tests run.
const std::vector<Upgrade>& threeOffers() {
    static const std::vector<Upgrade> offers = {
        {"laser", "Laser", "", 20, std::nullopt},
        {"drones", "Drones", "", 4, std::nullopt},
        {"lens", "Concentration lens", "", 10, Weapon::laser},
    };
    return offers;
}

// Everything but readiness stays at its default, so the builders below each differ from this in a
// single fact and a changed result can be traced to it.
ScreenFacts readyFacts() {
    ScreenFacts facts;
    facts.flightSystemsReady = true;
    return facts;
}
ScreenFacts withReplay() {
    ScreenFacts facts = readyFacts();
    facts.hasReplay = true;
    return facts;
}
ScreenFacts withOffers() {
    ScreenFacts facts = readyFacts();
    facts.offers = threeOffers();
    return facts;
}

// Copies each caption into its own string. Callers pass a temporary ScreenItems, which is gone by
// the end of the statement, so the returned list must not refer to the items.
std::vector<std::string> captions(const ScreenItems& items) {
    std::vector<std::string> out;
    for (const ScreenItem& item : items.items()) out.emplace_back(item.caption.view());
    return out;
}

// The two arguments are not interchangeable: the log opens over challenges, but challenges does
// not open over the log. Challenges and controls cannot replace each other, the log and the reset
// dialog can cover either of them, and an overlay that is already open does not open again.
TEST(OverlayRule, WhatOpensOverWhat) {
    using O = Overlay;
    const struct {
        Overlay open, wanted;
        bool opens;
    } cases[] = {
        {O::none, O::challenges, true},
        {O::none, O::controls, true},
        {O::none, O::log, true},
        {O::none, O::reset, true},
        {O::none, O::none, false},
        {O::challenges, O::controls, false},
        {O::controls, O::challenges, false},
        {O::challenges, O::log, true},
        {O::controls, O::log, true},
        {O::challenges, O::reset, true},
        {O::controls, O::reset, true},
        {O::log, O::reset, false},
        {O::log, O::challenges, false},
        {O::reset, O::log, false},
        {O::reset, O::controls, false},
        {O::challenges, O::challenges, false},
        {O::log, O::log, false},
        {O::reset, O::reset, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlayOpens(c.open, c.wanted), c.opens)
            << static_cast<int>(c.open) << " then " << static_cast<int>(c.wanted);
    }
}

// The count is what focus movement wraps around, so it must match the places select understands. A
// replay adds one place to the hangar and lost panels (4 becomes 5) but not to the paused one. The
// workshop has one place per offer plus one for leaving: 3 + 1 = 4, or 1 without offers.
TEST(ScreenItems, FocusPlacesPerScreen) {
    const struct {
        const char* name;
        ScreenState screen;
        ScreenFacts facts;
        // Flight and dying still report 1 although selecting in flight does nothing. The log and
        // photo mode report the count of the phase beneath, so they do not change the range in
        // which the focus lies.
        int count;
    } cases[] = {
        {"hangar", on(Phase::hangar), readyFacts(), 4},
        {"hangar with a replay", on(Phase::hangar), withReplay(), 5},
        {"lost", on(Phase::lost), readyFacts(), 4},
        {"lost with a replay", on(Phase::lost), withReplay(), 5},
        {"paused", on(Phase::paused), withReplay(), 4},
        {"workshop with three offers", on(Phase::workshop), withOffers(), 4},
        {"workshop with none", on(Phase::workshop), readyFacts(), 1},
        {"flight", on(Phase::flight), readyFacts(), 1},
        {"dying", on(Phase::dying), readyFacts(), 1},
        {"challenges", on(Phase::paused, Overlay::challenges), withReplay(), 3},
        {"controls", on(Phase::hangar, Overlay::controls), withReplay(), 8},
        {"reset dialog", on(Phase::paused, Overlay::reset), readyFacts(), 2},
        {"the log keeps the phase's places", on(Phase::paused, Overlay::log), readyFacts(), 4},
        {"the log over a hangar with a replay", on(Phase::hangar, Overlay::log), withReplay(), 5},
        {"photo mode keeps the phase's places", on(Phase::paused, Overlay::none, true),
         readyFacts(), 4},
        {"photo mode in a hangar with a replay", on(Phase::hangar, Overlay::none, true),
         withReplay(), 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenItems(c.screen, c.facts).focusCount(), c.count) << c.name;
    }
}

// A focus can be out of range or left over from another screen, so select has to cope with both:
// place 4 in a hangar without a replay and place -1 when paused each give an empty command.
TEST(ScreenItems, WhatTheGamepadSelects) {
    const ScreenFacts ready = readyFacts();
    // In some modes the place is ignored: the log closes from place 1, the controls overlay
    // toggles autofire from row 5, and photo mode copies from place 2. In the workshop the leaving
    // place follows the last offer, so it is 3 with three offers and 0 with none; a fixed number
    // would break as soon as the list changed length.
    const struct {
        const char* name;
        ScreenState screen;
        ScreenFacts facts;
        int focus;
        InputCommand expected;
    } cases[] = {
        {"the log closes at any place", on(Phase::paused, Overlay::log), ready, 1,
         act(Command::closeLog)},
        {"reset 0 resets", on(Phase::paused, Overlay::reset), ready, 0,
         act(Command::resetCampaign)},
        {"reset 1 keeps the campaign", on(Phase::paused, Overlay::reset), ready, 1,
         act(Command::cancelReset)},
        {"challenges 0 daily", on(Phase::hangar, Overlay::challenges), ready, 0,
         act(Command::startDaily)},
        {"challenges 1 weekly", on(Phase::hangar, Overlay::challenges), ready, 1,
         act(Command::startWeekly)},
        {"challenges 2 boss rush", on(Phase::hangar, Overlay::challenges), ready, 2,
         act(Command::startBossRush)},
        {"controls toggle autofire on any row", on(Phase::paused, Overlay::controls), ready, 5,
         act(Command::toggleAutofire)},
        {"photo mode copies", on(Phase::paused, Overlay::none, true), ready, 2,
         act(Command::copyPhoto)},
        {"hangar 0 launches", on(Phase::hangar), ready, 0, act(Command::startCampaign)},
        {"hangar 1 challenges", on(Phase::hangar), ready, 1, act(Command::openChallenges)},
        {"hangar 2 practice", on(Phase::hangar), ready, 2, act(Command::startPractice)},
        {"hangar 3 controls", on(Phase::hangar), ready, 3, act(Command::openControls)},
        {"hangar 4 replay", on(Phase::hangar), withReplay(), 4, act(Command::startReplay)},
        {"hangar 4 without a replay", on(Phase::hangar), ready, 4, InputCommand{}},
        {"before the scene is ready A still launches", on(Phase::hangar), ScreenFacts{}, 0,
         act(Command::startCampaign)},
        {"lost 0 launches", on(Phase::lost), ready, 0, act(Command::startCampaign)},
        {"paused 0 resumes", on(Phase::paused), ready, 0, act(Command::resume)},
        {"paused 1 photo mode", on(Phase::paused), ready, 1, act(Command::togglePhotoMode)},
        {"paused 2 controls", on(Phase::paused), ready, 2, act(Command::openControls)},
        {"paused 3 reset", on(Phase::paused), ready, 3, act(Command::requestReset)},
        {"workshop 0 installs", on(Phase::workshop), withOffers(), 0,
         act(Command::installChoice, 0)},
        {"workshop 2 installs", on(Phase::workshop), withOffers(), 2,
         act(Command::installChoice, 2)},
        {"workshop 3 leaves", on(Phase::workshop), withOffers(), 3, act(Command::workshop)},
        {"workshop without offers leaves", on(Phase::workshop), ready, 0, act(Command::workshop)},
        {"flight does nothing", on(Phase::flight), ready, 0, InputCommand{}},
        {"a place before the first does nothing", on(Phase::paused), ready, -1, InputCommand{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenItems(c.screen, c.facts).select(c.focus), c.expected) << c.name;
    }
}

// An overlay or photo mode is undone before the phase is. Controls over a paused run gives
// closeControls, not resume, and the reset dialog over the workshop gives cancelReset without
// leaving the workshop.
TEST(ScreenItems, TheWayBack) {
    const struct {
        const char* name;
        ScreenState screen;
        InputCommand expected;
    } cases[] = {
        {"log", on(Phase::paused, Overlay::log), act(Command::closeLog)},
        {"challenges", on(Phase::hangar, Overlay::challenges), act(Command::closeChallenges)},
        {"controls", on(Phase::paused, Overlay::controls), act(Command::closeControls)},
        {"reset dialog", on(Phase::workshop, Overlay::reset), act(Command::cancelReset)},
        {"photo mode", on(Phase::paused, Overlay::none, true), act(Command::togglePhotoMode)},
        {"paused resumes", on(Phase::paused), act(Command::resume)},
        {"workshop leaves", on(Phase::workshop), act(Command::workshop)},
        {"hangar does nothing", on(Phase::hangar), InputCommand{}},
        {"lost does nothing", on(Phase::lost), InputCommand{}},
        {"flight does nothing", on(Phase::flight), InputCommand{}},
    };
    for (const auto& c : cases) {
        // The same facts serve each row, so the offers are also present in the hangar and in
        // flight; they must not give those phases a way back.
        EXPECT_EQ(screenItems(c.screen, withOffers()).back(), c.expected) << c.name;
    }
}

TEST(ScreenItems, LaunchPanelCaptionsAndWhatThePointerMayUse) {
    // Readiness is left unset while a replay exists. This shows that having a replay is not enough
    // to enable its button: it is listed, but takes no clicks yet.
    ScreenFacts loading;
    loading.hasReplay = true;
    // Kept in a variable because both the captions and the enabled flags are read from the same
    // list.
    const ScreenItems waiting = screenItems(on(Phase::hangar), loading);
    EXPECT_EQ(captions(waiting), (std::vector<std::string>{
                                     "LOADING FLIGHT SYSTEMS\u2026", "Challenges \u00B7 Boss Rush",
                                     "Practice S1", "Controls", "Watch Replay"}));
    // Until the scene is ready only the controls button takes clicks.
    std::vector<bool> enabled;
    for (const ScreenItem& item : waiting.items()) enabled.push_back(item.enabled);
    // These flags concern the pointer only. With the same unready scene, selecting place 0 with
    // the gamepad still yields startCampaign, so the flag must not be taken as a block on select.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, false}));

    // Values other than the defaults, so that the captions have to be built from the facts: the
    // sector changes "Practice S1" to "Practice S30", and autofire adds "Auto ON" to the controls
    // button.
    ScreenFacts facts = withReplay();
    facts.practiceSector = 30;
    facts.autofire = true;
    const ScreenItems hangar = screenItems(on(Phase::hangar), facts);
    EXPECT_EQ(captions(hangar), (std::vector<std::string>{
                                    "LAUNCH FIGHTER", "Challenges \u00B7 Boss Rush", "Practice S30",
                                    "Controls \u00B7 Auto ON", "Watch Replay"}));
    for (const ScreenItem& item : hangar.items()) EXPECT_TRUE(item.enabled);

    // The paused panel's controls button never names autofire.
    EXPECT_EQ(
        captions(screenItems(on(Phase::paused), facts)),
        (std::vector<std::string>{"RESUME FLIGHT", "Photo Mode", "Controls", "Quit & start over"}));

    // In the hangar the checkpoint decides between a plain launch and a sector number. After a
    // loss the sector is named with or without one, and a paused run ignores both values. The 9999
    // row checks that a four-digit sector still fits into the caption uncut.
    const struct {
        Phase phase;
        std::int64_t sector;
        bool checkpoint;
        const char* title;
    } titles[] = {
        {Phase::hangar, 1, false, "LAUNCH FIGHTER"},
        {Phase::hangar, 6, true, "CONTINUE SECTOR 6"},
        {Phase::hangar, 9999, true, "CONTINUE SECTOR 9999"},
        {Phase::lost, 9, true, "RETRY SECTOR 9"},
        {Phase::lost, 9, false, "RETRY SECTOR 9"},
        {Phase::paused, 4, true, "RESUME FLIGHT"},
    };
    for (const auto& t : titles) {
        // The facts must be ready here: launchTitle is not told about readiness, while the hangar
        // item shows a loading text until the scene is ready, so the two captions would no longer
        // agree.
        ScreenFacts f = readyFacts();
        f.sector = t.sector;
        f.hasCheckpoint = t.checkpoint;
        const ScreenItems items = screenItems(on(t.phase), f);
        // Relies on the launch button being the first item in all three phases of the table. The
        // title is then compared with launchTitle directly, so the panel and the function cannot
        // drift apart.
        EXPECT_EQ(items.items()[0].caption.view(), t.title);
        EXPECT_EQ(launchTitle(t.phase, t.sector, t.checkpoint).view(), t.title);
    }
}

// Offer captions are the second field of each Upgrade, in list order, with the leaving item last.
// Comparing whole lists also catches an extra, missing or swapped item, which a lookup by caption
// would not.
TEST(ScreenItems, OverlayAndWorkshopCaptions) {
    EXPECT_EQ(captions(screenItems(on(Phase::workshop), withOffers())),
              (std::vector<std::string>{"Laser", "Drones", "Concentration lens",
                                        "RETURN \u00B7 KEEP UNSPENT CREDITS"}));
    EXPECT_EQ(captions(screenItems(on(Phase::hangar, Overlay::challenges), readyFacts())),
              (std::vector<std::string>{"LAUNCH DAILY", "LAUNCH WEEKLY", "LAUNCH BOSS RUSH"}));
    EXPECT_EQ(captions(screenItems(on(Phase::paused, Overlay::reset), readyFacts())),
              (std::vector<std::string>{"QUIT & START OVER", "Keep my campaign"}));
    // The controls overlay: one row per action; a click on a row waits for its key.
    const ScreenItems controls = screenItems(on(Phase::hangar, Overlay::controls), readyFacts());
    EXPECT_EQ(captions(controls),
              (std::vector<std::string>{"Move Up", "Move Down", "Move Left", "Move Right", "Fire",
                                        "Pause", "Workshop", "Toggle Sound"}));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // The row's position is the index carried by the command, so reordering the rows would
        // start rebinding for a different action. This is the item's own command; selecting the
        // same row with the gamepad toggles autofire instead.
        EXPECT_EQ(controls.items()[i].command, act(Command::beginRebinding, static_cast<int>(i)));
    }
}

// An item is identified by its id and its command's index together, not by its place in the list.
TEST(ScreenItems, KeysFindTheirItems) {
    const ScreenItems workshop = screenItems(on(Phase::workshop), withOffers());
    // ASSERT stops the test here if the item is missing, because the next line dereferences the
    // pointer.
    ASSERT_NE(workshop.find(ItemId::offer, 2), nullptr);
    EXPECT_EQ(workshop.find(ItemId::offer, 2)->caption.view(), "Concentration lens");
    // The workshop does have a fourth item, at position 3, but that is the leaving button and not
    // an offer. A lookup by position would wrongly return it.
    EXPECT_EQ(workshop.find(ItemId::offer, 3), nullptr);
    EXPECT_EQ(workshop.find(ItemId::launch), nullptr);
    const ScreenItems controls = screenItems(on(Phase::paused, Overlay::controls), readyFacts());
    ASSERT_NE(controls.find(ItemId::bindAction, 7), nullptr);
    EXPECT_EQ(controls.find(ItemId::bindAction, 7)->caption.view(), "Toggle Sound");
}

// Every screen in every state: its items fit, each has a caption and a command, no two items
// are the same, and each is found by its id.
TEST(ScreenItems, EveryScreenIsWellFormed) {
    // The empty facts stand for a scene that is not ready. Together with the loops below this
    // gives 6 phases × 5 overlays × 2 photo settings × 4 facts = 240 lists. A new phase or overlay
    // has to be added to the loops by hand.
    std::vector<ScreenFacts> factsList = {ScreenFacts{}, readyFacts(), withReplay(), withOffers()};
    for (const Phase phase : {Phase::hangar, Phase::flight, Phase::paused, Phase::workshop,
                              Phase::dying, Phase::lost}) {
        for (const Overlay overlay : {Overlay::none, Overlay::challenges, Overlay::controls,
                                      Overlay::log, Overlay::reset}) {
            for (const bool photo : {false, true}) {
                for (const ScreenFacts& facts : factsList) {
                    // Some of these combinations are odd, such as photo mode while dying under an
                    // overlay. They are kept on purpose, so that screenItems needs no precondition
                    // on how the three values go together.
                    const ScreenItems items = screenItems(on(phase, overlay, photo), facts);
                    // Adds the combination to the failures reported inside this pass of the loop.
                    // It does not say which facts were in use.
                    SCOPED_TRACE(::testing::Message()
                                 << "phase " << static_cast<int>(phase) << " overlay "
                                 << static_cast<int>(overlay) << " photo " << photo);
                    EXPECT_LE(items.size(), ScreenItems::kMaxItems);
                    // Holds even where selecting does nothing, so code that wraps the focus by
                    // this count does not divide by zero.
                    EXPECT_GE(items.focusCount(), 1);
                    // Pairs of id and index, because items may share an id: the three offers
                    // differ only in their index, 0 to 2.
                    std::set<std::pair<int, int>> seen;
                    for (const ScreenItem& item : items.items()) {
                        EXPECT_FALSE(item.caption.empty());
                        EXPECT_TRUE(item.command.handled);
                        EXPECT_NE(item.command.command, Command::none);
                        // The insertion reports false when the pair is already present, which
                        // would mean that a lookup could not tell the two items apart.
                        EXPECT_TRUE(
                            seen.insert({static_cast<int>(item.id), item.command.index}).second);
                        // Compares addresses, not contents: find must return the element inside
                        // this list. With a duplicate pair it could return the other one, and the
                        // check would fail.
                        EXPECT_EQ(items.find(item.id, item.command.index), &item);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace skerryvale
