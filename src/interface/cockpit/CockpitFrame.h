#pragma once

// What the cockpit's member views are built with: the controller they read, the texts derived
// from its snapshot (computed once per published change, so that a steady frame builds the views
// without touching the heap), the layout flags of the cockpit root, and the queue their controls
// put the controller's operations in. The operations run once the frame's views are built, so
// that every view of a frame is built from one state.

#include <array>
#include <cstdint>
#include <string>

#include "interface/InputCommand.h"
#include "interface/ScreenItems.h"
#include "interface/cockpit/CockpitFormat.h"

namespace skerryvale {

class FlightController;

// The texts of the snapshot and the controller that the cockpit's views show.
struct CockpitTexts {
    std::string mode;           // the mode line's right end
    std::string chain;          // "12 CHAIN · ×2", empty below a combo of 3
    std::string evolutionName;  // the hull-evolution panel's row 1
    std::string evolutionCount;
    double evolutionProgress = 0;
    std::string hullName;         // the header's stage line, upper case
    std::string menuDescription;  // the launch panel's description
    std::string keyHint;          // the launch panel's three hint lines
    ScreenItems phaseItems;       // the phase's own items, the launch panel's
    NumberText best;              // "%06"
    NumberText sector;            // "%02"

    // Recomputes everything from the controller's current state (allocates; call on change).
    void refresh(const FlightController& flight);
};

// "N CHAIN · ×T" for a combo of 3 or more (T = min(N / 8, 4) + 1), else nothing.
std::string chainText(std::int64_t combo);
// The launch panel's key hint: the bound keys (and autofire), the pointer and the gamepad.
std::string keyHintLine(const FlightController& flight);

// What a control of the cockpit asks: one of the controller's commands (a screen item's, say),
// or one of the few things only the cockpit does.
enum class CockpitAction : std::uint8_t {
    command,        // the controller's command
    pauseOrResume,  // by the snapshot's phase at the time it runs
    openLog,
    toggleFullScreen,
};

struct CockpitRequest {
    CockpitAction action = CockpitAction::command;
    InputCommand command;
};

class CockpitActions {
public:
    static constexpr std::size_t kCapacity = 8;
    // Queues one; a ninth before they run is dropped (one click asks for one).
    void push(CockpitAction action) { push({action, {}}); }
    void push(const InputCommand& command) { push({CockpitAction::command, command}); }
    void push(const CockpitRequest& request) {
        if (count_ < kCapacity) queue_[count_++] = request;
    }
    void push(Command command) { push(handledCommand(command)); }
    std::size_t size() const { return count_; }
    const CockpitRequest& operator[](std::size_t i) const { return queue_[i]; }
    void clear() { count_ = 0; }

private:
    std::array<CockpitRequest, kCapacity> queue_{};
    std::size_t count_ = 0;
};

class WorkshopViews;

struct CockpitFrame {
    const FlightController& flight;
    const CockpitTexts& texts;
    CockpitActions& actions;
    bool compact = false;
    bool fullScreen = false;
    WorkshopViews* workshop = nullptr;  // the workshop, the rack and the progression panel
};

// The gamepad's focus colour, the same on every screen.
inline constexpr std::uint32_t kPadFocusColour = 0x70E7FF;

}  // namespace skerryvale
