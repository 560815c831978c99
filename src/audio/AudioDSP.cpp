#include "audio/AudioDSP.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/NoiseGenerator.h"
#include "audio/Saturation.h"
#include "audio/VectorClones.h"
#include "engine/Numerics.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace skerryvale::audio {

namespace {

// Denormal numbers in decaying filter and reverb tails cost a hundred times a normal operation.
// The render flushes them to zero and gives the thread its old mode back when it returns.
class FlushDenormals {
public:
#if defined(__SSE__)
    FlushDenormals() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | 0x8040u);
    }  // FTZ | DAZ
    ~FlushDenormals() {
        _mm_setcsr(saved_);
    }

private:
    unsigned saved_;
#endif
};

constexpr double qOneDecibel = 1.1220184543;
constexpr double qSevenTenthsDecibel = 1.0839269140;
constexpr double compressorFloor = 0.3758374;  // -8.5 dBFS

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

// bus += weight x voice, over one control block.
SKERRYVALE_VECTOR_CLONES
void accumulate(double* __restrict busLeft, double* __restrict busRight,
                const double* __restrict left, const double* __restrict right, double weight,
                int n) {
    for (int k = 0; k < n; ++k) {
        busLeft[k] += weight * left[k];
        busRight[k] += weight * right[k];
    }
}

}  // namespace

AudioDSP::AudioDSP(double rate)
    : rate_(rate),
      reverb_(rate),  // rejects unusable rates first
      received_(CommandInbox::makeReceiver()),
      masterSlew_(1 - std::exp(-1 / (0.025 * rate))),
      compressorAttack_(std::exp(-1 / (0.001 * rate))),
      compressorRelease_(std::exp(-1 / (0.14 * rate))) {
    voices_.reserve(maxVoices);
    packs_.reserve(maxVoices);
    pendingPumps_.reserve(ControlSlots::pumpCapacity);
    delay_.assign(static_cast<std::size_t>(std::max(1, truncateTo<int>(0.34 * rate))), {0, 0});

    const double top = 0.495 * rate;
    echo_.fill(Biquad::lowpass(std::min(2900.0, top), qOneDecibel, rate));
    drive_.fill(Biquad::lowpass(std::min(4200.0, top), qOneDecibel, rate));
    muffle_.fill(Biquad::lowpass(std::min(18000.0, top), qSevenTenthsDecibel, rate));

    noise_.resize(static_cast<std::size_t>(std::max(1, truncateTo<int>(2 * rate))));
    NoiseGenerator generator(7420721u);
    for (double& v : noise_) v = generator.next();

    sine_.resize(4097);
    for (int k = 0; k <= 4096; ++k) sine_[k] = std::sin(2 * std::numbers::pi * k / 4096);
}

void AudioDSP::drain(double now) {
    if (!inbox_.collect(received_)) return;
    apply(received_.controls);
    received_.controls = ControlSlots{};

    const double clock = musicClock(now);
    for (const NoteCommand& c : received_.notes) {
        if (voices_.size() >= maxVoices) break;
        double offset = rate_ * (c.time - clock);
        if (!std::isfinite(offset)) continue;
        voices_.emplace_back(c.note, rate_, truncateTo<std::int64_t>(offset));
    }
    received_.notes.clear();
}

double AudioDSP::musicClock(double now) const {
    // A device that hands over no usable time stamp still gets its notes played.
    double t = now - epoch_;
    return std::isfinite(t) ? t : 0.0;
}

