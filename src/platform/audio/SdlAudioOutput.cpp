#include "platform/audio/SdlAudioOutput.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/AudioDSP.h"
#include "platform/system/SystemClocks.h"

namespace skerryvale::platform {

double MonotonicHostClock::seconds() const {
    return monotonicSeconds();
}

namespace {

// ALSA reports every failed lookup of its configuration on standard error; without a sound card
// SDL's probe alone prints eight such lines, and each retry prints them again. SDL loads the
// library by name, so the handler set here on the same library silences them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static const bool quiet = [] {
        // Kept loaded for the life of the process: SDL uses it, and the handler stays set in it.
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        auto set =
            reinterpret_cast<SetAlsaErrorHandler>(::dlsym(library, "snd_lib_error_set_handler"));
        return set != nullptr && set(&ignoreAlsaError) == 0;
    }();
    (void)quiet;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(const audio::HostClock& clock, std::FILE* warnings)
    : clock_(clock), warnings_(warnings) {
    quietAlsa();
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    left_.resize(maxBufferFrames);
    right_.resize(maxBufferFrames);
}

SdlAudioOutput::~SdlAudioOutput() {
    disconnect();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double SdlAudioOutput::rate() {
    if (device_ != 0) return rate_;
    const double found = open();
    if (found == 0 && !warned_ && warnings_ != nullptr) {
        std::fprintf(warnings_, "Skerryvale: no sound output (%s); playing without sound\n",
                     subsystem_ ? SDL_GetError() : "no audio subsystem");
        std::fflush(warnings_);
        warned_ = true;
    }
    return found;
}

double SdlAudioOutput::open() {
    if (!subsystem_) return 0;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioOutput::feed;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Float stereo in 512-frame buffers is insisted on (SDL converts and rebuffers when the
    // device differs); the rate is the device's own.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return 0;
    if (have.freq <= 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        return 0;
    }
    rate_ = have.freq;
    frames_ = have.samples;
    return rate_;
}

bool SdlAudioOutput::connect(audio::AudioDSP& mixer) {
    if (device_ == 0 && !(rate() > 0)) return false;
    SDL_LockAudioDevice(device_);
    mixer_ = &mixer;
    SDL_UnlockAudioDevice(device_);
    return true;
}

void SdlAudioOutput::disconnect() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    device_ = 0;
    mixer_ = nullptr;
    playing_ = false;
    rate_ = 0;
    frames_ = 0;
}

bool SdlAudioOutput::start() {
    if (device_ == 0 || !mixer_) return false;
    SDL_PauseAudioDevice(device_, 0);
    playing_ = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
    return playing_;
}

void SdlAudioOutput::pause() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
    playing_ = false;
}

bool SdlAudioOutput::changesOutput(const SDL_Event& event) const {
    if (event.type == SDL_AUDIODEVICEREMOVED)
        return !event.adevice.iscapture && device_ != 0 && event.adevice.which == device_;
    if (event.type == SDL_AUDIODEVICEADDED) return !event.adevice.iscapture && device_ == 0;
    return false;
}

void SdlAudioOutput::feed(void* self, Uint8* stream, int length) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    const int frames = std::max(length, 0) / static_cast<int>(2 * sizeof(float));
    output->fill(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioOutput::fill(float* out, int frames) {
    const double now = clock_.seconds();
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, maxBufferFrames);
        if (mixer_) {
            mixer_->render(left_.data(), right_.data(), n, now + done / rate_);
        } else {
            std::fill_n(left_.data(), n, 0.0f);
            std::fill_n(right_.data(), n, 0.0f);
        }
        for (int i = 0; i < n; ++i) {
            out[2 * (done + i)] = left_[static_cast<std::size_t>(i)];
            out[2 * (done + i) + 1] = right_[static_cast<std::size_t>(i)];
        }
        done += n;
    }
}

}  // namespace skerryvale::platform
