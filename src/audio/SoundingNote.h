#pragma once

#include <cstdint>

#include "audio/Biquad.h"
#include "audio/SynthNote.h"

namespace skerryvale::audio {

struct Stereo {
    double left = 0;
    double right = 0;
};

// The tables an oscillator reads: the mixer's noise and its sine (4097 entries, the last equal to
// the first so interpolation at the top needs no wrap).
struct VoiceTables {
    const double* noise = nullptr;
    std::int64_t noiseCount = 0;
    const double* sine = nullptr;
};

// One playing voice of the mixer. Everything that needs a power or a logarithm is worked out
// when it starts; a sample costs an oscillator step, a filter step and two multiplications.
class SoundingNote {
public:
    // Starts `offset` samples from now (a negative offset starts at once).
    SoundingNote(const SynthNote& note, double rate, std::int64_t offset);

    // One stereo sample; advances the voice by one sample. `rateFactor` scales the pitch.
    Stereo render(const VoiceTables& tables, double rateFactor);

    // `count` samples into `left` and `right` (overwritten), as `count` calls of render.
    void renderBlock(const VoiceTables& tables, double rateFactor, double* left, double* right,
                     int count);

    bool finished() const { return sample_ >= total_; }
    const SynthNote& note() const { return note_; }
    std::int64_t sample() const { return sample_; }
    std::int64_t total() const { return total_; }
    std::int64_t attack() const { return attack_; }
    std::int64_t hold() const { return hold_; }
    std::int64_t sweep() const { return sweep_; }
    double gain() const { return gain_; }
    double delta() const { return delta_; }
    double cutoff() const { return cutoff_; }
    Stereo pan() const { return pan_; }
    const Biquad& filter() const { return filter_; }

    // The filter of the note for a corner (clamped to 10 Hz ... 0.495 x rate).
    static Biquad design(ToneFilter kind, double hz, double q, double rate);

private:
    enum class Source { noise, sine, triangle, sawtooth, square, doubleSine, doubleTriangle,
                        doubleSawtooth, doubleSquare };

    template <Source kind, bool filtered>
    void run(const VoiceTables& tables, double rateFactor, double* left, double* right, int count);
    Source sourceKind() const;

    SynthNote note_;
    double rate_;
    std::int64_t total_;
    std::int64_t attack_;
    std::int64_t hold_;
    std::int64_t sweep_;
    double attackFactor_;
    double decayFactor_;
    double deltaFactor_;
    double cutoffFactor_;
    Stereo pan_;
    std::int64_t sample_;
    double phase_ = 0;
    double secondPhase_ = 0;
    double gain_ = 0.0001;
    double delta_;
    double cutoff_;
    double filterQ_;  // the plain Q the filter is designed with
    std::int64_t noiseIndex_ = 0;  // sample mod the noise table's length
    Biquad filter_;
};

}  // namespace skerryvale::audio