void AudioDSP::apply(const ControlSlots& controls) {
    // The origin first: notes of the same buffer are timed on the new clock.
    if (controls.origin) epoch_ = controls.origin->epoch;
    if (controls.master) masterTarget_ = controls.master->level;
    if (controls.fade) {
        fadeFrom_ = weights_;
        fadeTarget_ = controls.fade->track;
        fadeStart_ = controls.fade->start;
        fadeDuration_ = controls.fade->duration;
    }
    if (controls.duck) {
        duckStart_ = controls.duck->time;
        duckDepth_ = controls.duck->depth;
        duckDuration_ = controls.duck->duration;
        duckFrom_ = musicGain_;
    }
    for (int i = 0; i < controls.pumpCount; ++i) {
        if (pendingPumps_.size() >= ControlSlots::pumpCapacity) break;
        pendingPumps_.push_back({controls.pumps[i].tier, controls.pumps[i].time});
    }
    if (controls.muffle) {
        targetCutoff_ = controls.muffle->hz;
        double smoothing = controls.muffle->smoothing;
        muffleRate_ = smoothing > 0 ? 1 - std::exp(-32 / (smoothing * rate_)) : 1.0;
    }
    if (controls.tapeStop) tape_ = controls.tapeStop->start;
}

TrackWeights AudioDSP::weightsAt(double t) const {
    TrackWeights w;
    double b = fadeDuration_ > 0 ? clamp01((t - fadeStart_) / fadeDuration_) : 1.0;
    for (int i = 0; i < kMusicTrackCount; ++i) {
        w[i] = (1 - b) * fadeFrom_[i] + (i == fadeTarget_ ? b : 0.0);
    }
    return w;
}

double AudioDSP::tapeFactorAt(double t) const {
    // Tape stop: the music falls 1.75 octaves over 1.15 s and stays there.
    return tape_ ? std::exp2(-1.75 * clamp01((t - *tape_) / 1.15)) : 1.0;
}

void AudioDSP::controlUpdate(double t) {
    weights_ = weightsAt(t);

    // Duck: an 18 ms fall, held to 55 ms, then an exponential recovery toward 0.3.
    double d = t - duckStart_;
    if (d >= 0 && d < 0.018) {
        musicGain_ = duckFrom_ + d * (duckDepth_ - duckFrom_) / 0.018;
    } else if (d >= 0.018 && d < 0.055) {
        musicGain_ = duckDepth_;
    } else if (d >= 0.055) {
        musicGain_ = 0.3 - (0.3 - duckDepth_) * std::exp(-3 * (d - 0.055) / duckDuration_);
    }

    // Pumps: the latest one due is the current one.
    while (!pendingPumps_.empty() && pendingPumps_.front().time <= t) {
        PendingPump due = pendingPumps_.front();
        pendingPumps_.erase(pendingPumps_.begin());
        pumpStart_ = due.time;
        pumpDepth_ = due.tier <= 1 ? 1.0 : due.tier == 2 ? 0.62 : 0.42;
    }
    double p = std::max(t - pumpStart_, 0.0);
    pumpGain_ = p < 0.03 ? pumpDepth_ + (1 - pumpDepth_) * std::exp(-p / 0.004)
                         : 1 - (1 - pumpDepth_) * std::exp(-(p - 0.03) / 0.07);

    tapeFactor_ = tapeFactorAt(t);

    // Muffle.
    if (std::abs(targetCutoff_ - cutoff_) > 0.01) {
        cutoff_ += (targetCutoff_ - cutoff_) * muffleRate_;
        Biquad design = Biquad::lowpass(cutoff_, qSevenTenthsDecibel, rate_);
        muffle_[0].retune(design);
        muffle_[1].retune(design);
    }
}

int AudioDSP::destinationOf(const SynthNote& note) const {
    if (!note.music) return 0;
    const int bus = (note.drive ? drive : note.pump ? pump : plain) - plain;
    const int weight = note.track >= 0 && note.track < kMusicTrackCount ? note.track + 1 : 0;
    return 1 + (bus * 6 + weight) * 2 + (note.send ? 1 : 0);
}

