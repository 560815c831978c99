/*
 * Drives the workshop against a real FlightController and checks both what it shows and what it
 * does to the campaign. Some tests call the static text functions alone; most open a saved
 * campaign through WorkshopRig and put a WorkshopScreen on it. A click there is carried out by the
 * next frame(), which hands the views' request to the controller and builds them again. Clicks are
 * aimed at the last drawing, so a frame must also come before the first one.
 */
#include <gtest/gtest.h>

#include "WorkshopRig.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

using ui::Color;

// The style of the first text run of the last frame that reads `text`, or none.
std::optional<ui::TextStyle> textStyle(const ui::Screen& screen, std::string_view text) {
    const ui::ViewTree& tree = screen.tree();
    for (std::int32_t i = 0; i < tree.size(); ++i) {
        const ui::Node& n = tree.node(i);
        // The whole run has to match, so a label that shares its run with other words is not
        // found.
        if (n.kind == ui::NodeKind::text && tree.text(n.text) == text)
            return tree.textRun(n.text).style;
    }
    return std::nullopt;
}
bool shows(const ui::Screen& screen, std::string_view text) {
    return textStyle(screen, text).has_value();
}

TEST(Workshop, HeaderCountsTheCreditsAndTheFullAutoGoal) {
    struct Row {
        std::int64_t credits;
        const char* header;
    };
    for (const Row& r : {Row{0, "SECTOR 4 PAUSED \u00B7 0 CREDITS BANKED"},
                         Row{1, "SECTOR 4 PAUSED \u00B7 1 CREDIT BANKED"},
                         Row{2, "SECTOR 4 PAUSED \u00B7 2 CREDITS BANKED"}}) {
        Readout h;
        h.sector = 4;
        h.credits = r.credits;
        EXPECT_EQ(Workshop::headerLine(h), r.header);
    }
    Readout h;
    // A trigger at level 3 is quad-shot. Cannon and laser reach it and plasma at 2 does not, which
    // gives 2 of 5; one drone gives 1 of 4.
    h.build =
        buildOf({{"cannonTrigger", 3}, {"laserTrigger", 3}, {"plasmaTrigger", 2}, {"drones", 1}});
    EXPECT_EQ(Workshop::goalLine(h), "FULL AUTO GOAL \u00B7 2/5 weapons at quad \u00B7 1/4 drones");
    // The finale alone decides this text: the triggers and drones still fall short of the goal.
    h.build.levels["auto"] = 1;
    EXPECT_EQ(Workshop::goalLine(h), "FLEET COMPLETE \u00B7 Hold fire on every mount");
}

TEST(Workshop, CardLevelLineAndNumberHints) {
    const Upgrade& cannon = *Loadout::find("cannon");
    // The line holds the current level, the one after it and the cap: 3, 4 and 20. An upgrade
    // missing from the build, as drones in the next check, counts as 0.
    EXPECT_EQ(Workshop::levelLine(cannon, buildOf({{"cannon", 3}})), "LEVEL 3 \u2192 4 / 20");
    EXPECT_EQ(Workshop::levelLine(*Loadout::find("drones"), {}), "LEVEL 0 \u2192 1 / 4");
    EXPECT_EQ(Workshop::installHint(0), "1 \u00B7 INSTALL UPGRADE");
    EXPECT_EQ(Workshop::installHint(1), "2 \u00B7 INSTALL UPGRADE");
    EXPECT_EQ(Workshop::installHint(2), "3 \u00B7 INSTALL UPGRADE");
}

TEST(Workshop, HoverLeavingAnOldCardKeepsTheNewOne) {
    WorkshopRig rig;
    FlightController& f = rig.open({}, 2);
    Workshop w(f);
    w.cardHover("laser", true);
    // Straight onto the next card: its entry comes before the first card's exit.
    w.cardHover("drones", true);
    // The late exit names a card that is no longer hovered and must be ignored. Clearing the hover
    // without comparing keys would lose the card the pointer has just reached.
    w.cardHover("laser", false);
    EXPECT_EQ(w.hoveredKey(), std::optional<std::string>("drones"));
    w.cardHover("drones", false);
    EXPECT_EQ(w.hoveredKey(), std::nullopt);
}

