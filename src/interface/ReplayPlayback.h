#pragma once

// One display frame of a replay: the next one or two recorded frames (the playback speed) played
// on the run exactly as the live frames were, with what happened between them (upgrades, fire
// released) applied first. Every sample is brought into range before it is trusted.
//
// A replay ends when its samples run out (on the frame after the last), when the run no longer
// matches the recording, or when the run is in a phase the recording cannot go on from: any but
// flight or dying, unless something recorded between frames comes next (a workshop visit).

#include <cstddef>

#include "engine/Combat.h"
#include "engine/FlightReplay.h"

namespace skerryvale {

struct PlaybackFrame {
    bool stop = false;         // the replay is over: stop it
    bool enteredLost = false;  // the run was lost in this frame (also when it went on at once)
};

// Plays up to `speed` samples (1 or 2) from `index`, which moves past each one played.
PlaybackFrame playReplayFrame(Combat& game, const FlightReplay& replay, std::size_t& index,
                              int speed);

}  // namespace skerryvale
