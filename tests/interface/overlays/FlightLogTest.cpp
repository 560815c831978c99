// The flight log: its release table, its card, the close button and the scrolling list under a
// fixed header.

#include <gtest/gtest.h>

#include "OverlayRig.h"
#include "interface/overlays/FlightLog.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

// Draws a FlightLog through body and sends it clicks and wheel steps on the rig's screen.
// Positions are read from the draw list of the last frame, so open() and wheel() end with frame()
// and a test can measure straight after them. The log needs only its close callback, so no
// controller is started here.
struct LogRig : OverlayRig {
    std::unique_ptr<FlightLog> log;
    int closes = 0;

    LogRig() { open(); }
    // Calling it again builds a new log on the same screen, which is how a test reopens it; closes
    // keeps its count.
    void open() {
        log = std::make_unique<FlightLog>([this] { ++closes; });
        body = [this](ui::Ui& ui) {
            if (log) log->view(ui);
        };
        frame();
    }
    const FlightLog::Ids& ids() const { return FlightLog::ids(); }
    // NAN stands for text that was not drawn. It compares equal to nothing, so a missing title
    // fails the position checks where a fallback of 0 might pass.
    float yOf(std::string_view text) const {
        const ui::DrawCommand* c = textRun(text);
        return c ? c->transform.ty : NAN;
    }
    // Scrolls with the pointer at the list's centre. A positive dy moves the content up: after
    // wheel(120) a title's y is 120 smaller.
    void wheel(float dy) {
        const ui::Rect list = box(ids().list);
        screen.interaction().scrolled({list.midX(), list.midY()}, dy, screen.drawList());
        frame();
    }
};

TEST(FlightLog, TheReleasesNewestFirst) {
    const auto releases = FlightLog::releases();
    // Stops the test on a wrong count, because the code below indexes releases up to 4.
    ASSERT_EQ(releases.size(), 5u);
    struct Row {
        const char* title;
        const char* date;
        std::size_t changes;
    };
    const Row rows[] = {
        {"v1.2.0 \xC2\xB7 Challenges, Boss Rush, Replays & Telemetry", "2026-11-28", 5},
        {"v1.1.3 \xC2\xB7 Audio resilience & frame-loop polish", "2026-11-28", 3},
        {"v1.1.2 \xC2\xB7 Software updates", "2026-11-26", 1},
        {"v1.1.0 \xC2\xB7 Deeper into the vale", "2026-09-24", 5},
        {"v1.0.0 \xC2\xB7 From interceptor to Supernova", "2026-09-12", 9},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].title);
        EXPECT_EQ(releases[i].title, rows[i].title);
        EXPECT_EQ(releases[i].date, rows[i].date);
        EXPECT_EQ(releases[i].changes.size(), rows[i].changes);
    }
    // The en dash, the multiplication signs, and the first and last notes word for word.
    EXPECT_NE(releases[0].changes[1].find("(Sectors 1\xE2\x80\x93"
                                          "30)"),
              std::string_view::npos);
    // The slash ends the \x97 escape. In the en dash check above, the literal is split because the
    // digits of 30 would otherwise be read as part of \x93.
    EXPECT_NE(releases[0].changes[2].find("(1\xC3\x97/2\xC3\x97 speed)"), std::string_view::npos);
    EXPECT_EQ(releases[0].changes[0],
              "Added Daily and Weekly seeded challenge runs, shareable SV-XXXXXXXX seed codes, "
              "and a persistent local leaderboard.");
    EXPECT_EQ(releases[4].changes[8],
              "This version badge opens release notes without losing your flight or campaign "
              "progress.");
}

