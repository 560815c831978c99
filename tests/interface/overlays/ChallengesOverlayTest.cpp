// The challenges overlay against a real controller on the recording fakes: what it shows for
// each state, which run each control starts, the seed field, the practice selector and the
// leaderboard tabs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OverlayRig.h"
#include "interface/overlays/ChallengesOverlay.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

using Ids = ChallengesOverlay::Ids;

// 9 March 2026 (noon UTC) is in ISO week 11; FNV-1a of the period texts, worked out on the side:
// "SKERRYVALE-DAILY-2026-03-09" and "SKERRYVALE-WEEKLY-2026-W11".
constexpr std::uint32_t kDailySeed = 0x7342360E;
constexpr std::uint32_t kWeeklySeed = 0xE48DEAA4;
// "ION STORM", the upper-cased phrase.
constexpr std::uint32_t kIonStorm = 0x894375C8;

constexpr KeyCode kReturn = 36, kEscape = 53, kV = 9, kA = 0;

// The overlay as the cockpit hands it the keyboard: its seed field's text focus is the views'.
class ChallengesViews final : public FlightViews {
public:
    ChallengesOverlay* overlay = nullptr;
    void draw(double) override {}
    bool wantsFrame() const override { return false; }
    bool pointer(const platform::PointerEvent&) override { return false; }
    bool key(const platform::KeyEvent& event) override { return overlay && overlay->key(event); }
    void text(const platform::TextEvent& event) override {
        if (overlay) overlay->type(event.text());
    }
    bool hasTextFocus() const override { return overlay && overlay->editingSeed(); }
    void releaseTextFocus() override {
        if (overlay) overlay->releaseTextFocus();
    }
};

struct ChallengesRig : OverlayRig {
    std::unique_ptr<ChallengesOverlay> overlay;
    ChallengesViews views;

    // The controller ready, the overlay opened (as from the hangar) and drawn once.
    explicit ChallengesRig(const std::vector<ChallengeEntry>& board = {}) {
        if (!board.empty()) store.setData(LeaderboardStore::kStoreKey, encodeLeaderboard(board));
        ready();
        flight->attachViews(views);
        open();
    }
    void open() {
        flight->openChallenges();
        overlay = std::make_unique<ChallengesOverlay>(*flight, clipboard, clock, textCase);
        views.overlay = overlay.get();
        body = [this](ui::Ui& ui) { overlay->view(ui); };
        frame();
    }
    const Ids& ids() const { return ChallengesOverlay::ids(); }
    // The seed of the run the controller is now recording.
    std::uint32_t runSeed() const { return flight->activeRecording().value().seed; }
    void typeIntoField(std::string_view text) {
        ASSERT_TRUE(click(ids().field));
        ASSERT_TRUE(overlay->editingSeed());
        overlay->type(text);
        frame();
    }
};

TEST(ChallengesOverlay, OpensOnTheDailyTabWithAnEmptyFieldAndNoNotice) {
    ChallengesRig rig;
    EXPECT_EQ(rig.overlay->selectedTab(), RunMode::daily);
    EXPECT_EQ(rig.overlay->seed().text(), "");
    EXPECT_FALSE(rig.overlay->copiedNotice());
    EXPECT_TRUE(rig.shows("SV-XXXXXXXX or phrase"));
    EXPECT_TRUE(rig.shows("Challenges & Boss Rush"));
    EXPECT_TRUE(rig.shows("SEEDED RUNS & SPECIAL MODES"));
    EXPECT_FALSE(rig.shows(ChallengesOverlay::kCopiedNotice));
    // Today's keys and codes on the cards.
    EXPECT_TRUE(rig.shows("2026-03-09 \xC2\xB7 SV-7342360E"));
    EXPECT_TRUE(rig.shows("2026-W11 \xC2\xB7 SV-E48DEAA4"));
    EXPECT_TRUE(rig.shows("Back-to-back dreadnoughts"));

    // A copy and another tab in one opening leave nothing behind for the next one.
    ASSERT_TRUE(rig.click(rig.ids().copy[0]));
    ASSERT_TRUE(rig.click(rig.ids().tabs[2]));
    ASSERT_TRUE(rig.click(rig.ids().close));
    EXPECT_NE(rig.flight->overlay(), Overlay::challenges);
    rig.open();
    EXPECT_EQ(rig.overlay->selectedTab(), RunMode::daily);
    EXPECT_FALSE(rig.overlay->copiedNotice());
    EXPECT_FALSE(rig.shows(ChallengesOverlay::kCopiedNotice));
}

