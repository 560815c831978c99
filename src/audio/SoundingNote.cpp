#include "audio/SoundingNote.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Numerics.h"

namespace skerryvale::audio {

namespace {

// Detuning of the two oscillators of a doubled voice: about plus and minus two cents.
constexpr double upperDetune = 1.00115591285;
constexpr double lowerDetune = 0.99884542174;

// The polynomial correction that takes the step out of a discontinuity within one increment.
double blep(double p, double dt) {
    if (p < dt) {
        double u = p / dt;
        return 2 * u - u * u - 1;
    }
    if (p > 1 - dt) {
        double u = (p - 1) / dt;
        return u * u + 2 * u + 1;
    }
    return 0;
}

double shape(Waveform wave, const double* sine, double p, double dt) {
    switch (wave) {
        case Waveform::sine: {
            double j = p * 4096.0;
            double whole = std::floor(j);
            int i = std::clamp(static_cast<int>(whole), 0, 4095);
            return sine[i] + (j - whole) * (sine[i + 1] - sine[i]);
        }
        case Waveform::triangle: {
            double shifted = p + 0.25;
            return 1 - 4 * std::abs(shifted - std::floor(shifted) - 0.5);
        }
        case Waveform::sawtooth: {
            double q = p < 0.5 ? p + 0.5 : p - 0.5;
            return 2 * q - 1 - blep(q, dt);
        }
        case Waveform::square: {
            double q = p < 0.5 ? p + 0.5 : p - 0.5;
            return (p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(q, dt);
        }
    }
    return 0;
}

double advance(double phase, double increment) {
    phase += increment;
    return phase >= 1 ? phase - 1 : phase;
}

std::int64_t samplesOf(double rate, double seconds) {
    return truncateTo<std::int64_t>(rate * seconds);
}

}  // namespace

Biquad SoundingNote::design(ToneFilter kind, double hz, double q, double rate) {
    switch (kind) {
        case ToneFilter::none: return Biquad{};
        case ToneFilter::lowpass: return Biquad::lowpass(hz, Biquad::qFromDecibels(q), rate);
        case ToneFilter::highpass: return Biquad::highpass(hz, Biquad::qFromDecibels(q), rate);
        case ToneFilter::bandpass: return Biquad::bandpass(hz, q, rate);
    }
    return Biquad{};
}

SoundingNote::SoundingNote(const SynthNote& note, double rate, std::int64_t offset)
    : note_(note), rate_(rate) {
    total_ = std::max<std::int64_t>(1, samplesOf(rate, note.duration));
    attack_ = std::max<std::int64_t>(1, samplesOf(rate, note.attack));
    std::int64_t h = samplesOf(rate, note.hold);
    hold_ = std::max(h, attack_);
    sweep_ = std::max<std::int64_t>(1, samplesOf(rate, note.sweep));

    double m = attack_ < h ? note.holdLevel : 1.0;
    attackFactor_ = std::pow(note.volume / 0.0001, 1.0 / static_cast<double>(attack_));
    decayFactor_ = std::pow(0.0001 / (note.volume * m),
                            1.0 / static_cast<double>(std::max<std::int64_t>(1, total_ - hold_)));
    deltaFactor_ =
        std::pow(note.endFrequency / note.frequency, 1.0 / static_cast<double>(sweep_));
    cutoffFactor_ = std::pow(note.endCutoff / note.cutoff, 32.0 / static_cast<double>(total_));

    double a = (note.pan + 1) * std::numbers::pi / 4;
    pan_ = {std::cos(a), std::sin(a)};

    sample_ = -std::max<std::int64_t>(offset, 0);
    delta_ = note.frequency / rate;
    cutoff_ = note.cutoff;
    filter_ = design(note.filter, cutoff_, note.q, rate);
}

double SoundingNote::source(const VoiceTables& tables, double x) {
    if (note_.noise) {
        return tables.noise[wrapIndex<std::int64_t>(sample_, tables.noiseCount)];
    }
    if (!note_.doubles) {
        double s = shape(note_.wave, tables.sine, phase_, x);
        phase_ = advance(phase_, x);
        return s;
    }
    double upper = upperDetune * x;
    double lower = lowerDetune * x;
    double s = shape(note_.wave, tables.sine, phase_, upper) +
               shape(note_.wave, tables.sine, secondPhase_, lower);
    phase_ = advance(phase_, upper);
    secondPhase_ = advance(secondPhase_, lower);
    return s;
}

Stereo SoundingNote::render(const VoiceTables& tables, double rateFactor) {
    if (sample_ < 0 || sample_ >= total_) {
        ++sample_;
        return {};
    }
    const double v = delta_;
    const double x = std::min(rateFactor * v, 0.49);
    double s = source(tables, x);

    if (sample_ < sweep_) delta_ = v * deltaFactor_;

    if (note_.filter != ToneFilter::none) {
        if (sample_ % 32 == 0 && cutoffFactor_ != 1.0) {
            filter_.retune(design(note_.filter, cutoff_, note_.q, rate_));
            cutoff_ *= cutoffFactor_;
        }
        s = filter_.process(s);
    }

    const double g0 = gain_;
    if (sample_ < attack_) {
        gain_ = g0 * attackFactor_;
    } else if (sample_ < hold_) {
        // holding
    } else if (sample_ == hold_ && attack_ < hold_) {
        gain_ = note_.volume * note_.holdLevel * decayFactor_;
    } else {
        gain_ = g0 * decayFactor_;
    }
    ++sample_;

    double out = s * g0;
    if (!std::isfinite(out)) {
        // A voice that has gone wrong stops here rather than poisoning the mix.
        filter_.clearState();
        sample_ = total_;
        return {};
    }
    return {pan_.left * out, pan_.right * out};
}

void SoundingNote::renderBlock(const VoiceTables& tables, double rateFactor, double* left,
                               double* right, int count) {
    int k = 0;
    // Waiting for the start, or done: silence without touching the oscillator.
    while (k < count && (sample_ < 0 || sample_ >= total_)) {
        if (sample_ >= total_) {
            std::fill(left + k, left + count, 0.0);
            std::fill(right + k, right + count, 0.0);
            sample_ += count - k;
            return;
        }
        left[k] = right[k] = 0;
        ++sample_;
        ++k;
    }
    for (; k < count; ++k) {
        Stereo s = render(tables, rateFactor);
        left[k] = s.left;
        right[k] = s.right;
    }
}

}  // namespace skerryvale::audio
