/*
 * Tests the progression panel from its texts to its button. Progression::texts() turns a Readout
 * into strings, a credit count and a progress fraction, and is checked with a table; the later
 * tests lay the panel out on a Screen and inspect the view tree, the callback and the allocations.
 * The tree and the hit regions describe the last frame, so a test must lay one out before it reads
 * them or presses the button.
 */
#include <gtest/gtest.h>

#include "WorkshopRig.h"
#include "interface/UserLocale.h"
#include "interface/kit/Cabinet.h"
#include "interface/workshop/Progression.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

// Rank and cost are independent here, so a row may pair rank 40 with a cost of 2,000 for a simple
// fraction. An upgrade is allowed from one credit on; cases with other rules change the fields
// afterwards.
Readout snapshot(std::int64_t rank, std::int64_t research, std::int64_t cost,
                 std::int64_t credits) {
    Readout h;
    h.phase = Phase::flight;
    h.rank = rank;
    h.research = research;
    h.cost = cost;
    h.credits = credits;
    h.canUpgrade = credits > 0;
    return h;
}

TEST(Progression, TextsByRunRankAndCredits) {
    struct Row {
        const char* name;
        Readout h;
        std::int64_t count;
        double progress;
        const char* left;
        const char* right;
        const char* tag;
        const char* rank;
    };
    // The three credits stay in the Readout, yet the expected count in practice is 0. canUpgrade
    // has to be cleared by hand because snapshot() set it from those credits.
    Readout practice = snapshot(12, 300, 1440, 3);
    practice.practice = true;
    practice.canUpgrade = false;
    Readout practiceTop = practice;
    practiceTop.rank = 999;
    Readout dying = snapshot(2, 10, 590, 0);
    dying.phase = Phase::dying;
    const Row rows[] = {
        {"one banked credit", snapshot(3, 100, 675, 1), 1, 100.0 / 675, "UPGRADE READY",
         "100 / 675", "ARSENAL SAVED", "RANK 3"},
        {"no credit", snapshot(3, 100, 675, 0), 0, 100.0 / 675, "NEXT UPGRADE CREDIT", "100 / 675",
         "ARSENAL SAVED", "RANK 3"},
        {"grouped digits", snapshot(40, 1234, 2000, 0), 0, 0.617, "NEXT UPGRADE CREDIT",
         "1,234 / 2,000", "ARSENAL SAVED", "RANK 40"},
        {"research past the cost", snapshot(5, 900, 845, 0), 0, 900.0 / 845, "NEXT UPGRADE CREDIT",
         "900 / 845", "ARSENAL SAVED", "RANK 5"},
        {"maximum rank", snapshot(999, 5, 3520, 2), 2, 1, "MAXIMUM RANK", "MAX", "ARSENAL SAVED",
         "RANK 999"},
        {"practice", practice, 0, 300.0 / 1440, "FULL ARSENAL", "300 / 1,440", "PRACTICE",
         "RANK 12"},
        {"practice at the maximum rank", practiceTop, 0, 1, "FULL ARSENAL", "MAX", "PRACTICE",
         "RANK 999"},
        {"the fighter is going down", dying, 0, 10.0 / 590, "NEXT UPGRADE CREDIT", "10 / 590",
         "FIGHTER LOST", "RANK 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Progression::Texts t = Progression::texts(r.h, englishDigits());
        EXPECT_EQ(t.count, r.count);
        // Progress is research over cost and is not limited to 1: 900 / 845 is about 1.07. Maximum
        // rank is the exception, giving 1 and MAX whatever the research, as with 5 of 3,520.
        EXPECT_DOUBLE_EQ(t.progress, r.progress);
        EXPECT_EQ(t.headerLeft, r.left);
        EXPECT_EQ(t.headerRight, r.right);
        EXPECT_EQ(t.tag, r.tag);
        EXPECT_EQ(t.rank, r.rank);
        EXPECT_EQ(t.enabled, r.h.canUpgrade);
        EXPECT_EQ(t.reactor, r.h.reactor());
    }
}

TEST(Progression, RankCostTable) {
    // 420 for the first rank, 85 more a rank up to rank 20, then 35 more a rank up to rank 60.
    const std::pair<std::int64_t, std::int64_t> rows[] = {
        {0, 420},   {1, 505},   {2, 590},   {19, 2035}, {20, 2120},
        {21, 2155}, {59, 3485}, {60, 3520}, {61, 3520}, {999, 3520},
    };
    // Traced by hand: rank 20 costs 420 + 20 * 85 = 2120, rank 60 costs 2120 + 40 * 35 = 3520, and
    // later ranks stay there.
    for (const auto& [rank, cost] : rows) EXPECT_EQ(Readout::rankCost(rank), cost) << rank;
}

// The opacity and control of the upgrades button in the last frame.
struct ButtonLook {
    // Stays 1 when the button has no opacity node, which stands for an undimmed button.
    float opacity = 1;
    bool enabled = false;
    ui::Color badge;
};
ButtonLook buttonLook(const ui::Screen& screen) {
    const ui::ViewTree& tree = screen.tree();
    ButtonLook look;
    bool badge = false;
    for (std::int32_t i = 0; i < tree.size(); ++i) {
        const ui::Node& n = tree.node(i);
        if (n.kind == ui::NodeKind::interactive && n.id == Progression::kUpgradesId) {
            look.enabled = n.flagB;
            // The dimming is read from the button's first child, and only if that child is an
            // opacity node, so this depends on how the view nests them.
            const ui::Node& inner = tree.node(n.first);
            if (inner.kind == ui::NodeKind::opacity) look.opacity = inner.amount;
        }
        // The badge is the panel's first capsule (the progress line's come later).
        if (n.kind == ui::NodeKind::fill && n.shape.kind == ui::ShapeKind::capsule && !badge) {
            look.badge = tree.paint(n.paint).stops[0].color;
            badge = true;
        }
    }
    return look;
}

TEST(Progression, TheButtonOpensTheWorkshopOnlyWhenItCan) {
    Progression panel(englishDigits());
    ui::Screen screen(ui::support::testFonts());
    int opened = 0;
    auto frame = [&](const Readout& h) {
        ui::support::layOut(screen, [&](ui::Ui& ui) {
            panel.view(ui, h, [&] { ++opened; }).frame(490, -1).position(300, 600);
        });
    };
    auto press = [&] {
        for (const ui::HitRegion& r : screen.drawList().regions()) {
            if (r.id != Progression::kUpgradesId) continue;
            // A region carries the transform from screen to local space, so inverting it maps the
            // middle of the button back to the screen point to press.
            const ui::Point p = r.inverse.inverted().apply({r.size.width / 2, r.size.height / 2});
            screen.interaction().pointerPressed(p, screen.drawList(), 0);
            screen.interaction().pointerReleased(p, screen.drawList(), 0);
            return;
        }
        ADD_FAILURE() << "no upgrades button";
    };
    const Readout none = snapshot(3, 100, 675, 0);
    frame(none);
    ButtonLook look = buttonLook(screen);
    EXPECT_FLOAT_EQ(look.opacity, 0.42f);
    EXPECT_FALSE(look.enabled);
    EXPECT_EQ(look.badge, ui::Color::hex(0x78939B));
    // A disabled button must still have a hit region, or press() reports a failure; the press has
    // to arrive and do nothing.
    press();
    // One more frame runs before the count is read, so the result is the same whether the handler
    // runs on release or during the next layout.
    frame(none);
    EXPECT_EQ(opened, 0);

    const Readout ready = snapshot(3, 100, 675, 2);
    frame(ready);
    look = buttonLook(screen);
    EXPECT_FLOAT_EQ(look.opacity, 1);
    EXPECT_TRUE(look.enabled);
    EXPECT_EQ(look.badge, ui::Color::hex(0x8CFBDC));
    press();
    frame(ready);
    EXPECT_EQ(opened, 1);
}

TEST(Progression, CompactStacksTheGroupsAndDropsHeaderAndFooter) {
    Progression panel(englishDigits());
    ui::Screen screen(ui::support::testFonts());
    const Readout h = snapshot(3, 100, 675, 1);
    auto shown = [&](bool compact) {
        ui::support::layOut(screen, [&](ui::Ui& ui) {
            withCompactCabinet(ui, compact, [&] {
                panel.view(ui, h, [] {}).frame(compact ? 165.f : 490.f, -1).position(300, 500);
            });
        });
        // Copies are needed, since the second call lays the same screen out again.
        std::vector<std::string> texts;
        const ui::ViewTree& tree = screen.tree();
        for (std::int32_t i = 0; i < tree.size(); ++i)
            if (tree.node(i).kind == ui::NodeKind::text)
                texts.emplace_back(tree.text(tree.node(i).text));
        return texts;
    };
    const std::vector<std::string> full = shown(false);
    EXPECT_NE(std::find(full.begin(), full.end(), "UPGRADE READY"), full.end());
    EXPECT_NE(std::find(full.begin(), full.end(), "ARSENAL SAVED"), full.end());
    const std::vector<std::string> compact = shown(true);
    EXPECT_EQ(compact, (std::vector<std::string>{"UPGRADES", "1", "RANK 3"}));
}

TEST(Progression, ASteadyFrameAllocatesNothing) {
    Progression panel(englishDigits());
    ui::Screen screen(ui::support::testFonts());
    Readout h = snapshot(30, 1234, 2470, 2);
    h.lifetime = 123456;
    auto frame = [&] {
        ui::support::layOut(screen, [&](ui::Ui& ui) { panel.view(ui, h, [] {}); });
    };
    // Two frames come first so that caches and buffers can fill; the scope opens only then and
    // counts the five repeats.
    frame();
    frame();
    AllocationScope scope;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale::testing
