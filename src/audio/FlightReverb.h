#pragma once

#include <cstdint>
#include <vector>

namespace skerryvale::audio {

struct StereoFloat {
    float left = 0;
    float right = 0;
};

// The mixer's stereo convolution reverb: a 1.65 s impulse of decaying, decorrelated noise per
// channel, made once at the output rate. The first 512 taps are applied directly, sample by
// sample, so there is no latency; the rest by uniformly partitioned FFT convolution in blocks of
// 512 samples (1024-point real transforms), whose one-block delay lines up exactly with the taps
// already covered directly. Nothing is allocated after construction.
class FlightReverb {
public:
    static constexpr int block = 512;
    static constexpr int size = 1024;          // transform length
    static constexpr int bins = size / 2 + 1;  // spectrum of a real transform

    // Throws std::runtime_error when the transforms cannot be set up or the rate is unusable.
    explicit FlightReverb(double rate);
    ~FlightReverb();
    FlightReverb(const FlightReverb&) = delete;
    FlightReverb& operator=(const FlightReverb&) = delete;

    // One input sample in, one sample of wet output out.
    StereoFloat process(StereoFloat x);
    // `count` samples in and out, the same as `count` calls of process.
    void processBlock(const StereoFloat* in, StereoFloat* out, int count);

    // Silence: forgets every input (the impulse stays).
    void clear();

    std::int64_t impulseLength() const { return length_; }
    int partitions() const { return count_; }
    // Tap i of a channel (0 left, 1 right) after scaling; 0 beyond the impulse.
    float tap(int channel, std::int64_t i) const;

private:
    void transform();
    // The spectrum of `timeBlock_`, split into real and imaginary parts.
    void forward(float* re, float* im);
    // One spectrum (real or imaginary parts) of a channel's slot in a spectra buffer.
    float* spectrumAt(std::vector<float>& v, int channel, int slot) {
        return v.data() + (static_cast<std::size_t>(channel) * count_ + slot) * bins;
    }

    std::int64_t length_;
    int count_;
    void* forward_ = nullptr;  // transform set-ups, released in the destructor
    void* inverse_ = nullptr;
    std::vector<float> taps_;                   // both channels, scaled: left 0 ... L-1, then right
    std::vector<float> timeBlock_;              // 1024 samples in and out of a transform
    std::vector<float> spectrum_;               // interleaved re/im pairs, `bins` of them
    std::vector<float> historyRe_, historyIm_;  // input block spectra, 2 x P slots
    std::vector<float> impulseRe_, impulseIm_;  // impulse partition spectra, 2 x P
    std::vector<float> resultRe_, resultIm_;
    std::vector<float> firstTaps_;  // taps 0 ... 511 reversed, left then right
    std::vector<float> history_;    // last inputs stored twice: left 0 ... 1023, right 1024 ...
    int frames_ = 0;
    int slot_ = 0;
    // Silence costs next to nothing: a block of zeros has a spectrum of zeros, which adds
    // nothing to a sum, so such slots are marked instead of transformed and multiplied; a
    // channel with no loud slot left skips its transforms, and 512 zeros in a row its taps.
    std::vector<unsigned char> quietSlot_;  // 1: the slot's block was all zeros (2 x P)
    int loudSlots_[2] = {0, 0};
    std::int64_t quietRun_[2] = {block, block};  // zeros in a row up to the latest input
    std::vector<StereoFloat> input_;
    std::vector<StereoFloat> output_;
    std::vector<StereoFloat> overlap_;
};

}  // namespace skerryvale::audio
