#pragma once

// What a key or a gamepad button asks of the controller. The routing rules decide the command
// from plain state, so they can be checked as tables; the controller carries it out.

#include <cstdint>

#include "engine/KeyBindings.h"

namespace skerryvale {

enum class Command : std::uint8_t {
    none,          // handled (consumed) but nothing to do, or not handled: see `handled`
    rebind,        // make `code` the primary key of the action being rebound
    endRebinding,  // Escape while rebinding: keep the old key
    togglePhotoMode,
    closeLog,
    closeChallenges,
    closeControls,
    cancelReset,  // close the reset dialog without resetting
    toggleReplaySpeed,
    stopReplay,
    releaseKey,  // forget `code` as held
    holdKey,     // `code` is held in flight; `fire` when it is bound to fire
    toggleSound,
    workshop,       // open or leave the workshop
    installChoice,  // install the workshop offer `index`
    resume,
    pause,
    startCampaign,  // a campaign run from sector 1
    openChallenges,
    startPractice,
    openControls,
    startReplay,
    requestReset,
    resetCampaign,
    startDaily,
    startWeekly,
    startBossRush,
    toggleAutofire,
    copyPhoto,
    beginRebinding,  // wait for the key of the action at `index` (GameAction order)
};

struct InputCommand {
    Command command = Command::none;
    bool handled = false;  // the event is consumed; false lets it pass on
    KeyCode code = 0;
    int index = 0;
    bool fire = false;

    friend bool operator==(const InputCommand&, const InputCommand&) = default;
};

}  // namespace skerryvale
