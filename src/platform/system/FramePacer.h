#pragma once
// Paces the frame loop: hands each frame the time it is meant to reach the screen and, when the
// swap does not wait for the display (software GL, some compositors), sleeps until that time so
// the cadence stays steady without spinning.

#include "platform/system/SystemClocks.h"

namespace skerryvale::platform {

class FramePacer {
public:
    static constexpr double kDefaultInterval = 1.0 / 60.0;

    explicit FramePacer(MonotonicClock& clock, double interval = kDefaultInterval);

    // The display's refresh interval (seconds a frame); non-positive or absurd values (slower
    // than 10 Hz or faster than 1000 Hz) give 1/60 s.
    void setInterval(double seconds);
    double interval() const { return interval_; }

    // The target presentation time of the frame about to be drawn. The first is one interval
    // from now; later ones follow the display's cadence.
    double beginFrame();

    // Called right after the swap. Early (the swap did not wait): sleeps until the target time.
    // Late (a frame took too long): the next target moves to the next slot of the cadence still
    // ahead, so a hitch never turns into a burst of catch-up frames.
    void framePresented();

    // Presents a drawn frame: `swap()` hands it to the display, and the time its return is read
    // at is when the frame was presented as far as the game can see (a swap that waits for the
    // display returns at the flip). Then framePresented() paces the loop. Returns that time: read
    // after the pacer's own sleep it would only repeat the pacer's cadence.
    template <class Swap>
    double present(Swap&& swap) {
        swap();
        const double shown = clock_.now();
        framePresented();
        return shown;
    }

private:
    MonotonicClock& clock_;
    double interval_;
    double target_ = 0;
    bool started_ = false;
};

}  // namespace skerryvale::platform
