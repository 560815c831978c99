#include "ArenaRun.h"

namespace skerryvale::tools {

namespace {
sim::RunOptions keeping(sim::RunOptions options) {
    options.keepOutboxes = true;
    return options;
}
}  // namespace

ArenaRun::ArenaRun(sim::RunOptions options, const Clock& clock, graphics::Arena& arena)
    : run_(keeping(options), clock), arena_(arena), hangar_(run_.startCampaign(), clock) {
    // The run's first frame has not been flown: nothing of it is on the field yet.
    Combat& game = run_.combat();
    game.events.clear();
    game.soundCues.clear();
}

void ArenaRun::showHangar() {
    arena_.reset();
    arena_.update(hangar_, 1.0 / 60, 0);
    launched_ = false;
}

bool ArenaRun::frame() {
    if (!run_.frame()) return false;
    Combat& game = run_.combat();
    const double dt = run_.lastDt();
    seconds_ += dt;
    // A launch, or a start again after a loss: the arena starts the run afresh.
    if (!launched_ || game.elapsed + 1e-9 < lastElapsed_) arena_.reset();
    launched_ = true;
    lastElapsed_ = game.elapsed;
    for (const Effect& e : game.events) arena_.event(e);
    for (const SoundCue& cue : game.soundCues) arena_.cue(cue.name, cue.position);
    game.events.clear();
    game.soundCues.clear();
    const bool moving =
        game.phase == Phase::hangar || game.phase == Phase::flight || game.phase == Phase::dying;
    arena_.update(game, moving ? dt : 0.0, 0);
    return true;
}

}  // namespace skerryvale::tools
