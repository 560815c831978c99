#pragma once

namespace skerryvale::audio {

class AudioDSP;

// The monotonic clock shared by the frame loop and the output: the render side stamps every
// buffer with it, so the game and the mixer agree on the music clock.
class HostClock {
public:
    virtual ~HostClock() = default;
    virtual double seconds() const = 0;
};

// Where the mixer's sound goes: the sound card, or an offline render. Main thread only; the
// output calls the connected mixer's `render` on its own thread (or, offline, when asked).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Sample rate of the output, or 0 when there is none to play to.
    virtual double rate() = 0;
    // Feeds buffers from this mixer from now on; false when that cannot be arranged.
    virtual bool connect(AudioDSP& mixer) = 0;
    // Stops feeding and forgets the mixer; the next `rate` looks for the output afresh.
    virtual void disconnect() = 0;
    // Starts or pauses the flow of buffers; `start` may fail.
    virtual bool start() = 0;
    virtual void pause() = 0;
    virtual bool running() const = 0;
};

}  // namespace skerryvale::audio
