#pragma once

// The time step of one display frame, from the target times of the frames. (What a step does to
// the run is the engine's frame advance, engine/FrameAdvance.h.)

namespace skerryvale {

// The step of the first frame after a restart.
inline constexpr double kFirstFrameDelta = 1.0 / 60;

// Seconds from the previous frame's target time to this one's; a previous time of 0 means there
// is none (a restart) and gives one 60 Hz frame. Running backwards or not a number gives 0.
// Not capped: the frame's outcome (rendering only, or a step) decides first.
double frameDelta(double lastTime, double targetTime);

}  // namespace skerryvale
