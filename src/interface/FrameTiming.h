#pragma once

// Frame statistics for tuning: with SKERRYVALE_FRAME_TIMING=1 in the environment, one line on
// standard error for every 120 presented frames, giving the presented frame rate, the 95th
// percentile and the longest presented-to-presented interval, how many intervals ran longer than
// one and a half display periods, and the 95th percentile of the main thread's work per frame.
//
// A frame is observed when it is handed to the display and counted when it is presented; the two
// meet through a FrameReport. A restart (reset) opens a new window and makes every report taken
// before it count for nothing, so a frame drawn before a run started never lands in the new run's
// figures. Everything runs on the main thread; the window's storage is kept between reports.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/Hull.h"

namespace skerryvale {

// The phase's own name: "hangar", "flight", "paused", "workshop", "dying" or "lost".
std::string_view phaseName(Phase phase);

// What a frame handed to the display carries until it is presented.
struct FrameReport {
    std::uint64_t epoch = 0;
    double cpu = 0;  // seconds of main-thread work for the frame
    int rate = 0;    // the display's refresh rate, frames a second
    Phase phase = Phase::hangar;
};

class FrameTiming {
public:
    static constexpr std::string_view kVariable = "SKERRYVALE_FRAME_TIMING";
    static constexpr std::size_t kWindow = 120;

    // Whether the environment variable's value (null when unset) turns the statistics on:
    // exactly "1" does.
    static bool enabledBy(const char* value);

    // `out` receives the lines; it must outlive the object.
    explicit FrameTiming(bool enabled, std::FILE* out = stderr);

    bool enabled() const { return enabled_; }
    std::uint64_t epoch() const { return epoch_; }
    std::size_t pending() const { return count_; }

    // Starts a new window; reports observed before it are ignored. Nothing when disabled.
    void reset();
    // The report of a frame about to be presented.
    FrameReport observe(double cpu, int rate, Phase phase) const;
    // The frame of `report` reached the screen at `presentedTime` (seconds). The first frame of
    // a window only sets the start; a time not after the last counted one is ignored.
    void presented(const FrameReport& report, double presentedTime);

private:
    void writeLine(const FrameReport& report);

    bool enabled_;
    std::FILE* out_;
    double prior_ = 0;
    std::uint64_t epoch_ = 0;
    std::size_t count_ = 0;
    std::array<double, kWindow> intervals_{};  // milliseconds
    std::array<double, kWindow> cpuTimes_{};   // milliseconds
};

}  // namespace skerryvale
