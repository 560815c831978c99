#pragma once

// Animated values for the views: transitions between targets along timing curves, pulses that
// reverse for ever, repeating keyframes and one-shot runs. Time is the display's clock in seconds,
// handed in once per frame (it keeps running while the game is paused). With reduce motion on,
// every value is at its end state at once.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/ViewTree.h"

namespace skerryvale::ui {

// A cubic Bézier timing curve from (0, 0) to (1, 1) with inner control points (x1, y1) and
// (x2, y2), evaluated as a CSS cubic-bezier timing function.
struct Curve {
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    static constexpr Curve linear() { return {0, 0, 1, 1}; }
    static constexpr Curve easeIn() { return {0.42f, 0, 1, 1}; }
    static constexpr Curve easeOut() { return {0, 0, 0.58f, 1}; }
    static constexpr Curve easeInOut() { return {0.42f, 0, 0.58f, 1}; }

    // Progress at time fraction t (clamped to 0…1).
    double at(double t) const;
    friend bool operator==(const Curve&, const Curve&) = default;
};

struct Keyframe {
    double time;   // seconds from the start of the cycle
    double value;  // two keyframes at one time make a jump
};

class Animator {
public:
    explicit Animator(std::size_t capacity = 512);

    // Starts a frame at display time `now` (seconds).
    void beginFrame(double now, bool reduceMotion);
    // Forgets every animation that was not asked for since beginFrame (its view left the screen).
    void endFrame();
    // True when some value asked for this frame is still moving: another frame is needed.
    bool active() const { return active_; }
    bool reduceMotion() const { return reduced_; }
    double now() const { return now_; }

    // A value that follows `target`: when the target changes, it moves from where it is to the
    // new target along `curve` in `duration` seconds. A new key starts at its target.
    // `evenReduced`: the move plays with reduce motion on too (a fade the player must still see
    // come and go); otherwise reduce motion puts the value at its target at once.
    double value(ViewId key, double target, Curve curve, double duration, bool evenReduced = false);

    // Cycles between `from` and `to` without end, starting at `from`, each change of direction
    // taking `half` seconds along `curve`; starts over when `restart` changes. With reduce motion
    // it rests at `to`.
    double pulse(ViewId key, double from, double to, double half, Curve curve,
                 std::uint64_t restart = 0);

    // Repeats piecewise-linear keyframes; the cycle is the last keyframe's time. With reduce
    // motion it rests at the first keyframe's value.
    double keyframes(ViewId key, std::span<const Keyframe> frames, std::uint64_t restart = 0);

    // A one-shot run: the fraction 0…1 of `duration` elapsed since `trigger` last changed (or
    // since the key appeared, when `onAppear`). 1 when no run is going; 1 at once with reduce
    // motion.
    double run(ViewId key, std::uint64_t trigger, double duration, bool onAppear = false);

private:
    enum class Kind : std::uint8_t { value, pulse, keyframes, run };
    struct Entry {
        ViewId key = 0;
        Kind kind = Kind::value;
        bool touched = false;
        double from = 0, to = 0, start = 0, duration = 0;
        Curve curve;
        std::uint64_t token = 0;
    };
    Entry& find(ViewId key, Kind kind, bool& fresh);

    std::vector<Entry> table_, spare_;
    std::vector<std::uint32_t> occupied_;  // slots holding live entries
    Entry overflow_;
    std::size_t used_ = 0, tombstones_ = 0;
    double now_ = 0;
    bool reduced_ = false;
    bool active_ = false;
};

}  // namespace skerryvale::ui
