/*
 * Renders one voice as stereo samples: an oscillator or a noise table, an optional filter, then a
 * gain and two pan factors. The constructor turns seconds and ratios into sample counts and
 * constant factors, so the envelope, the pitch sweep and the corner sweep each advance by
 * multiplication. renderBlock writes the silence before and after the note and hands the rest to
 * the run built for its source and filtering. Inside run, runAt cuts the block wherever a rule
 * changes. Phases, gain, corner and filter carry over between calls, so blocks have to be rendered
 * in playing order.
 */
#include "audio/SoundingNote.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Numerics.h"

namespace skerryvale::audio {

namespace {

// The polynomial correction that takes the step out of a discontinuity within one increment.
double blep(double p, double dt) {
    // Just after a step the correction climbs from -1 to 0. With dt 0.01 and p 0.0025, u is 0.25
    // and the result is 0.5 - 0.0625 - 1 = -0.5625.
    if (p < dt) {
        double u = p / dt;
        return 2 * u - u * u - 1;
    }
    // Just before a step u runs from -1 to 0 and the result from 0 to 1, the mirror image of the
    // branch above.
    if (p > 1 - dt) {
        double u = (p - 1) / dt;
        return u * u + 2 * u + 1;
    }
    return 0;
}

double shape(Waveform wave, const double* sine, double p, double dt) {
    switch (wave) {
        // Phases are never negative and stay below 2, so truncation is the floor here.
        case Waveform::sine: {
            double j = p * 4096.0;
            // The cap keeps the read of entry i + 1 inside the table's 4097 entries.
            int i = std::min(static_cast<int>(j), 4095);
            return sine[i] + (j - i) * (sine[i + 1] - sine[i]);
        }
        case Waveform::triangle: {
            // The quarter shift starts the wave at 0 and rising: p = 0 gives 0, p = 0.25 gives 1
            // and p = 0.75 gives -1.
            double shifted = p + 0.25;
            return 1 - 4 * std::abs(shifted - static_cast<int>(shifted) - 0.5);
        }
        case Waveform::sawtooth: {
            // Half a period of shift starts the ramp at 0 and puts its jump at p = 0.5, where q
            // wraps to 0. The correction brings both sides of the jump to 0 there.
            double q = p < 0.5 ? p + 0.5 : p - 0.5;
            return 2 * q - 1 - blep(q, dt);
        }
        case Waveform::square: {
            // The square rises at p = 0 and falls at p = 0.5. q is the phase counted from the
            // fall, so the same correction serves both edges with opposite signs.
            double q = p < 0.5 ? p + 0.5 : p - 0.5;
            return (p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(q, dt);
        }
    }
    return 0;
}

// One subtraction is enough, because the phase is below 1 and run keeps the increment below 0.5.
double advance(double phase, double increment) {
    phase += increment;
    return phase >= 1 ? phase - 1 : phase;
}

std::int64_t samplesOf(double rate, double seconds) {
    return truncateTo<std::int64_t>(rate * seconds);
}

}  // namespace

namespace {

// Takes the plain Q, so a swept corner can be designed again without another conversion from
// decibels.
Biquad designPlain(ToneFilter kind, double hz, double q, double rate) {
    switch (kind) {
        case ToneFilter::none:
            return Biquad{};
        case ToneFilter::lowpass:
            return Biquad::lowpass(hz, q, rate);
        case ToneFilter::highpass:
            return Biquad::highpass(hz, q, rate);
        case ToneFilter::bandpass:
            return Biquad::bandpass(hz, q, rate);
    }
    return Biquad{};
}

double plainQ(ToneFilter kind, double q) {
    return kind == ToneFilter::bandpass ? q : Biquad::qFromDecibels(q);
}

}  // namespace

Biquad SoundingNote::design(ToneFilter kind, double hz, double q, double rate) {
    return designPlain(kind, hz, plainQ(kind, q), rate);
}

SoundingNote::SoundingNote(const SynthNote& note, double rate, std::int64_t offset)
    : note_(note), rate_(rate) {
    // The counts are divisors in the exponents below, so each is at least 1; a note of zero length
    // still lasts one sample.
    total_ = std::max<std::int64_t>(1, samplesOf(rate, note.duration));
    attack_ = std::max<std::int64_t>(1, samplesOf(rate, note.attack));
    std::int64_t h = samplesOf(rate, note.hold);
    // A hold that ends before the attack does is moved to the attack's end, and the decay then
    // follows the attack directly.
    hold_ = std::max(h, attack_);
    sweep_ = std::max<std::int64_t>(1, samplesOf(rate, note.sweep));

    double m = attack_ < h ? note.holdLevel : 1.0;
    // The gain climbs from 0.0001 to the volume in attack_ equal ratios: for volume 0.1 and 100
    // samples the factor is 1000^(1/100), about 1.0715.
    attackFactor_ = std::pow(note.volume / 0.0001, 1.0 / static_cast<double>(attack_));
    // The decay falls back to 0.0001 at the note's end. When the hold reaches the end or passes
    // it, the inner max avoids a zero or negative divisor, and the note ends before this factor is
    // used.
    decayFactor_ = std::pow(0.0001 / (note.volume * m),
                            1.0 / static_cast<double>(std::max<std::int64_t>(1, total_ - hold_)));
    deltaFactor_ = std::pow(note.endFrequency / note.frequency, 1.0 / static_cast<double>(sweep_));
    // The corner moves once in 32 samples, hence the 32: a note of 3200 samples makes 100 moves,
    // each by the 100th root of the whole ratio.
    cutoffFactor_ = std::pow(note.endCutoff / note.cutoff, 32.0 / static_cast<double>(total_));

    // Maps pan -1 ... 1 to 0 ... pi/2, so the squares of the two gains add up to 1; the centre
    // gives about 0.707 on each side.
    double a = (note.pan + 1) * std::numbers::pi / 4;
    pan_ = {std::cos(a), std::sin(a)};

    // A negative count is the wait that renderBlock works off. A start already past begins at
    // sample 0, with nothing skipped.
    sample_ = -std::max<std::int64_t>(offset, 0);
    delta_ = note.frequency / rate;
    cutoff_ = note.cutoff;
    filterQ_ = plainQ(note.filter, note.q);
    filter_ = designPlain(note.filter, cutoff_, filterQ_, rate);
}

SoundingNote::Source SoundingNote::sourceKind() const {
    if (note_.noise) return Source::noise;
    int shape = static_cast<int>(note_.wave);  // sine, triangle, sawtooth, square
    // The sum relies on Source listing the shapes in Waveform's order: a doubled square is 1 + 3 +
    // 4 = 8.
    return static_cast<Source>(1 + shape + (note_.doubles ? 4 : 0));
}

Biquad SoundingNote::cornerDesign(double cutoff) const {
    return designPlain(note_.filter, cutoff, filterQ_, rate_);
}

// Expects a voice that has started and not ended, and two output arrays that do not overlap.
template <SoundingNote::Source kind, bool filtered>
void SoundingNote::run(const VoiceTables& tables, double rateFactor, double* __restrict left,
                       double* __restrict right, int count) {
    // The state the sample loop changes lives in locals for the length of the loop, so it stays
    // in registers; it goes back into the voice at the end.
    std::int64_t sample = sample_;
    std::int64_t noiseIndex = noiseIndex_;
    double phase = phase_;
    double secondPhase = secondPhase_;
    double gain = gain_;
    double delta = delta_;
    double cutoff = cutoff_;
    Biquad filter = filter_;
    const double* const sine = tables.sine;
    const double* const noise = tables.noise;
    const std::int64_t noiseCount = tables.noiseCount;
    const double panLeft = pan_.left;
    const double panRight = pan_.right;
    const bool sweepsCorner = filtered && this->sweepsCorner();

    int k = 0;
    while (k < count && sample < total_) {
        // runAt ends the runs of a swept voice at multiples of 32, so this test meets each of
        // them. Designing before multiplying gives the first 32 samples the starting corner.
        if (sweepsCorner && (sample & 31) == 0) {
            filter.retune(cornerDesign(cutoff));
            cutoff *= cutoffFactor_;
        }
        const Run r = runAt(sample, sample + (count - k));
        const std::int64_t end = r.end;
        const double gainFactor = r.gainFactor;
        const double deltaFactor = r.deltaFactor;
        const bool stepDown = r.stepDown;

        const int n = static_cast<int>(end - sample);
        for (int i = 0; i < n; ++i, ++k) {
            const double v = delta;
            // Below half a cycle per sample, even after the upper detune, the two ends that blep
            // corrects cannot overlap.
            const double x = std::min(rateFactor * v, 0.49);
            double s;
            if constexpr (kind == Source::noise) {
                // The phases stand still: every noise voice plays the table from its start.
                s = noise[noiseIndex];
                if (++noiseIndex >= noiseCount) noiseIndex = 0;
            } else {
                constexpr Waveform wave = shapeOf(kind);
                if constexpr (!doubled(kind)) {
                    s = shape(wave, sine, phase, x);
                    phase = advance(phase, x);
                } else {
                    // The two detuned copies are added, not averaged.
                    const double upper = upperDetune * x;
                    const double lower = lowerDetune * x;
                    s = shape(wave, sine, phase, upper) + shape(wave, sine, secondPhase, lower);
                    // Each copy needs its own phase because the increments differ; at 440 Hz they
                    // drift apart by about one cycle a second.
                    phase = advance(phase, upper);
                    secondPhase = advance(secondPhase, lower);
                }
            }
            // The sweep continues from the unscaled increment, so rateFactor bends the pitch
            // without building up from sample to sample.
            delta = v * deltaFactor;
            if constexpr (filtered) s = filter.process(s);
            const double out = s * gain;
            gain *= gainFactor;
            left[k] = panLeft * out;
            right[k] = panRight * out;
        }
        // The gain is set, not multiplied: volume 0.5 and hold level 0.72 continue from 0.36 times
        // one decay step.
        if (stepDown) gain = holdGain();
        sample = end;
    }

    bool failed = false;
    // One pass after the loop is enough: an infinity or NaN in either channel leaves the sum
    // non-finite, even when two infinities cancel.
    for (int i = 0; i < k; ++i) failed |= !std::isfinite(left[i] + right[i]);
    if (failed) {
        // A voice that has gone wrong stops here rather than poisoning the mix.
        std::fill(left, left + k, 0.0);
        std::fill(right, right + k, 0.0);
        filter.clearState();
        sample = total_;
    }
    // The rest of a block in which the note ended is silent, and the count still advances by the
    // full block.
    for (; k < count; ++k) {
        left[k] = right[k] = 0;
        ++sample;
    }

    sample_ = sample;
    noiseIndex_ = noiseIndex;
    phase_ = phase;
    secondPhase_ = secondPhase;
    gain_ = gain;
    delta_ = delta;
    cutoff_ = cutoff;
    filter_ = filter;
}

Stereo SoundingNote::render(const VoiceTables& tables, double rateFactor) {
    Stereo s;
    renderBlock(tables, rateFactor, &s.left, &s.right, 1);
    return s;
}

void SoundingNote::renderBlock(const VoiceTables& tables, double rateFactor, double* left,
                               double* right, int count) {
    // Waiting for the start, or done: silence without touching the oscillator.
    int k = 0;
    // With sample_ at -20 and a block of 64, 20 zeros are written and the note starts at index 20.
    if (sample_ < 0) {
        k = static_cast<int>(std::min<std::int64_t>(-sample_, count));
        std::fill(left, left + k, 0.0);
        std::fill(right, right + k, 0.0);
        sample_ += k;
    }
    if (k == count) return;
    if (sample_ >= total_) {
        std::fill(left + k, left + count, 0.0);
        std::fill(right + k, right + count, 0.0);
        sample_ += count - k;
        return;
    }

    // One loop per kind of source, with and without a filter, so the sample loop never asks.
    using Runner = void (SoundingNote::*)(const VoiceTables&, double, double*, double*, int);
    // sourceKind() indexes both tables, so their entries must stand in the order of Source; the
    // assertion below checks the lengths alone.
    static constexpr auto plain = std::to_array<Runner>(
        {&SoundingNote::run<Source::noise, false>, &SoundingNote::run<Source::sine, false>,
         &SoundingNote::run<Source::triangle, false>, &SoundingNote::run<Source::sawtooth, false>,
         &SoundingNote::run<Source::square, false>, &SoundingNote::run<Source::doubleSine, false>,
         &SoundingNote::run<Source::doubleTriangle, false>,
         &SoundingNote::run<Source::doubleSawtooth, false>,
         &SoundingNote::run<Source::doubleSquare, false>});
    static constexpr auto filtered = std::to_array<Runner>(
        {&SoundingNote::run<Source::noise, true>, &SoundingNote::run<Source::sine, true>,
         &SoundingNote::run<Source::triangle, true>, &SoundingNote::run<Source::sawtooth, true>,
         &SoundingNote::run<Source::square, true>, &SoundingNote::run<Source::doubleSine, true>,
         &SoundingNote::run<Source::doubleTriangle, true>,
         &SoundingNote::run<Source::doubleSawtooth, true>,
         &SoundingNote::run<Source::doubleSquare, true>});
    static_assert(plain.size() == sourceCount && filtered.size() == sourceCount);
    const auto& table = note_.filter == ToneFilter::none ? plain : filtered;
    (this->*table[static_cast<std::size_t>(sourceKind())])(tables, rateFactor, left + k, right + k,
                                                           count - k);
}

}  // namespace skerryvale::audio