TEST(Workshop, TheDrawerPreviewsTheHoveredElseTheFocusedOffer) {
    WorkshopRig rig;
    FlightController& f = rig.open({}, 2);
    ASSERT_EQ(f.game().phase, Phase::workshop);
    const std::vector<std::string> choices = f.hud().choices;
    ASSERT_EQ(choices.size(), 3u);
    WorkshopScreen s(f);
    s.frame();
    EXPECT_EQ(f.padFocusIndex(), 0);
    EXPECT_EQ(s.workshop.previewKey(), std::optional<std::string_view>(choices[0]));
    // No frame is needed here: previewKey follows the controller's focus as soon as it is asked
    // again.
    f.setPadFocusIndex(1);
    EXPECT_EQ(s.workshop.previewKey(), std::optional<std::string_view>(choices[1]));
    f.setPadFocusIndex(3);  // the return button
    EXPECT_EQ(s.workshop.previewKey(), std::nullopt);
    // The pointer over the third card wins over the focus.
    f.setPadFocusIndex(1);
    s.frame();
    s.moveTo(WorkshopScreen::centre(*s.controlFrame(Workshop::cardId(2))));
    s.frame();
    EXPECT_EQ(s.workshop.hoveredKey(), std::optional<std::string>(choices[2]));
    EXPECT_EQ(s.workshop.previewKey(), std::optional<std::string_view>(choices[2]));
    // Leaving the window ends the hover: the drawer goes back to the focused offer.
    s.screen.interaction().pointerLeft();
    s.frame();
    EXPECT_EQ(s.workshop.hoveredKey(), std::nullopt);
    EXPECT_EQ(s.workshop.previewKey(), std::optional<std::string_view>(choices[1]));
}

TEST(Workshop, ReturnIsHighlightedAtTheIndexAfterTheOffers) {
    // The gamepad walks one item per offer, then the return button.
    struct Row {
        const char* name;
        Loadout build;
        std::size_t offers;
    };
    // The named levels leave speed, or speed and rapid, below their caps while the rest of the
    // catalog is at its cap, so the draft has just one or two upgrades to offer.
    const Row rows[] = {
        {"one offer", maxedExcept({{"speed", 9}}), 1},
        {"two offers", maxedExcept({{"speed", 9}, {"rapid", 19}}), 2},
        {"three offers", {}, 3},
    };
    const std::string_view label = "RETURN \u00B7 KEEP UNSPENT CREDITS";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WorkshopRig rig;
        FlightController& f = rig.open(r.build, 1, true);
        ASSERT_EQ(f.hud().choices.size(), r.offers);
        WorkshopScreen s(f);
        // The focus also runs past the return button: with one offer, index 1 lights it and 0, 2
        // and 3 must not.
        for (int focus = 0; focus <= 3; ++focus) {
            SCOPED_TRACE(focus);
            f.setPadFocusIndex(focus);
            s.frame();
            const auto style = textStyle(s.screen, label);
            ASSERT_TRUE(style.has_value());
            const bool focused = static_cast<std::size_t>(focus) == r.offers;
            EXPECT_EQ(style->color, Color::hex(focused ? 0x70E7FF : 0xB6CDDD));
        }
    }
}

TEST(Workshop, ACardBoughtWithThePointerChangesTheBuild) {
    // With a credit left after the purchase the workshop offers anew; with none it closes.
    for (const std::int64_t credits : {2, 1}) {
        SCOPED_TRACE(credits);
        WorkshopRig rig;
        FlightController& f = rig.open({}, credits);
        const std::string bought = f.hud().choices[1];
        const std::int64_t before = f.hud().build[bought];
        const std::int64_t offer = f.game().choiceVersion;
        WorkshopScreen s(f);
        // The focus stands on another card than the one clicked, so the test shows that the
        // pointer's card is bought, and the focus at 0 later is a real reset.
        f.setPadFocusIndex(2);
        s.frame();
        ASSERT_TRUE(s.click(Workshop::cardId(1)));
        s.frame();
        EXPECT_EQ(f.game().campaign.credits, credits - 1);
        EXPECT_EQ(f.game().campaign.build[bought], before + 1);
        if (credits > 1) {
            EXPECT_EQ(f.game().phase, Phase::workshop);
            EXPECT_EQ(f.game().choiceVersion, offer + 1);
            s.frame();
            EXPECT_EQ(f.padFocusIndex(), 0);  // the new offers start at the first card
        } else {
            EXPECT_EQ(f.game().phase, Phase::paused);
        }
        // Later frames have nothing more to do.
        s.frame();
        s.frame();
        EXPECT_EQ(f.game().campaign.credits, credits - 1);
    }
}

TEST(Workshop, ACardFromAnOlderOfferDoesNothing) {
    WorkshopRig rig;
    FlightController& f = rig.open({}, 2);
    WorkshopScreen s(f);
    s.frame();
    const std::int64_t drawn = f.game().choiceVersion;
    // The offers change between the frame that drew the card and the click on it.
    f.workshop();
    // After both calls the workshop must be open with offers of another version, while the screen
    // still has the old cards drawn. The asserts confirm this before the click.
    f.workshop();
    ASSERT_EQ(f.game().phase, Phase::workshop);
    ASSERT_NE(f.game().choiceVersion, drawn);
    const Loadout build = f.game().campaign.build;
    // The click still finds a control in the old drawing, so it returns true, but its card belongs
    // to the earlier version. The next frame must buy nothing and draw the new cards.
    ASSERT_TRUE(s.click(Workshop::cardId(0)));
    s.frame();
    EXPECT_EQ(f.game().phase, Phase::workshop);
    EXPECT_EQ(f.game().campaign.credits, 2);
    EXPECT_EQ(f.game().campaign.build, build);
    // The new offers reset the focus; a click on the redrawn card buys.
    EXPECT_EQ(f.padFocusIndex(), 0);
    ASSERT_TRUE(s.click(Workshop::cardId(0)));
    s.frame();
    EXPECT_EQ(f.game().campaign.credits, 1);
}

