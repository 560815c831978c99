#pragma once

// What the cockpit's member views are built with: the controller they read, the texts derived
// from its snapshot (computed once per published change, so that a steady frame builds the views
// without touching the heap), the layout flags of the cockpit root, and the queue their controls
// put the controller's operations in. The operations run once the frame's views are built, so
// that every view of a frame is built from one state.

#include <array>
#include <cstdint>
#include <string>

#include "interface/cockpit/CockpitFormat.h"

namespace skerryvale {

class FlightController;

// The texts of the snapshot and the controller that the cockpit's views show.
struct CockpitTexts {
    std::string mode;             // the mode line's right end
    std::string chain;            // "12 CHAIN · ×2", empty below a combo of 3
    std::string evolutionName;    // the hull-evolution panel's row 1
    std::string evolutionCount;
    double evolutionProgress = 0;
    std::string hullName;         // the header's stage line, upper case
    std::string menuDescription;  // the launch panel's description
    std::string launchLabel;      // the primary button's title
    std::string practiceTitle;    // "Practice S12"
    std::string keyHint;          // the launch panel's three hint lines
    NumberText best;              // "%06"
    NumberText sector;            // "%02"

    // Recomputes everything from the controller's current state (allocates; call on change).
    void refresh(const FlightController& flight);
};

// "N CHAIN · ×T" for a combo of 3 or more (T = min(N / 8, 4) + 1), else nothing.
std::string chainText(std::int64_t combo);
// The launch panel's key hint: the bound keys (and autofire), the pointer and the gamepad.
std::string keyHintLine(const FlightController& flight);

// What a control of the cockpit asks of the controller.
enum class CockpitAction : std::uint8_t {
    startCampaign,  // a campaign run from sector 1, no seed
    resume,
    pauseOrResume,  // by the snapshot's phase at the time it runs
    togglePhotoMode,
    openControls,
    openChallenges,
    startPractice,  // at the practice sector current when it runs
    startReplay,
    requestReset,
    resetCampaign,
    keepCampaign,   // close the reset dialog, nothing else changes
    openLog,
    toggleSound,
    toggleFullScreen,
    toggleReplaySpeed,
    stopReplay,
    workshop,
    closeLog,
};

class CockpitActions {
public:
    static constexpr std::size_t kCapacity = 8;
    // Queues one; a ninth in one frame is dropped (one pointer click asks for one).
    void push(CockpitAction action) {
        if (count_ < kCapacity) queue_[count_++] = action;
    }
    std::size_t size() const { return count_; }
    CockpitAction operator[](std::size_t i) const { return queue_[i]; }
    void clear() { count_ = 0; }

private:
    std::array<CockpitAction, kCapacity> queue_{};
    std::size_t count_ = 0;
};

struct CockpitFrame {
    const FlightController& flight;
    const CockpitTexts& texts;
    CockpitActions& actions;
    bool compact = false;
    bool fullScreen = false;
};

}  // namespace skerryvale
