#pragma once

// A timer the main loop asks once per pass: started, it is due every `interval` seconds of the
// monotonic clock. Ticks missed while the loop was busy are not made up; the next one is due an
// interval after the late one ran.

namespace skerryvale {

class RepeatingTimer {
public:
    explicit RepeatingTimer(double interval) : interval_(interval > 0 ? interval : 1) {}

    // Starts the timer (its first tick is due one interval from now); a running timer is left
    // as it is.
    void start(double now) {
        if (running_) return;
        running_ = true;
        next_ = now + interval_;
    }
    void stop() { running_ = false; }
    bool running() const { return running_; }

    // Whether a tick is due at `now`; each true answer uses up the tick.
    bool due(double now) {
        if (!running_ || !(now >= next_)) return false;
        next_ = now - next_ >= interval_ ? now + interval_ : next_ + interval_;
        return true;
    }

private:
    double interval_;
    double next_ = 0;
    bool running_ = false;
};

}  // namespace skerryvale
