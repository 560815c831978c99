/*
 * Flies a headless run and renders its sound alongside, timing only the audio work. In each pass
 * the simulation steps first, then its cues and state feed the sound front end, and the output
 * renders up to the simulated time.
 */
#include "sim/RunAudio.h"

#include <ctime>

#include "audio/FlightAudio.h"
#include "audio/OfflineOutput.h"

namespace skerryvale::sim {

namespace {

// CPU time of the process, not wall time, so waiting for the processor does not count.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool soundPhase(Phase phase) {
    return phase == Phase::flight || phase == Phase::workshop || phase == Phase::dying;
}

}  // namespace

// The run needs keepOutboxes set, or its cues are dropped before this loop sees them.
RunAudio flyWithAudio(HeadlessRun& run, int rate) {
    audio::OfflineOutput output(rate);
    audio::FlightAudio sound(output, output);
    double simulated = 0;
    double spent = 0;
    while (run.frame()) {
        simulated += run.lastDt();
        Combat& game = run.combat();
        const double started = processSeconds();
        if (soundPhase(game.phase))
            sound.activate();
        else
            sound.suspend();
        for (const SoundCue& cue : game.soundCues) sound.event(cue.name, cue.position.x, cue.big);
        game.soundCues.clear();
        game.events.clear();
        if (soundPhase(game.phase)) sound.update(run.lastDt(), game);
        output.renderUntil(simulated);
        spent += processSeconds() - started;
    }
    RunAudio result;
    result.rate = rate;
    result.left = output.left();
    result.right = output.right();
    result.renderSeconds = spent;
    // One channel gives the length: 96000 samples at 48000 Hz are 2 seconds.
    result.audioSeconds = static_cast<double>(result.left.size()) / rate;
    return result;
}

}  // namespace skerryvale::sim
