#pragma once

// A headless run flown through the arena frame by frame, the way the game's frame loop drives
// the scene: the run's effects and sound cues of each frame go to the arena, then the arena
// mirrors the simulation with the frame time (0 outside the hangar, flight and dying phases). A
// run that starts again after a loss resets the arena first, as a run start does in the game.

#include "engine/Clock.h"
#include "graphics/Arena.h"
#include "sim/HeadlessRun.h"

namespace skerryvale::tools {

class ArenaRun {
public:
    // `options.keepOutboxes` is set whatever it says: the arena needs the effects.
    ArenaRun(sim::RunOptions options, const Clock& clock, graphics::Arena& arena);

    // Shows the hangar before the run: the run's campaign waiting for launch, one 60 Hz frame.
    void showHangar();
    // One frame; false once the run is over (nothing was flown).
    bool frame();

    const Combat& game() const { return run_.combat(); }
    const sim::HeadlessRun& run() const { return run_; }
    double seconds() const { return seconds_; }

private:
    sim::HeadlessRun run_;
    graphics::Arena& arena_;
    Combat hangar_;
    double seconds_ = 0;
    double lastElapsed_ = 0;
    bool launched_ = false;
};

}  // namespace skerryvale::tools
