// The heads-up effects' rules, by hand: the vignette's form and strength for each signal, the
// warp-in at its start, middle and end, and the texts of the score cell and the mode line.

#include <gtest/gtest.h>

#include <cstdint>

#include "interface/cockpit/CockpitFormat.h"
#include "interface/cockpit/CockpitFrame.h"
#include "interface/cockpit/HeadsUpEffects.h"

namespace skerryvale {
namespace {

using Alert = EscalationState::Alert;
using Shields = EscalationState::Shields;

// Leaves every other field of the state at its default, so a row depends on these two signals
// alone. An empty optional, written {} in the calls, means that signal is absent.
EscalationState signals(std::optional<Alert> alert, std::optional<Shields> shields) {
    EscalationState s;
    s.alert = alert;
    s.shields = shields;
    return s;
}

TEST(ShieldVignette, FormAndStrength) {
    struct Row {
        const char* name;
        EscalationState state;
        bool reduced;
        bool pulsing;
        double halfCycle;
        double strength;
        bool border;
    };
    // An alert outranks the shields: overdrive over low shields gives 1.0, not 0.4, and a boss
    // alert over critical shields gives 1.0, not 0.7. Reduced motion takes away only the pulse:
    // critical shields keep their 0.7 while the half cycle drops from 0.55 to 0.
    const Row rows[] = {
        {"healthy: invisible", signals({}, {}), false, false, 0, 0, false},
        {"low shields: steady 0.4", signals({}, Shields::low), false, false, 0, 0.4, false},
        {"critical: pulsing, 0.55 s a half", signals({}, Shields::critical), false, true, 0.55, 0.7,
         false},
        {"an alert: pulsing fast with the border", signals(Alert::boss, {}), false, true, 0.35, 1.0,
         true},
        {"overdrive over low shields", signals(Alert::overdrive, Shields::low), false, true, 0.35,
         1.0, true},
        {"reduced, alert: steady full with the border", signals(Alert::boss, Shields::critical),
         true, false, 0, 1.0, true},
        {"reduced, critical: steady 0.7", signals({}, Shields::critical), true, false, 0, 0.7,
         false},
        {"reduced, low: steady 0.4", signals({}, Shields::low), true, false, 0, 0.4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const VignetteForm f = vignetteForm(row.state, row.reduced);
        EXPECT_EQ(f.pulsing, row.pulsing);
        EXPECT_DOUBLE_EQ(f.halfCycle, row.halfCycle);
        EXPECT_DOUBLE_EQ(f.strength, row.strength);
        EXPECT_EQ(f.border, row.border);
    }
}

TEST(ShieldVignette, GainingOrLosingTheAlertRestartsThePulse) {
    // The shields are critical in both forms, so the alert alone accounts for the different
    // restart values.
    const VignetteForm critical = vignetteForm(signals({}, Shields::critical), false);
    const VignetteForm alert = vignetteForm(signals(Alert::boss, Shields::critical), false);
    EXPECT_NE(critical.restart, alert.restart);
    // A different alert over different shields keeps the same restart value, so swapping one alert
    // for another does not begin the pulse anew.
    EXPECT_EQ(alert.restart, vignetteForm(signals(Alert::overdrive, {}), false).restart);
}

TEST(SectorAnnouncement, WarpInAtItsStartMiddleAndEnd) {
    // e = the curve (0.2, 0.8, 0.2, 1) at v, o = the same at min(v / 0.6, 1). By hand: at
    // v = 0.5 the curve's x(t) = 0.6t − 0.6t² + t³ reaches 0.5 at t ≈ 0.72446, where
    // y(t) = 2.4t(1−t)² + 3t²(1−t) + t³ ≈ 0.94608; at v / 0.6 = 0.8333 the same gives t ≈ 0.92513
    // and y ≈ 0.99646.
    struct Row {
        double v, tracking, stretch, opacity;
    };
    // Tracking is 16 − 14e, stretch 1.18 − 0.18e and opacity o. The middle row therefore expects a
    // tracking of about 2.755 and a stretch of about 1.0097. The opacity runs ahead of both, since
    // its curve is complete at v = 0.6.
    const Row rows[] = {
        {0, 16, 1.18, 0},
        {0.5, 16 - 14 * 0.94608, 1.18 - 0.18 * 0.94608, 0.99646},
        {1, 2, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        const AnnouncementPose pose = announcementPose(row.v);
        // An error in e grows 14-fold in the tracking but shrinks to 0.18 of itself in the
        // stretch, hence the wider tolerance here.
        EXPECT_NEAR(pose.tracking, row.tracking, 2e-3);
        EXPECT_NEAR(pose.stretch, row.stretch, 2e-4);
        EXPECT_NEAR(pose.opacity, row.opacity, 2e-4);
    }
    EXPECT_FLOAT_EQ(announcementWidth(false), 819.2f);
    EXPECT_FLOAT_EQ(announcementWidth(true), 972.8f);
}

TEST(ScoreStat, ScoresAre64BitAndPaddedToSixDigits) {
    struct Row {
        std::int64_t value;
        const char* text;
    };
    // Six digits are a minimum width, not a limit: longer scores are neither cut nor grouped.
    // 4294967296 is 2 to the 32nd, which would read 000000 if the value passed through 32 bits.
    const Row rows[] = {
        {0, "000000"},
        {42, "000042"},
        {1234567, "1234567"},
        {4294967296, "4294967296"},        // past 32 bits
        {1000000000000, "1000000000000"},  // the award cap, in full
    };
    for (const Row& row : rows) EXPECT_EQ(scoreText(row.value), std::string_view(row.text));
    // Sectors are padded to two digits in the same way, and a third digit is kept.
    EXPECT_EQ(sectorText(7), "07");
    EXPECT_EQ(sectorText(123), "123");
}

TEST(ScoreStat, MultiplierText) {
    EXPECT_EQ(multiplierText(0), "");
    // The bytes C3 97 are the multiplication sign in UTF-8. The digit needs a literal of its own,
    // because a hex escape takes in every hex digit after it and \x971 would be a single escape.
    EXPECT_EQ(multiplierText(1),
              "\xC3\x97"
              "1");
    EXPECT_EQ(multiplierText(5),
              "\xC3\x97"
              "5");
    EXPECT_EQ(multiplierText(9),
              "\xC3\x97"
              "5");  // never past the table
}

TEST(StatusArea, ChainTextAndItsTier) {
    struct Row {
        std::int64_t combo;
        const char* text;
    };
    // Below a chain of 3 there is no text. The pairs 7 and 8, then 31 and 32, stand on either side
    // of a tier's edge, so a threshold off by one fails here. At 200 the count is still shown in
    // full while the multiplier stays at 5.
    const Row rows[] = {
        {2, ""},
        {3,
         "3 CHAIN \xC2\xB7 \xC3\x97"
         "1"},
        {7,
         "7 CHAIN \xC2\xB7 \xC3\x97"
         "1"},
        {8,
         "8 CHAIN \xC2\xB7 \xC3\x97"
         "2"},
        {31,
         "31 CHAIN \xC2\xB7 \xC3\x97"
         "4"},
        {32,
         "32 CHAIN \xC2\xB7 \xC3\x97"
         "5"},
        {200,
         "200 CHAIN \xC2\xB7 \xC3\x97"
         "5"},
    };
    for (const Row& row : rows) EXPECT_EQ(chainText(row.combo), row.text) << row.combo;
}

}  // namespace
}  // namespace skerryvale