TEST(Workshop, ReturnLeavesAndQuitAsksToStartOver) {
    {
        WorkshopRig rig;
        FlightController& f = rig.open({}, 2);
        WorkshopScreen s(f);
        s.frame();
        ASSERT_TRUE(s.click(Workshop::kReturnId));
        s.frame();
        EXPECT_EQ(f.game().phase, Phase::paused);
        EXPECT_EQ(f.game().campaign.credits, 2);
    }
    {
        WorkshopRig rig;
        FlightController& f = rig.open({}, 2);
        WorkshopScreen s(f);
        s.frame();
        ASSERT_TRUE(s.click(Workshop::kQuitId));
        s.frame();
        // Quitting opens the question first; the credits are untouched at this point.
        EXPECT_EQ(f.overlay(), Overlay::reset);
        EXPECT_EQ(f.game().campaign.credits, 2);
    }
}

TEST(Workshop, HidingTheTelemetryLastsUntilTheWorkshopOpensAgain) {
    WorkshopRig rig;
    FlightController& f = rig.open({}, 2);
    {
        // The setting belongs to the Workshop object inside this screen, not to the controller. It
        // ends with the block, and the second screen on the same controller starts with the
        // telemetry shown.
        WorkshopScreen s(f);
        s.frame();
        EXPECT_TRUE(shows(s.screen, "FLEET DPS"));
        EXPECT_TRUE(shows(s.screen, "HIDE TELEMETRY"));
        ASSERT_TRUE(s.click(Workshop::kTelemetryId));
        s.frame();
        EXPECT_FALSE(s.workshop.showTelemetry());
        EXPECT_FALSE(shows(s.screen, "FLEET DPS"));
        EXPECT_TRUE(shows(s.screen, "SHOW TELEMETRY"));
        EXPECT_EQ(f.game().phase, Phase::workshop);
    }
    WorkshopScreen again(f);
    again.frame();
    EXPECT_TRUE(shows(again.screen, "FLEET DPS"));
}

TEST(Workshop, TheBackdropTakesClicksOutsideTheControls) {
    WorkshopRig rig;
    FlightController& f = rig.open({}, 2);
    WorkshopScreen s(f);
    s.frame();
    // The press returns true when something on the screen takes it. At (8, 8) that is the
    // backdrop, which asks for nothing.
    EXPECT_TRUE(s.screen.interaction().pointerPressed({8, 8}, s.screen.drawList(), s.now));
    s.screen.interaction().pointerReleased({8, 8}, s.screen.drawList(), s.now);
    s.frame();
    EXPECT_EQ(f.game().phase, Phase::workshop);
    EXPECT_EQ(f.game().campaign.credits, 2);
}

TEST(Workshop, OnlyTheNumberKeysBuy) {
    // Every key the game knows, pressed and released in the workshop: only 1, 2 and 3 spend a
    // credit; the keys that leave the workshop leave it without buying.
    constexpr KeyCode kDigit1 = 18, kDigit3 = 20;
    WorkshopRig rig;
    FlightController& f = rig.open({}, 200);
    for (KeyCode code = 0; code < 128; ++code) {
        if (code >= kDigit1 && code <= kDigit3) continue;
        SCOPED_TRACE(code);
        // Some keys leave the workshop, so it is opened again before the next code is tried.
        if (f.game().phase != Phase::workshop) f.workshop();
        ASSERT_EQ(f.game().phase, Phase::workshop);
        const Loadout build = f.game().campaign.build;
        f.key(platform::KeyEvent{true, false, true, code, 0, 0});
        f.key(platform::KeyEvent{false, false, true, code, 0, 0});
        EXPECT_EQ(f.game().campaign.credits, 200);
        EXPECT_EQ(f.game().campaign.build, build);
    }
    if (f.game().phase != Phase::workshop) f.workshop();
    // Code 19, between the two bounds, is the number key 2. No frame is needed, because the
    // controller handles the key itself and spends the credit at once.
    f.key(platform::KeyEvent{true, false, true, kDigit1 + 1, 0, 0});
    EXPECT_EQ(f.game().campaign.credits, 199);
}

TEST(Workshop, ASteadyFrameAllocatesNothing) {
    WorkshopRig rig;
    FlightController& f = rig.open({}, 2);
    WorkshopScreen s(f);
    f.setPadFocusIndex(1);
    s.frame();
    s.moveTo(WorkshopScreen::centre(*s.controlFrame(Workshop::cardId(0))));
    // These frames let the hover settle before counting starts. The ten counted frames still
    // advance the clock by 1/60 s each, so passing time must not allocate either.
    for (int i = 0; i < 3; ++i) s.frame();
    AllocationScope scope;
    for (int i = 0; i < 10; ++i) s.frame();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale::testing
