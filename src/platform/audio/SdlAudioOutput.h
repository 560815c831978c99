#pragma once

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "audio/AudioOutput.h"

namespace skerryvale::platform {

// The host clock of the game: the system's monotonic clock, the one the frame loop paces on.
class MonotonicHostClock final : public audio::HostClock {
public:
    double seconds() const override;
};

// The default output device through SDL2: 32-bit float stereo at the device's own rate (48 kHz
// asked), buffers of 256 to 512 frames. The device is opened paused when its rate is first asked
// and closed on `disconnect`, so the next rate looks for the default output afresh. Without any
// device (no audio subsystem, no server, a failed open) the rate is 0 and the game stays silent;
// the first time that happens one line says so on `warnings`. What the sound libraries would print
// while SDL probes for a device (ALSA's messages about missing cards) is kept off the terminal.
class SdlAudioOutput final : public audio::AudioOutput {
public:
    static constexpr int maxBufferFrames = 512;

    explicit SdlAudioOutput(const audio::HostClock& clock, std::FILE* warnings = stderr);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    double rate() override;
    bool connect(audio::AudioDSP& mixer) override;
    void disconnect() override;
    bool start() override;
    void pause() override;
    bool running() const override { return playing_; }

    // True for an event that changes the output the game should play to: the removal of the
    // open device, or an output appearing while none is open. The caller then asks the audio
    // front end to rebuild.
    bool changesOutput(const SDL_Event& event) const;

    // Frames per buffer the device obtained (0 while closed).
    int bufferFrames() const { return frames_; }

private:
    // Opens the default output paused; its rate, or 0 when there is none.
    double open();
    static void feed(void* self, Uint8* stream, int length);
    void fill(float* out, int frames);

    const audio::HostClock& clock_;
    std::FILE* warnings_;
    bool warned_ = false;
    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    double rate_ = 0;
    int frames_ = 0;
    bool playing_ = false;
    audio::AudioDSP* mixer_ = nullptr;  // read by the callback under the device lock
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace skerryvale::platform
