#pragma once

// The challenges overlay: the modal panel from which the player starts every run that is not
// the campaign (the daily and weekly challenges, the boss rush, a run from a typed seed code or
// phrase, a practice run from a chosen sector), with today's seed codes to copy and the local
// leaderboard, one tab per seeded mode.
//
// It owns no game state: it reads the controller, writes its practice sector and starts runs and
// closes itself through the controller's operations. Its own state (the tab, the seed field, the
// copied notice) lives as long as the object: the cockpit makes one each time the overlay opens.
//
// Keyboard: while the seed field has the keyboard (`editingSeed()`), every key event but Escape
// goes to key() and typed text to type(); Escape stays the controller's (it closes the overlay).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Clock.h"
#include "engine/RunMode.h"
#include "engine/TextCase.h"
#include "interface/overlays/SeedField.h"
#include "platform/system/Clipboard.h"
#include "platform/system/InputEvent.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

class FlightController;
struct ChallengeEntry;

class ChallengesOverlay {
public:
    // The leaderboard tabs, in their order.
    static constexpr std::array<RunMode, 4> kTabs = {RunMode::daily, RunMode::weekly,
                                                     RunMode::bossRush, RunMode::customSeed};
    static constexpr std::size_t kRows = 6;
    static constexpr std::string_view kCopiedNotice = "Seed code copied to clipboard.";

    // "DAILY CHALLENGE", "SEEDED CHALLENGE", ...
    static std::string_view title(RunMode mode);

    ChallengesOverlay(FlightController& flight, platform::Clipboard& clipboard, const Clock& clock,
                      const TextCase& textCase);

    // Builds the overlay over the space offered (the cockpit's canvas). The clicks of the last
    // frame act first; once one of them has closed the overlay, nothing is built.
    void view(ui::Ui& ui);

    // Keyboard while the seed field has it.
    bool editingSeed() const { return seed_.focused(); }
    void releaseTextFocus() { seed_.setFocused(false); }
    bool key(const platform::KeyEvent& event);
    void type(std::string_view utf8);

    // Starts a seeded run from the field: its code or phrase as the game reads one, or today's
    // daily seed when the field is empty.
    void launchCustomSeed();

    RunMode selectedTab() const { return selectedTab_; }
    bool copiedNotice() const { return copiedNotice_; }
    const SeedField& seed() const { return seed_; }
    SeedField& seed() { return seed_; }

    // Controls, for the views port and tests.
    struct Ids {
        ui::ViewId backdrop, panel, close, field, launchSeed, minus, plus, flySector;
        std::array<ui::ViewId, 3> launch;  // daily, weekly, boss rush
        std::array<ui::ViewId, 2> copy;    // daily, weekly
        std::array<ui::ViewId, 4> tabs;
    };
    static const Ids& ids();

private:
    // Today's keys and codes, worked out again only when the day or the week changes.
    struct Period {
        std::string key;
        std::string code;
        std::uint32_t seed = 0;
    };
    void refreshPeriods();
    // Runs what the last frame's clicks ask for; false when the overlay closed.
    bool act(ui::Ui& ui);
    void modeCards(ui::Ui& ui);
    void seedAndPractice(ui::Ui& ui);
    void leaderboard(ui::Ui& ui);
    void row(ui::Ui& ui, int rank, const ChallengeEntry& entry, bool newest);

    FlightController& flight_;
    platform::Clipboard& clipboard_;
    const Clock& clock_;
    const TextCase& textCase_;

    RunMode selectedTab_ = RunMode::daily;
    SeedField seed_;
    bool copiedNotice_ = false;
    Period daily_, weekly_;
};

}  // namespace skerryvale
