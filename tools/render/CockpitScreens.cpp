#include "CockpitScreens.h"

namespace skerryvale::tools {

void setUpHangar(HeadlessFlight& h) {
    h.frames(2);
}

void setUpBusyFlight(HeadlessFlight& h) {
    // Practice at the first dreadnought, firing without pause: 10.6 s in, a chain of 7 runs,
    // the boss bar is down a little and a heavy hit is announced.
    FlightController& flight = h.flight();
    flight.toggleAutofire();
    flight.startPractice(3);
    h.fly(10.6);
    h.frames(3);
}

void setUpBossAlert(HeadlessFlight& h) {
    // The dreadnought's first seconds: the WARNING label over the announcement, its red band
    // and the pulsing vignette with its border.
    h.flight().startPractice(3);
    h.fly(1.5);
    h.frames(3);
}

void setUpPausedWithFocus(HeadlessFlight& h, int focus) {
    FlightController& flight = h.flight();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    h.fly(4);
    flight.pause();
    flight.setPadFocusIndex(focus);
    h.frames(2);
}

void setUpLost(HeadlessFlight& h) {
    h.flight().startRun(RunMode::campaign, 1, std::nullopt);
    h.fly(240, Phase::lost);
    h.frames(2);
}

void setUpReplay(HeadlessFlight& h) {
    FlightController& flight = h.flight();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    h.fly(240, Phase::lost);
    flight.startReplay();
    flight.setReplaySpeed(2);
    h.fly(3);
    h.frames(2);
}

void setUpResetDialog(HeadlessFlight& h) {
    h.flight().requestReset();
    h.frames(2);
}

void setUpError(HeadlessFlight& h) {
    h.restart("Cannot decode fittings.json");
    h.frames(2);
}

}  // namespace skerryvale::tools
