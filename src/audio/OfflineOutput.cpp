/*
 * Advances a frame count buffer by buffer, appending zeros to both sample lists and handing them
 * to the mixer while it runs.
 */
#include "audio/OfflineOutput.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioDSP.h"

namespace skerryvale::audio {

bool OfflineOutput::connect(AudioDSP& mixer) {
    mixer_ = &mixer;
    return true;
}

void OfflineOutput::disconnect() {
    mixer_ = nullptr;
    running_ = false;
}

bool OfflineOutput::start() {
    running_ = mixer_ != nullptr;
    return running_;
}

double OfflineOutput::seconds() const {
    return static_cast<double>(frames_) / rate_;
}

void OfflineOutput::renderUntil(double until) {
    // An infinite time would never be reached, so the loop below must not see one.
    if (!std::isfinite(until)) return;
    const double target = std::floor(until * rate_);
    while (static_cast<double>(frames_) < target) {
        const int n =
            static_cast<int>(std::min<double>(bufferFrames, target - static_cast<double>(frames_)));
        const std::size_t at = left_.size();
        left_.resize(at + static_cast<std::size_t>(n), 0.0f);
        right_.resize(at + static_cast<std::size_t>(n), 0.0f);
        // Both resizes come first because they may move the storage; seconds() still gives the
        // buffer's start, as frames_ grows afterwards.
        if (running_ && mixer_) mixer_->render(&left_[at], &right_[at], n, seconds());
        frames_ += n;
    }
}

}  // namespace skerryvale::audio