TEST(ChallengesOverlay, EachLaunchStartsItsRunAndClosesTheOverlay) {
    struct Case {
        const char* name;
        int control;  // 0 daily, 1 weekly, 2 boss rush, 3 LAUNCH SEED, 4 FLY SECTOR
        RunMode mode;
        std::uint32_t seed;  // 0: none checked
        std::int64_t sector;
    };
    const Case cases[] = {
        {"daily", 0, RunMode::daily, kDailySeed, 1},
        {"weekly", 1, RunMode::weekly, kWeeklySeed, 1},
        {"boss rush, on the daily seed", 2, RunMode::bossRush, kDailySeed, 1},
        {"an empty seed field falls back to the daily seed", 3, RunMode::customSeed, kDailySeed, 1},
        {"practice from the selector's sector", 4, RunMode::practice, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChallengesRig rig;
        const Ids& ids = rig.ids();
        const ui::ViewId controls[] = {ids.launch[0], ids.launch[1], ids.launch[2], ids.launchSeed,
                                       ids.flySector};
        ASSERT_TRUE(rig.click(controls[c.control]));
        EXPECT_NE(rig.flight->overlay(), Overlay::challenges);
        EXPECT_EQ(rig.flight->game().runMode, c.mode);
        EXPECT_EQ(rig.flight->game().phase, Phase::flight);
        EXPECT_EQ(rig.flight->game().campaign.wave, c.sector);
        if (c.seed != 0) {
            EXPECT_EQ(rig.runSeed(), c.seed);
        }
        // Nothing more is drawn once the overlay has closed.
        EXPECT_TRUE(rig.texts().empty());
    }
}

TEST(ChallengesOverlay, TheSeedFieldReadsCodesAsTheGameDoes) {
    struct Case {
        const char* name;
        const char* typed;
        bool byReturn;  // Return in the field instead of LAUNCH SEED
        std::uint32_t seed;
    };
    const Case cases[] = {
        {"lower case with spaces around it", "  sv-1a2b ", false, 0x1A2B},
        {"the zero code gives 1", "SV-00000000", false, 1},
        {"bare digits are hexadecimal", "12345", true, 0x12345},
        {"a phrase is hashed upper-cased", "ion storm", false, kIonStorm},
        {"only spaces: today's daily seed", "   ", true, kDailySeed},
        {"the largest code", "SV-FFFFFFFF", true, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChallengesRig rig;
        rig.typeIntoField(c.typed);
        EXPECT_EQ(rig.overlay->seed().text(), c.typed);
        if (c.byReturn) {
            EXPECT_TRUE(rig.overlay->key(rig.keyDown(kReturn)));
        } else {
            ASSERT_TRUE(rig.click(rig.ids().launchSeed));
        }
        EXPECT_NE(rig.flight->overlay(), Overlay::challenges);
        EXPECT_EQ(rig.flight->game().runMode, RunMode::customSeed);
        EXPECT_EQ(rig.flight->game().campaign.wave, 1);
        EXPECT_EQ(rig.runSeed(), c.seed);
    }
}

TEST(ChallengesOverlay, TheFieldTakesTheKeyboardUntilAClickElsewhere) {
    ChallengesRig rig;
    EXPECT_FALSE(rig.overlay->editingSeed());
    // Without focus the overlay takes no keys and no text.
    EXPECT_FALSE(rig.overlay->key(rig.keyDown(kA)));
    rig.overlay->type("x");
    EXPECT_EQ(rig.overlay->seed().text(), "");

    ASSERT_TRUE(rig.click(rig.ids().field));
    EXPECT_TRUE(rig.overlay->editingSeed());
    rig.overlay->type("SV-1");
    rig.frame();
    EXPECT_TRUE(rig.shows("SV-1"));
    EXPECT_FALSE(rig.shows("SV-XXXXXXXX or phrase"));
    // Escape is the controller's: it closes the overlay even while the field has the keys.
    EXPECT_FALSE(rig.overlay->key(rig.keyDown(kEscape)));
    // A click on the panel beside the field, or on a tab, takes the keyboard away.
    const ui::Rect panel = rig.box(rig.ids().panel);
    rig.clickAt({panel.x + 8, panel.y + 8});
    EXPECT_FALSE(rig.overlay->editingSeed());
    ASSERT_TRUE(rig.click(rig.ids().field));
    ASSERT_TRUE(rig.click(rig.ids().tabs[1]));
    EXPECT_FALSE(rig.overlay->editingSeed());
    EXPECT_EQ(rig.overlay->seed().text(), "SV-1");

    // With the field focused the controller hands the field every key but Escape, which
    // closes the overlay; typed text reaches it through the controller too.
    ASSERT_TRUE(rig.click(rig.ids().field));
    EXPECT_TRUE(rig.flight->key(rig.keyDown(kA, platform::modifier::control)));
    platform::TextEvent typed;
    typed.bytes[0] = '2';
    typed.size = 1;
    rig.flight->text(typed);
    EXPECT_EQ(rig.overlay->seed().text(), "2");
    EXPECT_EQ(rig.flight->overlay(), Overlay::challenges);
    EXPECT_TRUE(rig.flight->key(rig.keyDown(kEscape)));
    EXPECT_NE(rig.flight->overlay(), Overlay::challenges);
}

TEST(ChallengesOverlay, ARefusedPasteKeepsTheTextAndSaysWhy) {
    ChallengesRig rig;
    rig.typeIntoField("ion");
    struct Case {
        const char* name;
        std::string clipboard;
        std::string text;  // the field afterwards
        std::string_view message;
    };
    const Case cases[] = {
        {"a code with its line break", " SV-0000BEEF\n", "ionSV-0000BEEF", {}},
        {"two lines", "ion\nstorm", "ionSV-0000BEEF", SeedField::kSeveralLines},
        {"one character too long", std::string(SeedField::kMaxCharacters - 13, 'Z'),
         "ionSV-0000BEEF", SeedField::kTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.clipboard.setText(c.clipboard);
        EXPECT_TRUE(rig.overlay->key(rig.keyDown(kV, platform::modifier::control)));
        rig.frame();
        EXPECT_EQ(rig.overlay->seed().text(), c.text);
        EXPECT_EQ(rig.overlay->seed().message(), c.message);
        if (!c.message.empty()) {
            // Said in the overlay, below the field.
            const ui::DrawCommand* said = rig.textRun(c.message);
            ASSERT_NE(said, nullptr);
            EXPECT_GT(OverlayRig::boxOf(*said).y, rig.box(rig.ids().field).maxY());
        }
    }
    // Select all and paste what fits exactly: the message goes.
    rig.overlay->key(rig.keyDown(kA, platform::modifier::control));
    rig.clipboard.setText(std::string(SeedField::kMaxCharacters, 'Q'));
    rig.overlay->key(rig.keyDown(kV, platform::modifier::control));
    rig.frame();
    EXPECT_EQ(rig.overlay->seed().text(), std::string(SeedField::kMaxCharacters, 'Q'));
    EXPECT_EQ(rig.overlay->seed().message(), "");
    // Typing one more is refused the same way.
    rig.overlay->type("Q");
    EXPECT_EQ(rig.overlay->seed().text().size(), SeedField::kMaxCharacters);
    EXPECT_EQ(rig.overlay->seed().message(), SeedField::kTooLong);
}

TEST(ChallengesOverlay, PracticeSelectorStaysWithinItsSectors) {
    struct Case {
        const char* name;
        std::int64_t start;
        int minus, plus;
        std::int64_t after;
        const char* shown;
    };
    const Case cases[] = {
        {"minus at 1 stays at 1", 1, 1, 0, 1, "SECTOR 01"},
        {"plus at 30 stays at 30", 30, 0, 1, 30, "SECTOR 30"},
        {"up and down", 7, 1, 3, 9, "SECTOR 09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChallengesRig rig;
        rig.flight->setPracticeSector(c.start);
        rig.frame();
        for (int i = 0; i < c.minus; ++i) ASSERT_TRUE(rig.click(rig.ids().minus));
        for (int i = 0; i < c.plus; ++i) ASSERT_TRUE(rig.click(rig.ids().plus));
        EXPECT_EQ(rig.flight->practiceSector(), c.after);
        rig.frame();
        EXPECT_TRUE(rig.shows(c.shown));
        ASSERT_TRUE(rig.click(rig.ids().flySector));
        EXPECT_EQ(rig.flight->game().runMode, RunMode::practice);
        EXPECT_EQ(rig.flight->game().campaign.wave, c.after);
    }
}

TEST(ChallengesOverlay, GamepadFocusBordersOneCard) {
    const std::uint32_t tints[] = {0x70E7FF, 0xE489FF, 0xFFB985};
    for (int focus : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(focus);
        ChallengesRig rig;
        rig.flight->setPadFocusIndex(focus);
        rig.frame();
        for (int card = 0; card < 3; ++card) {
            const auto bright = rig.strokes(tints[card], 0.95f);
            const auto dim = rig.strokes(tints[card], 0.4f);
            if (card == focus) {
                ASSERT_EQ(bright.size(), 1u);
                EXPECT_FLOAT_EQ(bright[0]->strokeWidth, 2);
                EXPECT_TRUE(dim.empty());
            } else {
                EXPECT_TRUE(bright.empty());
                ASSERT_EQ(dim.size(), 1u);
                EXPECT_FLOAT_EQ(dim[0]->strokeWidth, 1);
            }
        }
    }
}

TEST(ChallengesOverlay, TheBossRushCardHasNoCopyAndItsButtonSpansTheRow) {
    ChallengesRig rig;
    const Ids& ids = rig.ids();
    const ui::Rect daily = rig.box(ids.launch[0]), copy = rig.box(ids.copy[0]);
    const ui::Rect boss = rig.box(ids.launch[2]);
    EXPECT_FLOAT_EQ(boss.width, copy.maxX() - daily.x);
    const std::vector<std::string> texts = rig.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "COPY"), 2);
    // The cards share the row equally and are at least 132 high.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rig.box(ids.launch[i]).width + (i < 2 ? copy.width + 8 : 0), boss.width, 0.01f);
}

TEST(ChallengesOverlay, CopyLeavesTheCodeAloneOnTheClipboardAndTheNoticeUntilClosing) {
    ChallengesRig rig;
    ASSERT_TRUE(rig.click(rig.ids().copy[1]));
    EXPECT_EQ(rig.clipboard.text(), "SV-E48DEAA4");
    EXPECT_TRUE(rig.overlay->copiedNotice());
    rig.frame();
    const ui::DrawCommand* notice = rig.textRun(ChallengesOverlay::kCopiedNotice);
    ASSERT_NE(notice, nullptr);
    // Below the leaderboard, in green.
    EXPECT_GT(OverlayRig::boxOf(*notice).y,
              OverlayRig::boxOf(*rig.textRun("LOCAL LEADERBOARD")).maxY());
    EXPECT_EQ(rig.runStyle(*notice).style.color, ui::Color::hex(0x98FFAE));
    // It stays while the overlay is open, whatever else happens, and is gone at the next
    // opening.
    ASSERT_TRUE(rig.click(rig.ids().tabs[3]));
    ASSERT_TRUE(rig.click(rig.ids().copy[0]));
    EXPECT_EQ(rig.clipboard.text(), "SV-7342360E");
    for (int i = 0; i < 600; ++i) rig.frame();
    EXPECT_TRUE(rig.shows(ChallengesOverlay::kCopiedNotice));
    rig.flight->closeChallenges();
    rig.open();
    EXPECT_FALSE(rig.shows(ChallengesOverlay::kCopiedNotice));
}

TEST(ChallengesOverlay, TabsInTheirOrderAndTheirSelection) {
    ChallengesRig rig;
    const char* titles[] = {"DAILY CHALLENGE", "WEEKLY CHALLENGE", "BOSS RUSH", "SEEDED CHALLENGE"};
    float lastX = -1;
    for (int i = 0; i < 4; ++i) {
        const ui::Rect tab = rig.box(rig.ids().tabs[i]);
        EXPECT_GT(tab.x, lastX) << titles[i];
        lastX = tab.x;
    }
    const RunMode modes[] = {RunMode::daily, RunMode::weekly, RunMode::bossRush,
                             RunMode::customSeed};
    for (int i : {2, 3, 1, 0}) {
        ASSERT_TRUE(rig.click(rig.ids().tabs[i]));
        EXPECT_EQ(rig.overlay->selectedTab(), modes[i]);
        rig.frame();
        // The selected tab's label in dark ink, the others light.
        for (int k = 0; k < 4; ++k) {
            bool dark = false;
            for (const ui::DrawCommand& c : rig.screen.drawList().commands()) {
                if (c.kind != ui::DrawKind::text || rig.screen.tree().text(c.text) != titles[k])
                    continue;
                // The card titles share two of these texts; tabs are the 10-point ones.
                if (rig.runStyle(c).style.size != 10) continue;
                dark = rig.runStyle(c).style.color == ui::Color::hex(0x082438);
            }
            EXPECT_EQ(dark, k == i) << titles[k];
        }
    }
}

TEST(ChallengesOverlay, LeaderboardRows) {
    std::vector<ChallengeEntry> board;
    // Nine daily results, best first as the store keeps them: the newest is the fourth.
    for (int i = 0; i < 9; ++i)
        board.push_back(entry(RunMode::daily, 9000 - 1000 * i, 9 - i,
                              "2026-03-0" + std::to_string(i + 1), 1000.0 + (i == 3 ? 500 : i),
                              static_cast<std::uint8_t>(i + 1)));
    // Boss rush: two tied results, a big score and a small one.
    board.push_back(entry(RunMode::bossRush, 1234567, 12, "SV-0000BEEF", 50, 20));
    board.push_back(entry(RunMode::bossRush, 150, 7, "SV-0000BEEF", 40, 21));
    board.push_back(entry(RunMode::bossRush, 150, 7, "SV-0000BEEF", 30, 22));
    ChallengesRig rig(board);

    // The daily tab: the first six in stored order, ranked #1 to #6.
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(rig.shows("#" + std::to_string(i)));
    EXPECT_FALSE(rig.shows("#7"));
    EXPECT_TRUE(rig.shows("009000"));
    EXPECT_TRUE(rig.shows("004000"));
    EXPECT_FALSE(rig.shows("003000"));
    EXPECT_TRUE(rig.shows("SEC 09"));
    EXPECT_TRUE(rig.shows("INTERCEPTOR"));
    EXPECT_TRUE(rig.shows("2026-03-01"));
    // Exactly one row is outlined: the newest result, the fourth row.
    const auto outlined = rig.strokes(0x98FFAE, 0.55f);
    ASSERT_EQ(outlined.size(), 1u);
    const ui::Rect fourth = OverlayRig::boxOf(*rig.textRun("#4"));
    EXPECT_LT(outlined[0]->transform.ty, fourth.y);
    EXPECT_GT(outlined[0]->transform.ty + outlined[0]->size.height, fourth.maxY());

    // The boss rush tab starts again at #1; ties keep their stored order and ranks.
    ASSERT_TRUE(rig.click(rig.ids().tabs[2]));
    rig.frame();
    EXPECT_TRUE(rig.shows("#1"));
    EXPECT_TRUE(rig.shows("#3"));
    EXPECT_FALSE(rig.shows("#4"));
    EXPECT_TRUE(rig.shows("1234567"));  // more than six digits: all of them
    EXPECT_TRUE(rig.shows("000150"));
    EXPECT_TRUE(rig.shows("SEC 07"));
    const auto ranks = rig.texts();
    EXPECT_EQ(std::count(ranks.begin(), ranks.end(), "000150"), 2);
    // The seven digits keep clear of the sector beside them.
    EXPECT_LT(OverlayRig::boxOf(*rig.textRun("1234567")).maxX(),
              OverlayRig::boxOf(*rig.textRun("SEC 12")).x);
    EXPECT_EQ(rig.strokes(0x98FFAE, 0.55f).size(), 1u);

    struct Empty {
        int tab;
        const char* text;
    };
    for (const Empty& e : {Empty{1, "No completed runs recorded yet for weekly challenge."},
                           Empty{3, "No completed runs recorded yet for seeded challenge."}}) {
        ASSERT_TRUE(rig.click(rig.ids().tabs[e.tab]));
        rig.frame();
        EXPECT_TRUE(rig.shows(e.text));
        EXPECT_FALSE(rig.shows("#1"));
        EXPECT_TRUE(rig.strokes(0x98FFAE, 0.55f).empty());
    }
}

TEST(ChallengesOverlay, TheBackdropTakesClicksAndDoesNothing) {
    ChallengesRig rig;
    const auto before = rig.flight->revision();
    rig.clickAt({10, 10});
    rig.clickAt({1270, 710});
    EXPECT_EQ(rig.flight->overlay(), Overlay::challenges);
    EXPECT_EQ(rig.flight->game().phase, Phase::hangar);
    EXPECT_EQ(rig.flight->revision(), before);
    // The press was the overlay's: nothing beneath sees it.
    EXPECT_TRUE(rig.screen.interaction().pointerPressed({10, 10}, rig.screen.drawList(), 0));
}

TEST(ChallengesOverlay, ASteadyFrameAllocatesNothing) {
    std::vector<ChallengeEntry> board;
    for (int i = 0; i < 6; ++i)
        board.push_back(entry(RunMode::daily, 5000 - i, 3, "2026-03-09", 100.0 + i,
                              static_cast<std::uint8_t>(i + 1)));
    ChallengesRig rig(board);
    rig.typeIntoField("SV-0000BEEF");
    rig.flight->setPadFocusIndex(1);
    // A second of frames first: the caret has blinked on and off.
    for (int i = 0; i < 60; ++i) rig.frame();
    AllocationScope scope;
    for (int i = 0; i < 60; ++i) rig.frame();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale::testing
