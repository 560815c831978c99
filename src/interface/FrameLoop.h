#pragma once

// One display frame of the game, in order: the frame's time step from the target times, the
// input (or the next samples of a replay) advanced through the simulation in equal sub-steps,
// the simulation's effects and sound cues handed to the scene and the audio, the scene and the
// heads-up effects following the run, the frame submitted with the views drawn over it, and the
// slower cadences (snapshot, saving, what a phase change brings) left to the controller.
//
// The frame loop keeps no game state of its own: it works through a FrameHost, which the
// controller is. An open overlay or a paused view only redraws: nothing moves and no cadence
// runs. Nothing here allocates in steady play.

#include <optional>

#include "engine/Combat.h"
#include "engine/FlightReplay.h"
#include "interface/FlightPorts.h"
#include "interface/FrameTiming.h"
#include "platform/system/FramePacer.h"

namespace skerryvale {

// What the frame loop needs of the controller that runs it.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    virtual Combat& game() = 0;
    // The scene; none until it is built, and then frames do nothing.
    virtual FlightScene* scene() = 0;
    virtual FlightSound& sound() = 0;
    // The previous frame's target time; 0 after a restart (a run, a replay, a resume).
    virtual double lastTime() const = 0;
    virtual void setLastTime(double seconds) = 0;
    // An overlay is open or the view is paused: the frame only redraws.
    virtual bool renderOnly() const = 0;
    // Whether a replay plays, the one being played (none when it lost its record) and where
    // it is.
    virtual bool replaying() const = 0;
    virtual const FlightReplay* playback() const = 0;
    virtual std::size_t& playbackCursor() = 0;
    virtual int replaySpeed() const = 0;
    virtual void stopReplay() = 0;
    // The frame's input, in flight and dying.
    virtual Control controls(double dt) = 0;
    // The live run's recording takes the frame (in flight, while it has room).
    virtual void recordFrame(double dt, const Control& control) = 0;
    virtual void updateEscalation(double dt) = 0;
    // Lays the views over the frame the scene has just submitted; `time` is the frame's target.
    virtual void drawViews(double time) = 0;
    // The cadences at the end of a frame that advanced dt from startPhase.
    virtual void finishFrame(double dt, Phase startPhase, bool enteredLost) = 0;
    // The display's refresh rate, frames a second.
    virtual int refreshRate() const = 0;
};

class FrameLoop {
public:
    // `clock` measures the frame's own work; both must outlive the loop.
    FrameLoop(platform::MonotonicClock& clock, FrameTiming& timing);

    // One frame aimed at `targetTime` (seconds). Returns the frame to present when the scene
    // drew one; hand it to FrameTiming::presented() with the time it reached the screen.
    std::optional<FrameReport> draw(FrameHost& host, double targetTime);

    // The music pulse the scene beats to: intensity × kick × (0.65 × tier ÷ 3 + 0.35) in flight,
    // with tier and intensity 0 while the sound is muted or not running; 0 in other phases.
    static double beat(Phase phase, const FlightSound& sound);

private:
    std::optional<FrameReport> submit(FrameHost& host, FlightScene& scene, double frameStart,
                                      double targetTime);

    platform::MonotonicClock& clock_;
    FrameTiming& timing_;
};

}  // namespace skerryvale
