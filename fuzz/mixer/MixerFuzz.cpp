// Mixer: any stream of commands, however wild their numbers (NaN, infinities, huge or negative
// times and levels), and any buffer sizes and time stamps, renders finite samples, keeps within
// its voice limit and never crashes. The bytes are read as a little program: one byte picks an
// operation, the ones after it are its values.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "audio/AudioDSP.h"

namespace {

using namespace skerryvale::audio;

// Consumes the input front to back. Past the end byte() returns 0 instead of reading on, so an
// operation cut short by the end of the input still gets all its values.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A double that is often ordinary and sometimes anything at all.
    double number() {
        // The low three bits choose the kind of number, leaving five of eight choices ordinary.
        // With the input used up this byte is 0, so number() then returns NaN.
        std::uint8_t how = byte();
        switch (how % 8) {
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                // Bit 3, unused by the choice of case, picks the sign.
                return (how & 8) ? INFINITY : -INFINITY;
            case 2: {
                double d;
                std::uint64_t bits = 0;
                // Eight bytes, the first one highest, become the raw bit pattern, so every double
                // can occur, including subnormals and other NaNs.
                for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
                std::memcpy(&d, &bits, sizeof d);
                return d;
            }
            default:
                // The byte maps to -4 through 11.9375 and the upper five bits of how scale it by 0
                // to 31. With how = 19 and a byte of 80, this is 16 / 16.0 * 2 = 2.
                return (static_cast<int>(byte()) - 64) / 16.0 * (how >> 3);
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every field is read in its own statement, which fixes the order in which bytes are used. The
// first byte packs the choices: 45 gives waveform 1, noise on, filter 1 and music on, with doubles
// and send off.
SynthNote noteFrom(Reader& in) {
    SynthNote n;
    std::uint8_t shape = in.byte();
    n.wave = static_cast<Waveform>(shape % 4);
    n.noise = shape & 4;
    n.filter = static_cast<ToneFilter>((shape >> 3) % 4);
    n.music = shape & 32;
    n.doubles = shape & 64;
    n.send = shape & 128;
    std::uint8_t routing = in.byte();
    n.drive = routing & 1;
    n.pump = routing & 2;
    // The upper six bits give tracks from -8 to 55, so negative ones are tried too.
    n.track = static_cast<int>(routing >> 2) - 8;
    // The factors here and below only move ordinary values to other magnitudes; NaN and infinities
    // pass through unchanged.
    n.frequency = 100 * in.number();
    n.endFrequency = 100 * in.number();
    n.sweep = in.number();
    n.duration = in.number() / 8;
    n.volume = in.number();
    n.attack = in.number() / 8;
    n.hold = in.number() / 8;
    n.holdLevel = in.number();
    n.cutoff = 1000 * in.number();
    n.endCutoff = 1000 * in.number();
    n.q = in.number();
    n.pan = in.number();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    static constexpr std::array<double, 4> rates = {8000, 11025, 16000, 22050};
    AudioDSP dsp(rates[in.byte() % 4]);
    // Large enough for the longest render below, 255 * 4 + 3 = 1023 frames.
    std::vector<float> left(1100), right(1100);
    double now = 0;
    // The cap bounds the time one input can take, since a single operation may submit 300 notes.
    for (int op = 0; op < 400 && !in.done(); ++op) {
        switch (in.byte() % 10) {
            case 0:
                // Braces evaluate their values left to right, so the note's bytes are always read
                // before its time.
                dsp.submit(NoteCommand{noteFrom(in), in.number()});
                break;
            case 1:
                dsp.submit(OriginCommand{in.number()});
                break;
            case 2:
                dsp.submit(MasterCommand{in.number()});
                break;
            case 3: {
                int track = static_cast<int>(in.byte()) - 3;
                dsp.submit(FadeCommand{track, in.number(), in.number()});
                break;
            }
            case 4:
                dsp.submit(DuckCommand{in.number(), in.number(), in.number()});
                break;
            case 5:
                dsp.submit(PumpCommand{static_cast<int>(in.byte()) - 2, in.number()});
                break;
            case 6:
                dsp.submit(MuffleCommand{1000 * in.number(), in.number()});
                break;
            case 7: {
                std::uint8_t end = in.byte();
                std::optional<double> start;
                // An odd byte leaves the start empty, so both forms of the command are tried.
                if (!(end & 1)) start = in.number();
                dsp.submit(TapeStopCommand{start});
                break;
            }
            case 8: {
                // Many notes at once, past the inbox and voice limits.
                SynthNote n = noteFrom(in);
                for (int i = 0; i < 300; ++i) dsp.submit(NoteCommand{n, now});
                break;
            }
            default: {
                int frames = static_cast<int>(in.byte()) * 4 + (in.byte() % 4);
                // One byte value in 16 replaces the running clock with an arbitrary time stamp.
                double stamp = in.byte() % 16 == 0 ? in.number() : now;
                dsp.render(left.data(), right.data(), frames, stamp);
                for (int i = 0; i < frames; ++i) {
                    if (!std::isfinite(left[i]) || !std::isfinite(right[i])) __builtin_trap();
                }
                if (dsp.voiceCount() > AudioDSP::maxVoices) __builtin_trap();
                // Advances by the length rendered, whatever stamp was passed, so later ordinary
                // stamps stay continuous: 800 frames at a rate of 8000 add 0.1 s.
                now += frames / dsp.rate();
                break;
            }
        }
    }
    return 0;
}
