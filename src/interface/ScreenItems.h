#pragma once

// The items of each screen, as one table: what the player can pick on the screen showing, in
// the order the gamepad's focus walks them, each with its caption, the command it gives and
// whether the views offer it to the pointer. The gamepad menu counts and activates these items,
// the key routing finds the ones a key stands for (Return, the digits in the workshop, Escape),
// and the views draw them; an item added here reaches all of them.
//
//   screen                 items (focus index order)                         A on any item
//   hangar, lost           launch, challenges, practice, controls, [replay]  the item's command
//   paused                 resume, photo mode, controls, quit & start over  the item's command
//   workshop               one per offer, then return                        the item's command
//   flight, dying          none (the focus still counts one place)           nothing
//   challenges overlay     daily, weekly, boss rush                          the item's command
//   controls overlay       one row per action, in GameAction order           toggle autofire
//   reset dialog           quit & start over, keep my campaign               the item's command
//   flight log             the phase's items                                 close the log
//   photo mode             the phase's items                                 copy the frame
//
// `enabled` is what the views offer to the pointer; the gamepad's A reaches an item's command
// either way (each command refuses itself where it cannot act, a run start without a scene).
// The table is built on demand in fixed storage: reading it allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/KeyBindings.h"
#include "engine/Loadout.h"
#include "interface/InlineText.h"
#include "interface/InputCommand.h"
#include "interface/ScreenState.h"

namespace skerryvale {

enum class ItemId : std::uint8_t {
    launch,      // the launch panel's primary button: launch, continue or retry
    challenges,  // opens the challenges overlay
    practice,    // a practice run from the chosen sector
    controls,    // opens the controls overlay
    replay,      // watches the last replay
    resume,      // the paused panel's primary button
    photoMode,
    quit,   // "Quit & start over": asks to reset the campaign
    offer,  // a workshop offer; `command.index` is its position
    leaveWorkshop,
    daily,
    weekly,
    bossRush,
    bindAction,    // a row of the controls overlay; `command.index` is the action's position
    confirmReset,  // the reset dialog's "QUIT & START OVER"
    keepCampaign,  // the reset dialog's "Keep my campaign"
};

struct ScreenItem {
    // Long enough for every caption: the longest is the workshop's return button (30 bytes);
    // the upgrade titles are shorter.
    static constexpr std::size_t kCaptionCapacity = 48;

    ItemId id = ItemId::launch;
    InlineText<kCaptionCapacity> caption;
    InputCommand command;
    bool enabled = true;

    friend bool operator==(const ScreenItem&, const ScreenItem&) = default;
};

// What a screen's items depend on beyond the screen itself.
struct ScreenFacts {
    bool flightSystemsReady = false;
    bool hasReplay = false;
    bool autofire = false;
    bool hasCheckpoint = false;       // a saved campaign exists: the launch button continues it
    std::int64_t sector = 1;          // the run's sector, for the launch button's title
    std::int64_t practiceSector = 1;  // for the practice button's title
    std::span<const Upgrade> offers;  // the workshop's offers, in order
};

class ScreenItems {
public:
    // The controls overlay's eight rows are the most any screen has.
    static constexpr std::size_t kMaxItems = kAllGameActions.size();

    std::span<const ScreenItem> items() const { return {items_.data(), count_}; }
    std::size_t size() const { return count_; }
    // The item with this id (and, for offers and action rows, this index); none when the
    // screen has no such item.
    const ScreenItem* find(ItemId id, int index = 0) const;

    // The places the gamepad's focus moves through: the items, and one on a screen without any.
    int focusCount() const;
    // What the gamepad's A does with the focus on `focus`: the screen's one action where it
    // has one, else the item's command; nothing on a focus outside the items.
    InputCommand select(int focus) const;
    // The way back (B, and Escape on a screen that has one): closes the overlay, leaves photo
    // mode, resumes a paused flight, leaves the workshop; nothing elsewhere.
    const InputCommand& back() const { return back_; }

    void add(ItemId id, std::string_view caption, InputCommand command, bool enabled = true);
    void setSelectAll(InputCommand command) { selectAll_ = command; }
    void setBack(InputCommand command) { back_ = command; }

private:
    std::array<ScreenItem, kMaxItems> items_{};
    std::size_t count_ = 0;
    std::optional<InputCommand> selectAll_;
    InputCommand back_;
};

// The items of the screen showing.
ScreenItems screenItems(const ScreenState& screen, const ScreenFacts& facts);

// A command that the key routing or a menu hands the controller: consumed, with its index.
InputCommand handledCommand(Command command, int index = 0);

// The title of the launch panel's primary button: "LOADING FLIGHT SYSTEMS…" until the scene is
// ready, "RESUME FLIGHT" when paused, "RETRY SECTOR n" after a loss, "CONTINUE SECTOR n" with a
// saved campaign, else "LAUNCH FIGHTER".
InlineText<ScreenItem::kCaptionCapacity> launchTitle(Phase phase, std::int64_t sector,
                                                     bool hasCheckpoint, bool ready = true);

// The controls overlay's name of an action ("Move Up", ..., "Toggle Sound").
std::string_view actionTitle(GameAction action);

}  // namespace skerryvale
