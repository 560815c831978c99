#pragma once

// One frame of a run: the rule by which a frame's time step becomes simulation steps. The game's
// frame loop, the replay playback and the headless runner all advance a run through here, so a
// recorded run and its replay take exactly the same steps.
//
//   - A live frame advances at most 0.05 s (a long stall does not leap the run ahead); a recorded
//     frame as much as it recorded, at most 0.1 s (the replay's stored form allows no more).
//   - In flight the frame is cut into the fewest equal sub-steps of at most 1/120 s; a fire press
//     reaches the first sub-step only, and once the run leaves flight the rest are dropped.
//   - While dying only the death clock runs; when it runs out the run is lost and the workshop is
//     offered at once (with credits to spend, the frame ends in the workshop).
//   - Any other phase does not move.

#include "engine/Combat.h"
#include "engine/FlightRecords.h"

namespace skerryvale {

// The longest simulation step.
inline constexpr double kSubStep = 1.0 / 120;
// The most a live frame advances, and the most a recorded frame may.
inline constexpr double kMaxFrameDelta = 0.05;
inline constexpr double kMaxSampleDelta = 0.1;

// A live frame's step: dt capped at 0.05 s; below 0 or not a number, 0.
double liveFrameDelta(double dt);

// The number of equal sub-steps of at most 1/120 s over a frame of dt seconds (held to
// 0 ... 0.1): 1/60 s is 2, 0.04 s is 5, a hair over 1/60 s is 3, 0 is none.
int subStepCount(double dt);

// Advances the run by one frame of dt seconds (held to 0 ... 0.1; not a number is 0) with the
// frame's control. True when the death clock ran out in this frame: the run was lost (and may
// have gone on into the workshop).
bool advanceFrame(Combat& game, double dt, const Control& control);

}  // namespace skerryvale
