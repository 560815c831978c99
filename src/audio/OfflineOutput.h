#pragma once

#include <cstdint>
#include <vector>

#include "audio/AudioOutput.h"

namespace skerryvale::audio {

// An output with no device: the mixer renders when asked, into memory, and the host clock is
// the time of the samples rendered so far. Offline renders (the listen check, the headless
// tool) go through the very code the sound card's callback runs.
class OfflineOutput final : public AudioOutput, public HostClock {
public:
    static constexpr int bufferFrames = 512;

    explicit OfflineOutput(double rate = 48000) : rate_(rate) {}

    double rate() override { return rate_; }
    bool connect(AudioDSP& mixer) override;
    void disconnect() override;
    bool start() override;
    void pause() override { running_ = false; }
    bool running() const override { return running_; }

    // Host seconds: the rendered samples' time (silent stretches while paused included).
    double seconds() const override;

    // Renders up to the host time `until` in buffers of `bufferFrames`; while paused or
    // without a mixer the stretch is silence.
    void renderUntil(double until);

    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

private:
    double rate_;
    AudioDSP* mixer_ = nullptr;
    bool running_ = false;
    std::int64_t frames_ = 0;
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace skerryvale::audio
