#pragma once

// How finely the scene is rendered: a share of the scene image's full size that follows what the
// machine manages. The scene's cost grows with its pixels, and on a slow GPU (a software
// rasteriser above all) a full-size frame can take several display periods: the flight then runs
// slowly (each frame advances the run by at most a capped step) and the music, scheduled frame by
// frame a short way ahead, falls silent between frames. Rendering fewer pixels, stretched over
// the stage, keeps the flight moving; the interface over it stays sharp.
//
// Each presented frame reports its work: the seconds from the start of its drawing to its
// presentation (the pacing sleep left out), against the display's period. After every window of
// 30 frames (or fewer, but at least 3, once they add up to a second of work, so that frames of a
// third of a second are not kept for ten seconds) the median decides: above 1.25 periods the scene
// steps down a size; keeping up (below 1.1 periods; a swap that waits for the display's refresh
// shows no more room than that) after holding its size for 4 windows, it tries the next larger one.
// A try that has to be taken back at once makes the next wait twice as long, up to 64 windows.
// Steps: 1, 0.75 and 0.5 of each side. Main thread only; nothing allocates.

#include <array>
#include <cstddef>

namespace skerryvale {

class SceneResolution {
public:
    static constexpr std::array<double, 3> kScales = {1.0, 0.75, 0.5};
    static constexpr std::size_t kWindow = 30;
    static constexpr std::size_t kFewest = 3;  // frames of a window closed by its time
    static constexpr double kLongest = 1.0;    // seconds of work that close a window
    static constexpr double kSlow = 1.25;      // periods: a median above steps down
    static constexpr double kKeepingUp = 1.1;  // periods: a median below may try a step up
    static constexpr int kFirstPatience = 4;   // windows held before a step up
    static constexpr int kLongestPatience = 64;

    // The share of each side of the scene image to render now.
    double scale() const { return kScales[level_]; }
    std::size_t level() const { return level_; }

    // One presented frame: `work` seconds from the start of its drawing to its presentation,
    // the display's `period` in seconds. Values that are not positive and finite are ignored.
    void presented(double work, double period);

private:
    void decide(double period);

    std::array<double, kWindow> work_{};
    std::size_t count_ = 0;
    double sum_ = 0;  // seconds of work in the window
    std::size_t level_ = 0;
    int held_ = 0;  // windows decided since the last step
    int patience_ = kFirstPatience;
    bool steppedUp_ = false;  // the last step was up and no window has been decided since
};

}  // namespace skerryvale