VoiceLanes::Destination AudioDSP::destination(const SynthNote& note, int offset) {
    auto& s = buses_[send];
    if (!note.music) {
        return {buses_[effects][0].data() + offset, buses_[effects][1].data() + offset, nullptr,
                nullptr, 1.0};
    }
    auto& bus = buses_[note.drive ? drive : note.pump ? pump : plain];
    const double w = note.track >= 0 && note.track < kMusicTrackCount ? weights_[note.track] : 1.0;
    return {bus[0].data() + offset, bus[1].data() + offset,
            note.send ? s[0].data() + offset : nullptr, note.send ? s[1].data() + offset : nullptr,
            w};
}

void AudioDSP::renderVoices(int offset, int n) {
    for (auto& bus : buses_) {
        std::fill_n(bus[0].begin() + offset, n, 0.0);
        std::fill_n(bus[1].begin() + offset, n, 0.0);
    }
    const VoiceTables tables{noise_.data(), static_cast<std::int64_t>(noise_.size()), sine_.data()};

    // A voice that renders alone goes into its buses at once; the others wait in packs. Each bus
    // sample is the same sum of voices either way, added up in another order.
    filling_.fill(-1);
    packs_.clear();
    for (SoundingNote& voice : voices_) {
        if (voice.finished()) continue;
        const SynthNote& note = voice.note();
        const double rateFactor = note.music ? tapeFactor_ : 1.0;
        if (voice.soundsThrough(n)) {
            int& p = filling_[static_cast<std::size_t>(voice.kind() * destinationCount +
                                                       destinationOf(note))];
            if (p < 0 || packs_[static_cast<std::size_t>(p)].used == VoiceLanes::width) {
                p = static_cast<int>(packs_.size());
                packs_.push_back({{}, {}, 0, destination(note, offset)});
            }
            Pack& pack = packs_[static_cast<std::size_t>(p)];
            pack.voices[pack.used] = &voice;
            pack.rateFactors[pack.used] = rateFactor;
            ++pack.used;
        } else {
            voice.renderBlock(tables, rateFactor, alone_[0].data(), alone_[1].data(), n);
            const VoiceLanes::Destination to = destination(note, offset);
            accumulate(to.left, to.right, alone_[0].data(), alone_[1].data(), to.weight, n);
            if (to.sendLeft != nullptr) {
                accumulate(to.sendLeft, to.sendRight, alone_[0].data(), alone_[1].data(), to.weight,
                           n);
            }
        }
    }
    for (const Pack& pack : packs_) {
        VoiceLanes::renderInto(pack.voices, pack.rateFactors, pack.used, tables, pack.to, n);
    }
}

