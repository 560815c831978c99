/*
 * Turns the times at which frames reach the screen into one printed line of statistics per 120
 * intervals. observe stamps a frame with the current epoch, and presented compares that stamp
 * later, so a reset in between makes the report void. Accepted frames fill the interval and
 * work-time arrays side by side; a full window goes through writeLine and filling starts over.
 */
#include "interface/FrameTiming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skerryvale {

std::string_view phaseName(Phase phase) {
    switch (phase) {
        case Phase::hangar:
            return "hangar";
        case Phase::flight:
            return "flight";
        case Phase::paused:
            return "paused";
        case Phase::workshop:
            return "workshop";
        case Phase::dying:
            return "dying";
        case Phase::lost:
            return "lost";
    }
    return "hangar";
}

bool FrameTiming::enabledBy(const char* value) {
    return value != nullptr && std::strcmp(value, "1") == 0;
}

FrameTiming::FrameTiming(bool enabled, std::FILE* out) : enabled_(enabled), out_(out) {}

void FrameTiming::reset() {
    if (!enabled_) return;
    ++epoch_;
    prior_ = 0;
    count_ = 0;
}

FrameReport FrameTiming::observe(double cpu, int rate, Phase phase) const {
    return FrameReport{epoch_, cpu, rate, phase};
}

void FrameTiming::presented(const FrameReport& report, double presentedTime) {
    if (!enabled_ || report.epoch != epoch_) return;
    if (!(presentedTime > prior_)) return;  // also drops a time that is not a number
    const double old = prior_;
    prior_ = presentedTime;
    if (old <= 0) return;
    intervals_[count_] = (presentedTime - old) * 1000;
    cpuTimes_[count_] = report.cpu * 1000;
    ++count_;
    if (count_ == kWindow) {
        writeLine(report);
        // prior_ is kept, so the next window's first interval starts at this window's last frame.
        // After a reset the first line takes 121 frames, later ones 120.
        count_ = 0;
    }
}

void FrameTiming::writeLine(const FrameReport& report) {
    std::array<double, kWindow> intervals = intervals_;
    std::array<double, kWindow> cpu = cpuTimes_;
    // Each copy is sorted on its own. The 95th percentile is value 114 of 120, index 113.
    std::sort(intervals.begin(), intervals.end());
    std::sort(cpu.begin(), cpu.end());
    // A display that reports no rate is taken as 60 Hz rather than dividing by zero.
    const double rate = report.rate > 0 ? report.rate : 60;
    // One and a half periods in milliseconds: 25 at 60 Hz.
    const double longLimit = 1500 / rate;
    int longIntervals = 0;
    double sum = 0;
    for (const double ms : intervals) {
        if (ms > longLimit) ++longIntervals;
        sum += ms;
    }
    // 120 intervals times 1000 ms: a sum of 2000 ms gives 60.
    const double fps = 120000 / sum;
    if (out_ == nullptr) return;
    const std::string_view phase = phaseName(report.phase);
    std::fprintf(out_,
                 "Skerryvale phase=%.*s presentedFPS=%.1f p95MS=%.2f maxMS=%.2f "
                 "longIntervals=%d cpuP95MS=%.2f\n",
                 static_cast<int>(phase.size()), phase.data(), fps, intervals[113], intervals[119],
                 longIntervals, cpu[113]);
    std::fflush(out_);
}

}  // namespace skerryvale
