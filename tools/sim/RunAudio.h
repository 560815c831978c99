#pragma once

// The run's sound without a device: the headless run is flown frame by frame and, as the game's
// frame loop does, each frame's sound cues go to the audio front end, the sequencer follows the
// run, and the sound is on while the run is in flight, in the workshop or dying. After each frame
// the mixer renders up to the frame's time, offline, through the same code as the sound card.

#include <vector>

#include "sim/HeadlessRun.h"

namespace skerryvale::sim {

struct RunAudio {
    int rate = 48000;
    std::vector<float> left;
    std::vector<float> right;
    double renderSeconds = 0;  // CPU time spent in the audio front end and the mixer
    double audioSeconds = 0;
};

// Flies `run` to its end; the result holds the whole run's sound.
RunAudio flyWithAudio(HeadlessRun& run, int rate = 48000);

}  // namespace skerryvale::sim
