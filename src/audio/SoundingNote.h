#pragma once

#include <algorithm>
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
    // Detuning of the two oscillators of a doubled voice: about plus and minus two cents.
    static constexpr double upperDetune = 1.00115591285;
    static constexpr double lowerDetune = 0.99884542174;

    // Starts `offset` samples from now (a negative offset starts at once).
    SoundingNote(const SynthNote& note, double rate, std::int64_t offset);

    // One stereo sample; advances the voice by one sample. `rateFactor` scales the pitch.
    Stereo render(const VoiceTables& tables, double rateFactor);

    // `count` samples into `left` and `right` (overwritten), as `count` calls of render.
    void renderBlock(const VoiceTables& tables, double rateFactor, double* left, double* right,
                     int count);

    bool finished() const { return sample_ >= total_; }
    // True when the next `count` samples all lie inside the note, none waiting and none past
    // its end: such a voice can be rendered together with others of its kind (VoiceLanes).
    bool soundsThrough(int count) const { return sample_ >= 0 && sample_ + count <= total_; }
    // What a voice's samples come from: noise, one of the four shapes, or a shape played as two
    // detuned copies.
    enum class Source {
        noise,
        sine,
        triangle,
        sawtooth,
        square,
        doubleSine,
        doubleTriangle,
        doubleSawtooth,
        doubleSquare
    };
    static constexpr int sourceCount = 9;
    static_assert(static_cast<int>(Source::doubleSquare) + 1 == sourceCount);
    // The shape of a source other than noise, and whether it plays two copies.
    static constexpr Waveform shapeOf(Source source) {
        return static_cast<Waveform>((static_cast<int>(source) - 1) % 4);
    }
    static constexpr bool doubled(Source source) { return static_cast<int>(source) >= 5; }
    Source sourceKind() const;
    bool filtered() const { return note_.filter != ToneFilter::none; }

    // Voices of one kind run the same sample loop: the source and whether it is filtered. The
    // kind numbers them for tables: 2 × source, plus 1 when filtered.
    static constexpr int kindCount = 2 * sourceCount;
    int kind() const { return 2 * static_cast<int>(sourceKind()) + (filtered() ? 1 : 0); }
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
    friend class VoiceLanes;

    template <Source kind, bool filtered>
    void run(const VoiceTables& tables, double rateFactor, double* left, double* right, int count);
    bool sweepsCorner() const { return filtered() && cutoffFactor_ != 1.0; }

    // The envelope and sweep rule from `sample` on: gain and increment factors per sample, and
    // the sample before which it holds (at most `limit`). `stepDown` marks the one sample after
    // which the gain drops to the hold level.
    struct Run {
        std::int64_t end;
        double gainFactor;
        double deltaFactor;
        bool stepDown;
    };
    Run runAt(std::int64_t sample, std::int64_t limit) const;
    // The filter for the current corner of a swept note.
    Biquad cornerDesign(double cutoff) const;
    // The gain right after the step down to the hold level.
    double holdGain() const { return note_.volume * note_.holdLevel * decayFactor_; }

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
    double filterQ_;               // the plain Q the filter is designed with
    std::int64_t noiseIndex_ = 0;  // sample mod the noise table's length
    Biquad filter_;
};

// Inline: the sample loops of a voice and of its lanes ask it at every change of rule.
inline SoundingNote::Run SoundingNote::runAt(std::int64_t sample, std::int64_t limit) const {
    // A run of samples over which the envelope, sweep and filter rules stay the same:
    // multiplying by 1 where a rule says "stays" is exact, so one loop serves every run.
    Run r{std::min(total_, limit), decayFactor_, 1.0, false};
    if (sample < attack_) {
        r.gainFactor = attackFactor_;
        r.end = std::min(r.end, attack_);
    } else if (sample < hold_) {
        r.gainFactor = 1.0;
        r.end = std::min(r.end, hold_);
    } else if (sample == hold_ && attack_ < hold_) {
        // The step down to the hold level: a run of one sample whose gain is then set.
        r.gainFactor = 1.0;
        r.stepDown = true;
        r.end = sample + 1;
    }
    if (sample < sweep_) {
        r.deltaFactor = deltaFactor_;
        r.end = std::min(r.end, sweep_);
    }
    // A swept corner moves every 32 samples of the note.
    if (sweepsCorner()) r.end = std::min(r.end, (sample | 31) + 1);
    return r;
}

}  // namespace skerryvale::audio