TEST(FlightLog, TheCardAndItsList) {
    LogRig rig;
    const ui::Rect card = rig.box(rig.ids().card);
    EXPECT_FLOAT_EQ(card.width, 680);
    EXPECT_FLOAT_EQ(card.height, 660);
    // The centre of the 1280 by 720 canvas. With the size above, the card spans x 300 to 980 and y
    // 30 to 690.
    EXPECT_FLOAT_EQ(card.midX(), 640);
    EXPECT_FLOAT_EQ(card.midY(), 360);
    EXPECT_TRUE(rig.shows("SKERRYVALE"));
    EXPECT_TRUE(rig.shows("Flight log"));
    const ui::Rect close = rig.box(rig.ids().close);
    EXPECT_FLOAT_EQ(close.width, 88);
    EXPECT_FLOAT_EQ(close.height, 44);
    // A divider above the newest release, below the header: the first 1-point line drawn.
    const float firstTitle = rig.yOf(FlightLog::releases()[0].title);
    // Stays NAN if no such line is drawn, and both checks on it then fail.
    float divider = NAN;
    for (const ui::DrawCommand& c : rig.screen.drawList().commands())
        if (c.kind == ui::DrawKind::shape && c.size.height == 1) {
            divider = c.transform.ty;
            break;
        }
    EXPECT_GT(divider, close.maxY());
    // 1 is the line's own height and 20 the gap between it and the title.
    EXPECT_NEAR(firstTitle - divider, 1 + 20, 0.01f);
    // One bullet per change: 5 + 3 + 1 + 5 + 9, and the v1.1.2 release has exactly one.
    const auto texts = rig.texts();
    // Counted before any scrolling, so bullets below the visible part of the list must be in the
    // draw list too.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "\xE2\x80\xA2"), 23);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2026-11-28"), 2);
    // Change texts wrap inside the card.
    for (const ui::DrawCommand& c : rig.screen.drawList().commands())
        if (c.kind == ui::DrawKind::text) {
            // With the card's right edge at 980, no text may reach past 950.
            EXPECT_LE(OverlayRig::boxOf(c).maxX(), card.maxX() - 30);
        }
}

TEST(FlightLog, OnlyTheCloseButtonCloses) {
    LogRig rig;
    // Outside the card, whose top left corner is at (300, 30). The next click lands inside it at
    // (340, 680), away from the button.
    rig.clickAt({20, 20});
    const ui::Rect card = rig.box(rig.ids().card);
    rig.clickAt({card.x + 40, card.maxY() - 10});
    EXPECT_EQ(rig.closes, 0);
    // A press beside the card must still be reported as taken, so it does not pass through to what
    // lies beneath.
    EXPECT_TRUE(rig.screen.interaction().pointerPressed({20, 20}, rig.screen.drawList(), 0));
    rig.screen.interaction().pointerReleased({20, 20}, rig.screen.drawList(), 0);
    ASSERT_TRUE(rig.click(rig.ids().close));
    EXPECT_EQ(rig.closes, 1);
    // The callback only counts and body still calls view(), so the text does not vanish because
    // the rig dropped the log.
    EXPECT_TRUE(rig.texts().empty());
}

TEST(FlightLog, TheListScrollsUnderAFixedHeaderAndStartsAtTheTopEachTime) {
    LogRig rig;
    const float title = rig.yOf("Flight log");
    const float first = rig.yOf(FlightLog::releases()[0].title);
    rig.wheel(120);
    EXPECT_FLOAT_EQ(rig.yOf("Flight log"), title);
    EXPECT_FLOAT_EQ(rig.yOf(FlightLog::releases()[0].title), first - 120);
    // To the end: the last note's bottom comes into the card, and no further.
    rig.wheel(100000);
    const ui::Rect list = rig.box(rig.ids().list);
    const ui::DrawCommand* last = rig.textRun(FlightLog::releases()[4].changes[8]);
    ASSERT_NE(last, nullptr);
    EXPECT_LE(OverlayRig::boxOf(*last).maxY(), list.maxY());
    // Together with the check above, this puts the last note's bottom within 20 points of the
    // list's bottom edge, which pins the end of the scroll range from both sides.
    EXPECT_GT(OverlayRig::boxOf(*last).maxY(), list.maxY() - 20);
    // What scrolls out is clipped to the list.
    const ui::DrawCommand* top = rig.textRun(FlightLog::releases()[0].title);
    ASSERT_NE(top, nullptr);
    // A negative clip would turn into a huge index in the cast below.
    ASSERT_GE(top->clip, 0);
    EXPECT_FLOAT_EQ(rig.screen.drawList().clips()[static_cast<std::size_t>(top->clip)].rect.y,
                    list.y);
    // A fine touchpad step moves it by exactly that much back.
    const float before = rig.yOf(FlightLog::releases()[4].title);
    // This also shows that the surplus of the 100000 step was not kept: if it were, a step back of
    // 2.5 would move nothing.
    rig.wheel(-2.5f);
    EXPECT_FLOAT_EQ(rig.yOf(FlightLog::releases()[4].title), before + 2.5f);
    // Closed and opened again: at the top.
    rig.open();
    EXPECT_FLOAT_EQ(rig.yOf(FlightLog::releases()[0].title), first);
}

TEST(FlightLog, ASteadyFrameAllocatesNothing) {
    LogRig rig;
    rig.wheel(200);
    // These frames let first-use allocations happen before the scope starts counting.
    for (int i = 0; i < 3; ++i) rig.frame();
    AllocationScope scope;
    for (int i = 0; i < 30; ++i) rig.frame();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale::testing
