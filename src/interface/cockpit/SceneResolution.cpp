#include "interface/cockpit/SceneResolution.h"

#include <algorithm>
#include <cmath>

namespace skerryvale {

void SceneResolution::presented(double work, double period) {
    if (!(std::isfinite(work) && work > 0 && std::isfinite(period) && period > 0)) return;
    work_[count_++] = work;
    sum_ += work;
    if (count_ == kWindow || (count_ >= kFewest && sum_ >= kLongest)) {
        decide(period);
        count_ = 0;
        sum_ = 0;
    }
}

void SceneResolution::decide(double period) {
    std::array<double, kWindow> sorted = work_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    const double median = *middle / period;
    const bool justUp = steppedUp_;
    steppedUp_ = false;
    ++held_;
    if (median > kSlow) {
        if (level_ + 1 < kScales.size()) {
            ++level_;
            held_ = 0;
            // The larger size did not hold: wait longer before the next try.
            if (justUp) patience_ = std::min(patience_ * 2, kLongestPatience);
        }
        return;
    }
    // Keeping up: after holding its size long enough, the scene tries the next larger one.
    if (level_ > 0 && held_ >= patience_ && median < kKeepingUp) {
        --level_;
        held_ = 0;
        steppedUp_ = true;
    }
}

}  // namespace skerryvale
