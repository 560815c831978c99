#pragma once

// The time step of one display frame, and the control a replayed frame may be trusted with.

#include "engine/FlightReplay.h"
#include "engine/Playfield.h"

namespace skerryvale {

// The step of the first frame after a restart, and the most a live frame may step.
inline constexpr double kFirstFrameDelta = 1.0 / 60;
inline constexpr double kMaxFrameDelta = 0.05;

// Seconds from the previous frame's target time to this one's; a previous time of 0 means there
// is none (a restart) and gives one 60 Hz frame. Running backwards or not a number gives 0.
// Not capped: the frame's outcome (rendering only, or a step) decides first.
double frameDelta(double lastTime, double targetTime);

// A replayed frame's control, brought into range whatever the sample holds: each axis into
// -1 ... 1 (not a number gives 0), the target into the playfield (only when both coordinates are
// present and numbers).
Control playbackControl(const ReplaySample& sample);

}  // namespace skerryvale