// Every sample here stays finite: the commands are bounded at submit, the voices' corners below
// the rate's half, and a voice whose block came out non-finite is already silenced.
void AudioDSP::mixBlock(float* left, float* right, int offset, int n) {
    const double g = pumpGain_;
    const double m = musicGain_;

    // The reverb's input and the saturator's curve do not depend on anything the samples
    // below change, so they take the block at once.
    StereoFloat dry[controlInterval];
    StereoFloat wets[controlInterval];
    for (int i = 0; i < n; ++i) {
        dry[i] = {static_cast<float>(buses_[send][0][offset + i] * 0.26),
                  static_cast<float>(buses_[send][1][offset + i] * 0.26)};
    }
    reverb_.processBlock(dry, wets, n);

    // The curve at each sample and halfway from the one before: arguments first (both
    // channels, both points), then every tanh at once.
    double arguments[4 * controlInterval];
    double curve[4 * controlInterval];
    double driven[2][controlInterval];
    for (int c = 0; c < 2; ++c) {
        double before = previousDrive_[c];
        for (int i = 0; i < n; ++i) {
            const double x = std::clamp(2.2 * buses_[drive][c][offset + i], -1.0, 1.0);
            arguments[(2 * c) * n + i] = 2.4 * (x + before) * 0.5;
            arguments[(2 * c + 1) * n + i] = 2.4 * x;
            before = x;
        }
    }
    hyperbolicTangents(arguments, curve, 4 * n);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n; ++i) {
            const double y =
                (curve[(2 * c) * n + i] + curve[(2 * c + 1) * n + i]) * 0.5082980378030282;
            driven[c][i] = drive_[c].process(y);
        }
    }
    for (int c = 0; c < 2; ++c) {
        previousDrive_[c] = std::clamp(2.2 * buses_[drive][c][offset + n - 1], -1.0, 1.0);
    }

    for (int i = 0; i < n; ++i) {
        const int b = offset + i;  // the bus sample
        const double sendL = buses_[send][0][b];
        const double sendR = buses_[send][1][b];
        const StereoFloat wet = wets[i];

        std::array<double, 2>& line = delay_[delayIndex_];
        double echoOut[2];
        double pumped[2];
        for (int c = 0; c < 2; ++c) {
            echoOut[c] = echo_[c].process(line[c]);
            pumped[c] = buses_[pump][c][b] + 0.42 * driven[c][i];
        }
        line[0] = sendL * 0.26 + echoOut[0] * 0.28;
        line[1] = sendR * 0.26 + echoOut[1] * 0.28;
        if (++delayIndex_ == delay_.size()) delayIndex_ = 0;

        masterLevel_ += (masterTarget_ - masterLevel_) * masterSlew_;

        double musicL = (buses_[plain][0][b] + 0.19 * wet.left + echoOut[0] +
                         0.7604059656 * echoOut[1] + g * pumped[0]) *
                        m;
        double musicR =
            (buses_[plain][1][b] + 0.19 * wet.right + 0.6494480483 * echoOut[1] + g * pumped[1]) *
            m;
        double outL = (buses_[effects][0][b] + muffle_[0].process(musicL)) * masterLevel_;
        double outR = (buses_[effects][1][b] + muffle_[1].process(musicR)) * masterLevel_;

        // Peak compressor: -6 dB threshold, 8:1, 5 dB soft knee.
        double peak = std::max(std::abs(outL), std::abs(outR));
        double target = 1.0;
        if (peak > compressorFloor) {
            double over = 20 * std::log10(peak) + 6;
            double change = over >= 2.5 ? -0.875 * over : -0.875 * (over + 2.5) * (over + 2.5) / 10;
            target = std::pow(10.0, change / 20);
        }
        reduction_ = target + (reduction_ - target) *
                                  (target < reduction_ ? compressorAttack_ : compressorRelease_);
        left[i] = static_cast<float>(outL * reduction_);
        right[i] = static_cast<float>(outR * reduction_);
    }
}

void AudioDSP::render(float* left, float* right, int count, double now) {
    if (count <= 0 || left == nullptr || right == nullptr) return;
    FlushDenormals flush;
    drain(now);
    const double clock = musicClock(now);
    for (int c0 = 0; c0 < count; c0 += chunk) {
        const int length = std::min(chunk, count - c0);
        // While the weights and the tape's pitch hold still over the chunk, the voices render
        // it in one go; otherwise block by block, each with its own.
        bool still = true;
        const double firstTape = tapeFactorAt(clock + c0 / rate_);
        const TrackWeights firstWeights = weightsAt(clock + c0 / rate_);
        for (int k0 = controlInterval; k0 < length && still; k0 += controlInterval) {
            const double t = clock + (c0 + k0) / rate_;
            still = tapeFactorAt(t) == firstTape && weightsAt(t) == firstWeights;
        }
        for (int k0 = 0; k0 < length; k0 += controlInterval) {
            const int n = std::min(controlInterval, length - k0);
            controlUpdate(clock + (c0 + k0) / rate_);
            if (!still) {
                renderVoices(k0, n);
            } else if (k0 == 0) {
                renderVoices(0, length);
            }
            mixBlock(left + c0 + k0, right + c0 + k0, k0, n);
        }
    }
    std::erase_if(voices_, [](const SoundingNote& v) { return v.finished(); });
}

}  // namespace skerryvale::audio
