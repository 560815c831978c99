/*
 * Runs the challenges screen anew each frame: view refreshes the daily and weekly codes, act takes
 * the clicks, and the cards, seed block and leaderboard are drawn only if the overlay is still
 * open. One table of ids links the two halves, as a control is drawn under the id that act asks
 * about. The practice sector and the leaderboard entries are read from the FlightController, which
 * also starts the runs; the overlay keeps the selected tab, the seed field, the two periods and
 * the copied notice. Keys and typed text arrive apart from view and count only while the seed
 * field has focus.
 */
#include "interface/overlays/ChallengesOverlay.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/ChallengeSeed.h"
#include "engine/LeaderboardStore.h"
#include "interface/FlightController.h"
#include "interface/ScreenItems.h"
#include "interface/kit/CabinetText.h"
#include "interface/overlays/ModalPanel.h"
#include "platform/ui/TextFieldView.h"

namespace skerryvale {
namespace {

using namespace ui;

constexpr ModalPanelLook kLook{"SEEDED RUNS & SPECIAL MODES", "Challenges & Boss Rush", 30, 860,
                               18};

// Mode cards.
constexpr std::uint32_t kDailyTint = 0x70E7FF;
constexpr std::uint32_t kWeeklyTint = 0xE489FF;
constexpr std::uint32_t kBossRushTint = 0xFFB985;
constexpr std::uint32_t kCardFill = 0x081322;
constexpr std::uint32_t kCopyFill = 0x162D42;
constexpr float kCardMinHeight = 132;
// The seed-and-practice block.
constexpr std::uint32_t kBlockFill = 0x071324;
constexpr std::uint32_t kBlockBorder = 0x456982;
constexpr std::uint32_t kFieldFill = 0x0B192B;
constexpr std::uint32_t kFieldBorder = 0x5C85A3;
constexpr std::uint32_t kLaunchSeedFill = 0xB8E9FF;
constexpr std::uint32_t kStepFill = 0x13283D;
constexpr std::uint32_t kSectorFill = 0x0B192B;
constexpr std::uint32_t kFlySectorFill = 0x98FFAE;
constexpr float kControlHeight = 38;
// The leaderboard.
constexpr std::uint32_t kTabSelectedFill = 0xB8E9FF;
constexpr std::uint32_t kTabFill = 0x102337;
constexpr std::uint32_t kRowFill = 0x0B192B;
// The newest result of the tab is outlined.
constexpr std::uint32_t kNewestBorder = 0x98FFAE;
// Dark text on the light buttons.
constexpr std::uint32_t kInk = 0x082438;
// The seed field's refusal, in the notice's style.
constexpr std::uint32_t kRefusal = 0xFFC09F;

// The values fill Ids by position, so their order has to follow its fields: a swapped pair would
// still compile but send clicks to the wrong control. Within the lists the index carries meaning:
// launch follows kCardItems, copy is daily then weekly, and tabs follows kTabs.
const ChallengesOverlay::Ids kIds{
    viewId("challenges.backdrop"),
    viewId("challenges.panel"),
    viewId("challenges.close"),
    viewId("challenges.seed"),
    viewId("challenges.launchSeed"),
    viewId("challenges.minus"),
    viewId("challenges.plus"),
    viewId("challenges.flySector"),
    {viewId("challenges.launch", 0), viewId("challenges.launch", 1),
     viewId("challenges.launch", 2)},
    {viewId("challenges.copy", 0), viewId("challenges.copy", 1)},
    {viewId("challenges.tab", 0), viewId("challenges.tab", 1), viewId("challenges.tab", 2),
     viewId("challenges.tab", 3)},
};

// The screen's items the three cards launch, in card order (the gamepad's focus order too).
constexpr std::array<ItemId, 3> kCardItems = {ItemId::daily, ItemId::weekly, ItemId::bossRush};

// A label on a filled, rounded box: the look of every button of the overlay.
View filled(View label, std::uint32_t fill, Shape shape, ViewId id) {
    // The background is a plain rectangle that the clip then cuts to the given shape, so one
    // helper serves both rounded boxes and the tabs' capsules.
    return label.background(Shape::rect(), Paint::solid(Color::hex(fill))).clip(shape).control(id);
}

// Lower-cases ASCII letters into `out` (run-mode titles are ASCII).
void lowerInto(std::string_view text, char* out, std::size_t size) {
    std::size_t n = 0;
    // Stops one place early to leave room for the closing zero, so a longer text is cut: with a
    // size of 4, "ABCD" becomes "abc". The size must be at least 1, as the zero is written in
    // every case.
    for (; n + 1 < size && n < text.size(); ++n) {
        const char c = text[n];
        out[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[n] = '\0';
}

void upperInto(std::string_view text, char* out, std::size_t size) {
    std::size_t n = 0;
    for (; n + 1 < size && n < text.size(); ++n) {
        // Bytes outside a to z, those of multi-byte UTF-8 characters included, are copied
        // unchanged.
        const char c = text[n];
        out[n] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out[n] = '\0';
}

}  // namespace

std::string_view ChallengesOverlay::title(RunMode mode) {
    // There is no default case, so a compiler that checks switches can point out a mode added
    // without a title. The empty text after the switch covers a value outside the enumeration.
    switch (mode) {
        case RunMode::campaign:
            return "CAMPAIGN";
        case RunMode::practice:
            return "PRACTICE";
        case RunMode::daily:
            return "DAILY CHALLENGE";
        case RunMode::weekly:
            return "WEEKLY CHALLENGE";
        case RunMode::customSeed:
            return "SEEDED CHALLENGE";
        case RunMode::bossRush:
            return "BOSS RUSH";
    }
    return "";
}

const ChallengesOverlay::Ids& ChallengesOverlay::ids() {
    return kIds;
}

ChallengesOverlay::ChallengesOverlay(FlightController& flight, platform::Clipboard& clipboard,
                                     const Clock& clock, const TextCase& textCase)
    : flight_(flight), clipboard_(clipboard), clock_(clock), textCase_(textCase) {
    daily_.key.reserve(16);
    weekly_.key.reserve(16);
}

void ChallengesOverlay::refreshPeriods() {
    // The clock is read once, so that the keys and seeds of both periods belong to the same moment
    // even when midnight passes during the call.
    const Date now = clock_.now();
    std::string day = ChallengeSeed::dailyKey(now);
    // The seed and its code are worked out again only when the key changes, which makes the call
    // cheap enough for every frame and still moves an open overlay on to the new day. The key is
    // stored last, so it never names a day whose seed and code have not been set.
    if (day != daily_.key) {
        daily_.seed = ChallengeSeed::dailySeed(now);
        daily_.code = ChallengeSeed::seedCode(daily_.seed);
        daily_.key = std::move(day);
    }
    std::string week = ChallengeSeed::weeklyKey(now);
    // The week has its own test because it changes on fewer days than the daily key does.
    if (week != weekly_.key) {
        weekly_.seed = ChallengeSeed::weeklySeed(now);
        weekly_.code = ChallengeSeed::seedCode(weekly_.seed);
        weekly_.key = std::move(week);
    }
}

bool ChallengesOverlay::key(const platform::KeyEvent& event) {
    // The result tells the caller whether the key was used up here. Without focus no key is, so
    // keys meant for the rest of the screen pass by.
    if (!seed_.focused()) return false;
    switch (seed_.key(event, clipboard_)) {
        case SeedField::KeyOutcome::passed:
            return false;
        case SeedField::KeyOutcome::taken:
            return true;
        case SeedField::KeyOutcome::submitted:
            // Submitting from the field takes the same path as the launch button, so both treat
            // the text alike.
            launchCustomSeed();
            return true;
    }
    return false;
}

void ChallengesOverlay::type(std::string_view utf8) {
    if (seed_.focused()) seed_.type(utf8);
}

void ChallengesOverlay::launchCustomSeed() {
    std::optional<std::uint32_t> seed = ChallengeSeed::parseCode(seed_.text(), textCase_);
    // Text that gives no seed starts today's daily seed instead of refusing the launch. The run is
    // still started as a custom seed, not as the daily challenge.
    if (!seed) seed = ChallengeSeed::dailySeed(clock_.now());
    flight_.startCustomSeed(*seed);
}

bool ChallengesOverlay::act(Ui& ui) {
    // Every click is taken, so none is left over for a later frame.
    const bool onField = ui.clicked(kIds.field);
    bool elsewhere = ui.clicked(kIds.backdrop);
    // The click is asked for before the || so that it is taken even when the backdrop was clicked
    // too; the other way round, the short circuit would leave it waiting.
    elsewhere = ui.clicked(kIds.panel) || elsewhere;
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        if (ui.clicked(kIds.tabs[i])) {
            selectedTab_ = kTabs[i];
            // Here "elsewhere" means a click on something other than the seed field; it takes the
            // focus away further down.
            elsewhere = true;
        }
    }
    // In the order of kIds.copy, so that the index of a copy button picks the code it belongs to.
    const Period* periods[] = {&daily_, &weekly_};
    for (std::size_t i = 0; i < kIds.copy.size(); ++i) {
        if (ui.clicked(kIds.copy[i])) {
            // The result of writing to the clipboard is not reported.
            clipboard_.setText(periods[i]->code);
            copiedNotice_ = true;
            elsewhere = true;
        }
    }
    if (ui.clicked(kIds.minus)) {
        // The lower bound is 1: at sector 1 the step gives 0, which is raised to 1 again.
        flight_.setPracticeSector(std::max<std::int64_t>(flight_.practiceSector() - 1, 1));
        elsewhere = true;
    }
    // Reads the sector afresh, so if both step buttons were clicked in one frame, this step starts
    // from the result of the one above.
    if (ui.clicked(kIds.plus)) {
        flight_.setPracticeSector(std::min<std::int64_t>(flight_.practiceSector() + 1,
                                                         FlightController::kMaxPracticeSector));
        elsewhere = true;
    }
    // A click on the field wins over one elsewhere in the same frame. With neither, the focus
    // stays as it was, so typing goes on from frame to frame.
    if (onField) {
        seed_.setFocused(true);
    } else if (elsewhere) {
        seed_.setFocused(false);
    }

    // The actions that end the overlay: the first one clicked acts. The cards' launches are
    // the screen's items (the gamepad's too), in card order.
    const ScreenItems items = flight_.items();
    const bool close = ui.clicked(kIds.close);
    const ScreenItem* launch = nullptr;
    // clicked comes before the test of launch, so later cards' clicks are taken even once one has
    // been chosen. An item that is not on the screen at present is not found and leaves launch
    // null, and the click then does nothing.
    for (std::size_t i = 0; i < kIds.launch.size(); ++i)
        if (ui.clicked(kIds.launch[i]) && !launch) launch = items.find(kCardItems[i]);
    const bool launchSeed = ui.clicked(kIds.launchSeed);
    const bool fly = ui.clicked(kIds.flySector);
    // When several were clicked in one frame, closing goes first, then a card, then the seed, and
    // flying a sector last. One at most runs, so a run cannot be started and replaced in the same
    // frame.
    if (close) {
        flight_.closeChallenges();
    } else if (launch) {
        flight_.perform(launch->command);
    } else if (launchSeed) {
        launchCustomSeed();
    } else if (fly) {
        flight_.startPractice(flight_.practiceSector());
    }
    // Asked after the actions, since closing or launching may have changed the overlay. False
    // tells view to draw nothing more this frame.
    return flight_.overlay() == Overlay::challenges;
}

void ChallengesOverlay::view(Ui& ui) {
    // Comes before act, so that a copy button hands out the code of the current period, the same
    // one the card shows below.
    refreshPeriods();
    // Acting before drawing lets a new tab, sector or focus show in the frame that took the click.
    if (!act(ui)) return;
    modalPanel(ui, kLook, {kIds.backdrop, kIds.panel, kIds.close}, [&] {
        modeCards(ui);
        seedAndPractice(ui);
        leaderboard(ui);
        if (copiedNotice_) CabinetText{kCopiedNotice, 12, 0x98FFAE, 0, false, false}.view(ui);
    });
}

void ChallengesOverlay::modeCards(Ui& ui) {
    char dailyLine[64], weeklyLine[64];
    // The escaped bytes are the UTF-8 form of the middle dot between key and code. Both lines must
    // be filled before the cards are built: a card's subtitle is a string view, which measures the
    // text's length when it is made.
    std::snprintf(dailyLine, sizeof dailyLine, "%s \xC2\xB7 %s", daily_.key.c_str(),
                  daily_.code.c_str());
    std::snprintf(weeklyLine, sizeof weeklyLine, "%s \xC2\xB7 %s", weekly_.key.c_str(),
                  weekly_.code.c_str());
    struct Card {
        std::string_view title, subtitle;
        std::uint32_t tint;
        ItemId item;  // the screen's item the card launches; its caption is the button's
        bool copy;
    };
    const Card cards[] = {
        {"DAILY CHALLENGE", dailyLine, kDailyTint, kCardItems[0], true},
        {"WEEKLY CHALLENGE", weeklyLine, kWeeklyTint, kCardItems[1], true},
        {"BOSS RUSH", "Back-to-back dreadnoughts", kBossRushTint, kCardItems[2], false},
    };
    const ScreenItems items = flight_.items();
    // Compared with the card's index below, which works because the cards stand in the order of
    // kCardItems.
    const int focus = flight_.padFocusIndex();
    ui.hstack(12, VAlign::center, [&] {
        for (int i = 0; i < 3; ++i) {
            const Card& card = cards[i];
            const ScreenItem* item = items.find(card.item);
            // The button's words come from the screen's item. If the item is absent, the card is
            // still drawn, with an empty caption.
            const std::string_view action = item ? item->caption.view() : std::string_view{};
            const bool focused = focus == i;
            const Shape shape = Shape::rounded(12);
            // Each card may widen without limit, so the row shares its width among them. The
            // height is only a minimum, leaving room for a subtitle that wraps.
            FlexFrame frame;
            frame.maxWidth = kInfinity;
            frame.minHeight = kCardMinHeight;
            frame.alignment = Alignment::topLeading();
            ui.vstack(
                  10, HAlign::leading,
                  [&] {
                      CabinetText{card.title, 12, card.tint, 2, true, true}.view(ui);
                      // The options are a line spacing of 0 and a limit of two lines.
                      CabinetText{card.subtitle, 13, 0xB9CFE0, 0, false, false}.view(ui, {0, 2});
                      ui.spacer(4);
                      ui.hstack(8, VAlign::center, [&] {
                          filled(CabinetText{action, 11, kInk, 1.4f, true, true}
                                     .view(ui)
                                     .maxWidth()
                                     .frame(-1, 36),
                                 card.tint, Shape::rounded(8), kIds.launch[i]);
                          // Only the first two cards have a code to copy, which also keeps i
                          // within the two ids of kIds.copy.
                          if (card.copy) {
                              filled(CabinetText{"COPY", 10, 0xD8EEFF, 1, true, false}
                                         .view(ui)
                                         .fixedSize()
                                         .padding(Insets::sym(10, 0))
                                         .frame(-1, 36),
                                     kCopyFill, Shape::rounded(8), kIds.copy[i]);
                          }
                      });
                  })
                .padding(16)
                .frame(frame)
                .background(shape, Paint::solid(Color::hex(kCardFill)))
                .clip(shape)
                .border(shape, Color::hex(card.tint, focused ? 0.95f : 0.4f), focused ? 2 : 1);
        }
    });
}

void ChallengesOverlay::seedAndPractice(Ui& ui) {
    const Shape block = Shape::rounded(12);
    const Shape button = Shape::rounded(8);
    ui.hstack(
          14, VAlign::center,
          [&] {
              // This column takes the width that is left, while the practice column beside it
              // keeps its natural width, so a wider block lengthens the seed field.
              ui.vstack(8, HAlign::leading, [&] {
                    CabinetText{"SHAREABLE SEED CODE", 10, 0x87C2E4, 2, true, false}.view(ui);
                    ui.hstack(8, VAlign::center, [&] {
                        TextFieldLook look;
                        // The text is left empty because only the style is wanted from it; the
                        // field draws its own content from the seed field's state.
                        look.style = CabinetText{{}, 14, 0xEEF6FF, 0, true, false}.style();
                        look.placeholder = "SV-XXXXXXXX or phrase";
                        textField(ui, kIds.field, seed_.state(), look, seed_.focused())
                            .padding(Insets::sym(12, 0))
                            .frame(-1, kControlHeight)
                            .background(Shape::rect(), Paint::solid(Color::hex(kFieldFill)))
                            .clip(button)
                            .border(button, Color::hex(kFieldBorder, 0.5f), 1);
                        filled(CabinetText{"LAUNCH SEED", 12, kInk, 1.5f, true, true}
                                   .view(ui)
                                   .fixedSize()
                                   .padding(Insets::sym(14, 0))
                                   .frame(-1, kControlHeight),
                               kLaunchSeedFill, button, kIds.launchSeed);
                    });
                    // The message adds a line only while there is one, so the block is lower
                    // without it.
                    if (!seed_.message().empty()) {
                        CabinetText{seed_.message(), 12, kRefusal, 0, false, false}.view(ui);
                    }
                }).maxWidth(Alignment::leading());
              ui.vstack(8, HAlign::leading, [&] {
                    CabinetText{"PRACTICE SECTOR SELECTOR", 10, 0x87C2E4, 2, true, false}.view(ui);
                    ui.hstack(8, VAlign::center, [&] {
                        // Both step buttons share one size and look, and differ only in their sign
                        // and in the id that act listens for.
                        auto step = [&](std::string_view sign, ViewId id) {
                            filled(CabinetText{sign, 18, 0xEEF6FF, 0, true, false}.view(ui).frame(
                                       36, kControlHeight),
                                   kStepFill, button, id);
                        };
                        step("\xE2\x88\x92", kIds.minus);  // −
                        char sector[24];
                        // Pads to two digits: 7 gives "SECTOR 07" and 123 gives "SECTOR 123". The
                        // cast makes the argument match %lld on platforms where the 64-bit type is
                        // a plain long.
                        std::snprintf(sector, sizeof sector, "SECTOR %02lld",
                                      static_cast<long long>(flight_.practiceSector()));
                        CabinetText{sector, 14, 0xB8E9FF, 1.5f, true, false}
                            .view(ui)
                            .frame(112, kControlHeight)
                            .background(Shape::rect(), Paint::solid(Color::hex(kSectorFill)))
                            .clip(button);
                        step("+", kIds.plus);
                        filled(CabinetText{"FLY SECTOR", 12, kInk, 1.5f, true, true}
                                   .view(ui)
                                   .fixedSize()
                                   .padding(Insets::sym(14, 0))
                                   .frame(-1, kControlHeight),
                               kFlySectorFill, button, kIds.flySector);
                    });
                }).fixedSize(true, false);
          })
        .padding(14)
        .background(block, Paint::solid(Color::hex(kBlockFill)))
        .clip(block)
        .border(block, Color::hex(kBlockBorder, 0.45f), 1);
}

void ChallengesOverlay::leaderboard(Ui& ui) {
    const RunMode tab = selectedTab_;
    const auto& entries = flight_.leaderboard().entries();
    // The tab's newest result, outlined when it is among the rows shown.
    const ChallengeEntry* newest = nullptr;
    // Looks through all the tab's entries, not just the rows that fit, so if the newest result
    // ranks too low to be shown, no row is outlined. When two times are equal, the earlier entry
    // in the list keeps the mark.
    for (const ChallengeEntry& e : entries) {
        if (e.mode != tab) continue;
        if (!newest || e.recordedAt.secondsSince1970 > newest->recordedAt.secondsSince1970)
            newest = &e;
    }
    ui.vstack(10, HAlign::leading, [&] {
        ui.hstack(8, VAlign::center, [&] {
            CabinetText{"LOCAL LEADERBOARD", 11, 0x87C2E4, 2, true, false}.view(ui).fixedSize();
            ui.spacer();
            for (std::size_t i = 0; i < kTabs.size(); ++i) {
                const bool selected = kTabs[i] == tab;
                filled(CabinetText{title(kTabs[i]), 10, selected ? kInk : 0xB2CCE0u, 1, true, false}
                           .view(ui)
                           .fixedSize()
                           .padding(Insets::sym(10, 6)),
                       selected ? kTabSelectedFill : kTabFill, Shape::capsule(), kIds.tabs[i]);
            }
        });
        // Counted ahead of drawing because the answer chooses between the list and the line for an
        // empty tab.
        int shown = 0;
        for (const ChallengeEntry& e : entries)
            if (e.mode == tab && shown < static_cast<int>(kRows)) ++shown;
        if (shown > 0) {
            ui.vstack(6, HAlign::center, [&] {
                int rank = 0;
                // Rows keep the order of the stored entries; nothing is sorted here. The rank
                // counts the tab's own entries only: for daily, weekly, daily, the daily tab shows
                // ranks 1 and 2.
                for (const ChallengeEntry& e : entries) {
                    if (e.mode != tab) continue;
                    if (rank == static_cast<int>(kRows)) break;
                    ++rank;
                    // The newest entry is recognised by its address, so entries with equal scores
                    // or times are not confused. This relies on the list staying unchanged since
                    // the search above.
                    row(ui, rank, e, &e == newest);
                }
            });
        } else {
            // Large enough for every case: the fixed words and the full stop take 36 characters
            // and the name at most 31, so 67 of the 95 that fit.
            char lower[32], line[96];
            lowerInto(title(tab), lower, sizeof lower);
            std::snprintf(line, sizeof line, "No completed runs recorded yet for %s.", lower);
            CabinetText{line, 13, 0x89A5BB, 0, false, false}.view(ui).padding(Insets{12, 0, 12, 0});
        }
    });
}

void ChallengesOverlay::row(Ui& ui, int rank, const ChallengeEntry& e, bool newest) {
    char rankText[16], score[32], sector[32], hull[48];
    std::snprintf(rankText, sizeof rankText, "#%d", rank);
    // Pads to six digits, so 4250 is shown as "004250"; a longer score keeps all its digits.
    std::snprintf(score, sizeof score, "%06lld", static_cast<long long>(e.score));
    std::snprintf(sector, sizeof sector, "SEC %02lld", static_cast<long long>(e.sector));
    // The buffer holds 47 bytes of the hull's name, and the rest is cut off.
    upperInto(e.hull, hull, sizeof hull);
    const Shape shape = Shape::rounded(6);
    View r =
        ui.hstack(Ui::kDefaultSpacing, VAlign::center,
                  [&] {
                      // Rank, sector and hull have fixed widths so that their columns line up from
                      // row to row.
                      CabinetText{rankText, 12, 0x87C2E4, 1, true, false}.view(ui).frame(
                          28, -1, Alignment::leading());
                      // 82 wide, wider only for a score of more digits than fit.
                      FlexFrame scoreBox;
                      scoreBox.minWidth = 82;
                      scoreBox.alignment = Alignment::leading();
                      CabinetText{score, 14, 0xEEF6FF, 1, true, true}.view(ui).fixedSize().frame(
                          scoreBox);
                      CabinetText{sector, 12, 0x98FFAE, 1, true, false}.view(ui).frame(
                          68, -1, Alignment::leading());
                      CabinetText{hull, 11, 0xA8C2D6, 1, true, false}.view(ui).frame(
                          118, -1, Alignment::leading());
                      CabinetText{e.seedCode, 11, 0x88A8C0, 1, true, false}.view(ui);
                      // Takes up the free width and so pushes the period's key to the right end of
                      // the row.
                      ui.spacer();
                      CabinetText{e.periodKey, 11, 0x7E99AE, 0, false, false}.view(ui);
                  })
            .padding(Insets::sym(10, 6))
            .background(shape, Paint::solid(Color::hex(kRowFill, 0.75f)))
            .clip(shape);
    // Applied to the finished row, after the clip, so the outline follows the same rounded shape
    // and is not cut by it.
    if (newest) r.border(shape, Color::hex(kNewestBorder, 0.55f), 1);
}

}  // namespace skerryvale
