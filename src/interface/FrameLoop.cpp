/*
 * Runs one display frame through the host: time step, simulation or replay, effects and sound,
 * scene, submission, then the host's closing work. The game is advanced first, so that the scene
 * and the audio show the state just reached. Effects and cues pass through lists in the game that
 * are emptied once delivered. A redraw-only frame leaves before any of this and just submits.
 */
#include "interface/FrameLoop.h"

#include <algorithm>

#include "engine/FrameAdvance.h"
#include "interface/FrameStep.h"
#include "interface/ReplayPlayback.h"

namespace skerryvale {

FrameLoop::FrameLoop(platform::MonotonicClock& clock, FrameTiming& timing)
    : clock_(clock), timing_(timing) {}

double FrameLoop::beat(Phase phase, const FlightSound& sound) {
    if (phase != Phase::flight) return 0;
    const bool audible = !sound.muted() && sound.running();
    const double tier = audible ? static_cast<double>(sound.tierValue()) : 0;
    const double intensity = audible ? sound.intensityValue() : 0;
    // The tier scales the pulse from 0.35 at tier 0 to 1 at tier 3.
    return intensity * sound.kick() * (0.65 * tier / 3 + 0.35);
}

std::optional<FrameReport> FrameLoop::submit(FrameHost& host, FlightScene& scene, double frameStart,
                                             double targetTime) {
    // When the scene submits nothing, no views are drawn and no timing is observed.
    if (!scene.submit()) return std::nullopt;
    host.drawViews(targetTime);
    const double now = clock_.now();
    return timing_.observe(now - frameStart, host.refreshRate(), host.game().phase);
}

std::optional<FrameReport> FrameLoop::draw(FrameHost& host, double targetTime) {
    FlightScene* scene = host.scene();
    if (scene == nullptr) return std::nullopt;
    // After a restart the earlier frame timings no longer apply.
    if (host.lastTime() == 0) timing_.reset();
    const double frameStart = clock_.now();
    double dt = frameDelta(host.lastTime(), targetTime);
    // Stored before the redraw-only return, so time spent under an overlay does not pile up into
    // one large step when play resumes.
    host.setLastTime(targetTime);
    if (host.renderOnly()) return submit(host, *scene, frameStart, targetTime);

    dt = liveFrameDelta(dt);
    Combat& game = host.game();
    // Kept from before the advance, so that finishFrame can tell whether the phase changed.
    const Phase startPhase = game.phase;
    bool enteredLost = false;
    if (host.replaying()) {
        const FlightReplay* replay = host.playback();
        const PlaybackFrame played =
            replay ? playReplayFrame(game, *replay, host.playbackCursor(), host.replaySpeed())
                   : PlaybackFrame{true, false};
        // A replay's lost run is not the player's: nothing of it is recorded.
        if (played.stop) host.stopReplay();
    } else if (game.phase == Phase::flight || game.phase == Phase::dying) {
        const Control control = host.controls(dt);
        host.recordFrame(dt, control);
        // The gamepad's menu button may have paused the run; advancing then does nothing.
        enteredLost = advanceFrame(game, dt, control);
    }

    // The game may be a new one now (a stopped replay); read it again.
    Combat& now = host.game();
    for (const Effect& effect : now.events) scene->event(effect);
    // Cleared after delivery, or the next frame would play the same effects again.
    now.events.clear();
    FlightSound& sound = host.sound();
    for (const SoundCue& cue : now.soundCues) {
        sound.event(cue.name, cue.position.x, cue.big);
        scene->cue(cue.name, cue.position);
    }
    now.soundCues.clear();

    const Phase phase = now.phase;
    if (phase == Phase::flight || phase == Phase::dying || phase == Phase::workshop) {
        sound.update(dt, now);
    }
    const bool sceneMoves =
        phase == Phase::hangar || phase == Phase::flight || phase == Phase::dying;
    // In the other phases the scene is still updated, but with no time passing, so it stands
    // still.
    const double sceneDt = sceneMoves ? dt : 0;
    scene->update(now, sceneDt, beat(phase, sound));
    host.updateEscalation(sceneDt);

    const std::optional<FrameReport> report = submit(host, *scene, frameStart, targetTime);
    // Runs even when nothing was submitted, so the cadences do not depend on drawing.
    host.finishFrame(dt, startPhase, enteredLost);
    return report;
}

}  // namespace skerryvale
