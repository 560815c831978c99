/*
 * Builds the table of items for a screen, with a caption and a command for each, so that keys and
 * gamepad draw on the same choices. screenItems lets an open overlay decide first and otherwise
 * fills the table from the phase. Beside the items the table holds a back command and, on some
 * screens, a select-all command that replaces what activating the focused item would do. The order
 * in which items are added is the order of the focus places.
 */
#include "interface/ScreenItems.h"

namespace skerryvale {

InputCommand handledCommand(Command command, int index) {
    InputCommand out;
    out.command = command;
    out.handled = true;
    out.index = index;
    return out;
}

// Offers and key-binding rows share one id among several items, so the index in their command
// tells them apart. For other ids the index is ignored. The pointer leads into this table and must
// not outlive it.
const ScreenItem* ScreenItems::find(ItemId id, int index) const {
    for (const ScreenItem& item : items()) {
        const bool indexed = id == ItemId::offer || id == ItemId::bindAction;
        if (item.id == id && (!indexed || item.command.index == index)) return &item;
    }
    return nullptr;
}

// An empty table counts as one place, so a caller can wrap a focus around the result without a
// zero count.
int ScreenItems::focusCount() const {
    return count_ > 0 ? static_cast<int>(count_) : 1;
}

InputCommand ScreenItems::select(int focus) const {
    // Tested before the range, so select-all answers even when the focus lies outside the table.
    if (selectAll_) return *selectAll_;
    if (focus < 0 || static_cast<std::size_t>(focus) >= count_) return {};
    return items_[static_cast<std::size_t>(focus)].command;
}

void ScreenItems::add(ItemId id, std::string_view caption, InputCommand command, bool enabled) {
    // The table's size bounds every screen; a screen that outgrew it would lose its last items
    // rather than write past them.
    if (count_ == items_.size()) return;
    ScreenItem& item = items_[count_++];
    item.id = id;
    item.caption.clear();
    // append leaves out a piece that does not fit, so a caption longer than the capacity ends up
    // empty, not cut.
    item.caption.append(caption);
    item.command = command;
    item.enabled = enabled;
}

InlineText<ScreenItem::kCaptionCapacity> launchTitle(Phase phase, std::int64_t sector,
                                                     bool hasCheckpoint, bool ready) {
    InlineText<ScreenItem::kCaptionCapacity> title;
    // Readiness comes first and hides the other titles. After that the phase outranks the
    // checkpoint: a lost run in sector 4 reads "RETRY SECTOR 4" even when a checkpoint exists.
    if (!ready) return title.append("LOADING FLIGHT SYSTEMS…");
    if (phase == Phase::paused) return title.append("RESUME FLIGHT");
    if (phase == Phase::lost) return title.append("RETRY SECTOR ").appendInteger(sector);
    if (hasCheckpoint) return title.append("CONTINUE SECTOR ").appendInteger(sector);
    return title.append("LAUNCH FIGHTER");
}

std::string_view actionTitle(GameAction action) {
    switch (action) {
        case GameAction::moveUp:
            return "Move Up";
        case GameAction::moveDown:
            return "Move Down";
        case GameAction::moveLeft:
            return "Move Left";
        case GameAction::moveRight:
            return "Move Right";
        case GameAction::fire:
            return "Fire";
        case GameAction::pause:
            return "Pause";
        case GameAction::workshop:
            return "Workshop";
        case GameAction::mute:
            return "Toggle Sound";
    }
    // Reached by a value outside the enumeration, which gets an empty title.
    return {};
}

namespace {

void addPhaseItems(ScreenItems& out, Phase phase, const ScreenFacts& facts) {
    const bool ready = facts.flightSystemsReady;
    switch (phase) {
        case Phase::hangar:
        // Both phases offer the same items; launchTitle alone words the first one differently.
        case Phase::lost: {
            out.add(ItemId::launch, launchTitle(phase, facts.sector, facts.hasCheckpoint, ready),
                    handledCommand(Command::startCampaign), ready);
            out.add(ItemId::challenges, "Challenges · Boss Rush",
                    handledCommand(Command::openChallenges), ready);
            InlineText<ScreenItem::kCaptionCapacity> practice("Practice S");
            practice.appendInteger(facts.practiceSector);
            out.add(ItemId::practice, practice, handledCommand(Command::startPractice), ready);
            // Not tied to readiness, unlike its neighbours: the controls can be opened while the
            // flight systems load.
            out.add(ItemId::controls, facts.autofire ? "Controls · Auto ON" : "Controls",
                    handledCommand(Command::openControls));
            if (facts.hasReplay) {
                out.add(ItemId::replay, "Watch Replay", handledCommand(Command::startReplay),
                        ready);
            }
            // An empty command has handled false, which tells callers that this screen has no way
            // back. routeKey tests that flag before Escape may leave a text field.
            out.setBack({});
            return;
        }
        case Phase::paused:
            out.add(ItemId::resume, launchTitle(phase, facts.sector, facts.hasCheckpoint, ready),
                    handledCommand(Command::resume), ready);
            out.add(ItemId::photoMode, "Photo Mode", handledCommand(Command::togglePhotoMode));
            out.add(ItemId::controls, "Controls", handledCommand(Command::openControls));
            out.add(ItemId::quit, "Quit & start over", handledCommand(Command::requestReset));
            // Going back from the pause screen means flying on, the same command as its first
            // item.
            out.setBack(handledCommand(Command::resume));
            return;
        case Phase::workshop: {
            int index = 0;
            for (const Upgrade& offer : facts.offers) {
                // Keeps the last place free for the way out of the workshop. If the table held 8
                // items, the loop would stop after 7 offers.
                if (out.size() + 1 >= ScreenItems::kMaxItems) break;
                // The index counts from 0 in offer order, and routeKey looks it up as the digit
                // minus 1: key 2 installs the offer at index 1.
                out.add(ItemId::offer, offer.title, handledCommand(Command::installChoice, index));
                ++index;
            }
            out.add(ItemId::leaveWorkshop, "RETURN · KEEP UNSPENT CREDITS",
                    handledCommand(Command::workshop));
            out.setBack(handledCommand(Command::workshop));
            return;
        }
        case Phase::flight:
        // No items here: during flight and dying, focusCount gives 1 and select gives an unhandled
        // command.
        case Phase::dying:
            out.setBack({});
            return;
    }
}

}  // namespace

ScreenItems screenItems(const ScreenState& screen, const ScreenFacts& facts) {
    ScreenItems out;
    // An overlay's case returns before photo mode is looked at, so the overlay's back and
    // select-all commands hold while both are set.
    switch (screen.overlay) {
        case Overlay::challenges:
            out.add(ItemId::daily, "LAUNCH DAILY", handledCommand(Command::startDaily));
            out.add(ItemId::weekly, "LAUNCH WEEKLY", handledCommand(Command::startWeekly));
            out.add(ItemId::bossRush, "LAUNCH BOSS RUSH", handledCommand(Command::startBossRush));
            out.setBack(handledCommand(Command::closeChallenges));
            return out;
        case Overlay::controls: {
            int index = 0;
            for (const GameAction action : kAllGameActions) {
                // The index is the action's position in kAllGameActions, which beginRebinding uses
                // to name the action. The rows must therefore keep that order.
                out.add(ItemId::bindAction, actionTitle(action),
                        handledCommand(Command::beginRebinding, index));
                ++index;
            }
            // A gamepad cannot press the key to bind; its A switches autofire on any row.
            out.setSelectAll(handledCommand(Command::toggleAutofire));
            out.setBack(handledCommand(Command::closeControls));
            return out;
        }
        case Overlay::reset:
            out.add(ItemId::confirmReset, "QUIT & START OVER",
                    handledCommand(Command::resetCampaign));
            out.add(ItemId::keepCampaign, "Keep my campaign", handledCommand(Command::cancelReset));
            // Going back equals keeping the campaign, so leaving the dialog does not reset
            // anything.
            out.setBack(handledCommand(Command::cancelReset));
            return out;
        case Overlay::log:
            // The log lies over the phase's screen: the focus keeps its places, A closes.
            addPhaseItems(out, screen.phase, facts);
            out.setSelectAll(handledCommand(Command::closeLog));
            out.setBack(handledCommand(Command::closeLog));
            return out;
        case Overlay::none:
            break;
    }
    // Filled before the photo mode test, because the calls below replace the back command set here
    // while the items stay in place.
    addPhaseItems(out, screen.phase, facts);
    if (screen.photoMode) {
        // Likewise photo mode: A copies the frame, B leaves photo mode.
        out.setSelectAll(handledCommand(Command::copyPhoto));
        out.setBack(handledCommand(Command::togglePhotoMode));
    }
    return out;
}

}  // namespace skerryvale
