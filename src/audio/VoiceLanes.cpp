#include "audio/VoiceLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "audio/SectionDesign.h"
#include "audio/VectorClones.h"

// The vector helpers below are all inlined into one function built per instruction set; the
// note about vector arguments changing the calling convention does not apply to them.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace skerryvale::audio {

namespace {

constexpr int width = VoiceLanes::width;

// The state of four voices, one array entry per lane, as the sample loop reads and leaves it.
struct LaneState {
    alignas(32) double phase[width];
    alignas(32) double secondPhase[width];
    alignas(32) double gain[width];
    alignas(32) double delta[width];
    alignas(32) double z1[width];
    alignas(32) double z2[width];
    alignas(32) double b0[width];
    alignas(32) double b1[width];
    alignas(32) double b2[width];
    alignas(32) double a1[width];
    alignas(32) double a2[width];
    alignas(32) double panLeft[width];
    alignas(32) double panRight[width];
    alignas(32) double rateFactor[width];
    alignas(32) double gainFactor[width];
    alignas(32) double deltaFactor[width];
    std::int64_t noiseIndex[width];
};

// GCC's vector types: four doubles, the comparison masks of four doubles, and four int32 for
// the truncations (one conversion instruction each way on every x86-64).
using Lanes = double __attribute__((vector_size(8 * width)));
using Mask = std::int64_t __attribute__((vector_size(8 * width)));
using Index = std::int32_t __attribute__((vector_size(4 * width)));
// Four doubles, for the transposes.
using Quad = double __attribute__((vector_size(32)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));

#define SKERRYVALE_LANE_INLINE [[gnu::always_inline]] inline

SKERRYVALE_LANE_INLINE Lanes load(const double* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

SKERRYVALE_LANE_INLINE void store(double* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

// Lanes picked from two quads: 0 ... 3 from the first, 4 ... 7 from the second.
template <int a, int b, int c, int d>
SKERRYVALE_LANE_INLINE Quad pick(Quad x, Quad y) {
#if defined(__clang__)
    return __builtin_shufflevector(x, y, a, b, c, d);
#else
    return __builtin_shuffle(x, y, QuadMask{a, b, c, d});
#endif
}

SKERRYVALE_LANE_INLINE Lanes splat(double x) {
    return Lanes{x, x, x, x};
}

// Truncation toward zero, as a cast to int does; the values here are small and never negative.
SKERRYVALE_LANE_INLINE Lanes whole(Lanes x) {
    return __builtin_convertvector(__builtin_convertvector(x, Index), Lanes);
}

SKERRYVALE_LANE_INLINE Lanes magnitude(Lanes x) {
    return reinterpret_cast<Lanes>(reinterpret_cast<Mask>(x) & 0x7fffffffffffffff);
}

// The step correction of the voice, both branches at once with one division: the lanes inside
// neither end of the period get exactly 0.
SKERRYVALE_LANE_INLINE Lanes blep(Lanes p, Lanes dt) {
    const Mask rising = p < dt;
    const Mask falling = p > 1.0 - dt;
    const Lanes u = (rising ? p : p - 1.0) / dt;
    const Lanes start = 2.0 * u - u * u - 1.0;
    const Lanes end = u * u + 2.0 * u + 1.0;
    return rising ? start : falling ? end : splat(0.0);
}

using Source = SoundingNote::Source;

// The shapes with steps (sawtooth and square), which the step corrections smooth.
constexpr bool hasSteps(Waveform wave) {
    return wave == Waveform::sawtooth || wave == Waveform::square;
}

// True when any lane of a sawtooth or square at phase p lies within one increment of a step,
// where the step correction is not 0.
template <Waveform wave>
SKERRYVALE_LANE_INLINE bool nearStep(Lanes p, Lanes dt) {
    const Lanes q = p < 0.5 ? p + 0.5 : p - 0.5;
    Mask near = (q < dt) | (q > 1.0 - dt);
    if constexpr (wave == Waveform::square) near |= (p < dt) | (p > 1.0 - dt);
    return (near[0] | near[1] | near[2] | near[3]) != 0;
}

// `steps` false leaves the step corrections out: only where nearStep is false for every lane,
// where each of them is exactly 0 (and x - 0 is x).
template <Waveform wave, bool steps = true>
SKERRYVALE_LANE_INLINE Lanes shape(const double* sine, Lanes p, Lanes dt) {
    if constexpr (wave == Waveform::sine) {
        const Lanes j = p * 4096.0;
        Index i = __builtin_convertvector(j, Index);
        i = i > 4095 ? Index{} + 4095 : i;
        Lanes below, above;
        for (int l = 0; l < width; ++l) {
            below[l] = sine[i[l]];
            above[l] = sine[i[l] + 1];
        }
        return below + (j - __builtin_convertvector(i, Lanes)) * (above - below);
    } else if constexpr (wave == Waveform::triangle) {
        const Lanes shifted = p + 0.25;
        return 1.0 - 4.0 * magnitude(shifted - whole(shifted) - 0.5);
    } else {
        const Lanes q = p < 0.5 ? p + 0.5 : p - 0.5;
        if constexpr (wave == Waveform::sawtooth) {
            if constexpr (!steps) return 2.0 * q - 1.0;
            return 2.0 * q - 1.0 - blep(q, dt);
        } else {
            const Lanes level = p < 0.5 ? splat(1.0) : splat(-1.0);
            if constexpr (!steps) return level;
            return level + blep(p, dt) - blep(q, dt);
        }
    }
}

SKERRYVALE_LANE_INLINE Lanes advance(Lanes phase, Lanes increment) {
    phase += increment;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

// Samples [from, to) of four voices whose envelope and sweep factors stay put over the span.
template <Source source, bool filtered>
SKERRYVALE_LANE_INLINE void span(LaneState& st, const VoiceTables& tables, double* left,
                                 double* right, int from, int to) {
    Lanes phase = load(st.phase);
    Lanes secondPhase = load(st.secondPhase);
    Lanes gain = load(st.gain);
    Lanes delta = load(st.delta);
    Lanes z1 = load(st.z1);
    Lanes z2 = load(st.z2);
    const Lanes b0 = load(st.b0), b1 = load(st.b1), b2 = load(st.b2);
    const Lanes a1 = load(st.a1), a2 = load(st.a2);
    const Lanes panLeft = load(st.panLeft), panRight = load(st.panRight);
    const Lanes rateFactor = load(st.rateFactor);
    const Lanes gainFactor = load(st.gainFactor), deltaFactor = load(st.deltaFactor);
    const Lanes limit = splat(0.49);
    const double* const sine = tables.sine;
    const double* const noise = tables.noise;
    const std::int64_t noiseCount = tables.noiseCount;

    for (int k = from; k < to; ++k) {
        const Lanes v = delta;
        Lanes x = rateFactor * v;
        x = limit < x ? limit : x;  // std::min(x, 0.49)
        Lanes s;
        if constexpr (source == Source::noise) {
            for (int l = 0; l < width; ++l) {
                s[l] = noise[st.noiseIndex[l]];
                if (++st.noiseIndex[l] >= noiseCount) st.noiseIndex[l] = 0;
            }
        } else if constexpr (!SoundingNote::doubled(source)) {
            constexpr Waveform wave = SoundingNote::shapeOf(source);
            if constexpr (hasSteps(wave)) {
                s = nearStep<wave>(phase, x) ? shape<wave>(sine, phase, x)
                                             : shape<wave, false>(sine, phase, x);
            } else {
                s = shape<wave>(sine, phase, x);
            }
            phase = advance(phase, x);
        } else {
            constexpr Waveform wave = SoundingNote::shapeOf(source);
            const Lanes upper = SoundingNote::upperDetune * x;
            const Lanes lower = SoundingNote::lowerDetune * x;
            if constexpr (hasSteps(wave)) {
                // One test for both copies, so one branch a sample.
                if (nearStep<wave>(phase, upper) || nearStep<wave>(secondPhase, lower)) {
                    s = shape<wave>(sine, phase, upper) + shape<wave>(sine, secondPhase, lower);
                } else {
                    s = shape<wave, false>(sine, phase, upper) +
                        shape<wave, false>(sine, secondPhase, lower);
                }
            } else {
                s = shape<wave>(sine, phase, upper) + shape<wave>(sine, secondPhase, lower);
            }
            phase = advance(phase, upper);
            secondPhase = advance(secondPhase, lower);
        }
        delta = v * deltaFactor;
        if constexpr (filtered) {
            const Lanes y = b0 * s + z1;
            z1 = z2 + b1 * s - a1 * y;
            z2 = b2 * s - a2 * y;
            s = y;
        }
        const Lanes out = s * gain;
        gain *= gainFactor;
        store(left + k * width, panLeft * out);
        store(right + k * width, panRight * out);
    }

    store(st.phase, phase);
    store(st.secondPhase, secondPhase);
    store(st.gain, gain);
    store(st.delta, delta);
    store(st.z1, z1);
    store(st.z2, z2);
}

// New coefficients for the lanes marked in `retune`, from each lane's corner (already held in
// range), quality, rate and shape; the design of SoundingNote::cornerDesign, four at a time.
struct LaneDesign {
    alignas(32) double hz[width];
    alignas(32) double q[width];
    alignas(32) double rate[width];
    alignas(32) std::int64_t low[width];   // all ones for a low-pass lane
    alignas(32) std::int64_t high[width];  // all ones for a high-pass lane
};

SKERRYVALE_VECTOR_CLONES
void redesign(const LaneDesign& d, const std::int64_t* retune, LaneState& st) {
    Mask low, high, chosen;
    std::memcpy(&low, d.low, sizeof low);
    std::memcpy(&high, d.high, sizeof high);
    std::memcpy(&chosen, retune, sizeof chosen);
    const Lanes w = 2.0 * std::numbers::pi * load(d.hz) / load(d.rate);
    const SectionCoefficients<Lanes> c = designSection(w, load(d.q), low, high);
    store(st.b0, chosen ? c.b0 : load(st.b0));
    store(st.b1, chosen ? c.b1 : load(st.b1));
    store(st.b2, chosen ? c.b2 : load(st.b2));
    store(st.a1, chosen ? c.a1 : load(st.a1));
    store(st.a2, chosen ? c.a2 : load(st.a2));
}

template <Source source>
SKERRYVALE_LANE_INLINE void spanOf(bool filtered, LaneState& st, const VoiceTables& tables,
                                   double* left, double* right, int from, int to) {
    if (filtered) {
        span<source, true>(st, tables, left, right, from, to);
    } else {
        span<source, false>(st, tables, left, right, from, to);
    }
}

// One sample loop per source, each inlined here, so that this one function is built for each
// instruction set. Every source has its case: the switch names them all.
SKERRYVALE_VECTOR_CLONES
void renderSpan(Source source, bool filtered, LaneState& st, const VoiceTables& tables,
                double* left, double* right, int from, int to) {
    switch (source) {
        case Source::noise:
            return spanOf<Source::noise>(filtered, st, tables, left, right, from, to);
        case Source::sine:
            return spanOf<Source::sine>(filtered, st, tables, left, right, from, to);
        case Source::triangle:
            return spanOf<Source::triangle>(filtered, st, tables, left, right, from, to);
        case Source::sawtooth:
            return spanOf<Source::sawtooth>(filtered, st, tables, left, right, from, to);
        case Source::square:
            return spanOf<Source::square>(filtered, st, tables, left, right, from, to);
        case Source::doubleSine:
            return spanOf<Source::doubleSine>(filtered, st, tables, left, right, from, to);
        case Source::doubleTriangle:
            return spanOf<Source::doubleTriangle>(filtered, st, tables, left, right, from, to);
        case Source::doubleSawtooth:
            return spanOf<Source::doubleSawtooth>(filtered, st, tables, left, right, from, to);
        case Source::doubleSquare:
            return spanOf<Source::doubleSquare>(filtered, st, tables, left, right, from, to);
    }
}

// Interleaved samples (sample k of lane l at [k * width + l]) into a row per lane.
SKERRYVALE_LANE_INLINE void transpose(const double* from, double (*to)[VoiceLanes::maxSamples],
                                      int count) {
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        for (int g = 0; g < width; g += 4) {
            // A 4 x 4 transpose: rows are samples k ... k + 3, columns lanes g ... g + 3.
            Quad r0, r1, r2, r3;
            std::memcpy(&r0, from + k * width + g, sizeof r0);
            std::memcpy(&r1, from + (k + 1) * width + g, sizeof r1);
            std::memcpy(&r2, from + (k + 2) * width + g, sizeof r2);
            std::memcpy(&r3, from + (k + 3) * width + g, sizeof r3);
            const Quad t0 = pick<0, 4, 2, 6>(r0, r1);
            const Quad t1 = pick<1, 5, 3, 7>(r0, r1);
            const Quad t2 = pick<0, 4, 2, 6>(r2, r3);
            const Quad t3 = pick<1, 5, 3, 7>(r2, r3);
            const Quad c0 = pick<0, 1, 4, 5>(t0, t2);
            const Quad c1 = pick<0, 1, 4, 5>(t1, t3);
            const Quad c2 = pick<2, 3, 6, 7>(t0, t2);
            const Quad c3 = pick<2, 3, 6, 7>(t1, t3);
            std::memcpy(to[g] + k, &c0, sizeof c0);
            std::memcpy(to[g + 1] + k, &c1, sizeof c1);
            std::memcpy(to[g + 2] + k, &c2, sizeof c2);
            std::memcpy(to[g + 3] + k, &c3, sizeof c3);
        }
    }
    for (; k < count; ++k) {
        for (int l = 0; l < width; ++l) to[l][k] = from[k * width + l];
    }
}

// Both channels into rows per lane; returns the lanes (bit l for lane l) with a non-finite
// sample in either channel.
SKERRYVALE_LANE_INLINE int failuresOf(const double* left, const double* right, int count) {
    const Lanes largest = splat(1.7976931348623157e308);
    Mask bad{};
    for (int k = 0; k < count; ++k) {
        const Lanes sum = load(left + k * width) + load(right + k * width);
        bad |= ~(magnitude(sum) <= largest);  // NaN compares false too
    }
    int lanes = 0;
    for (int l = 0; l < width; ++l) lanes |= bad[l] != 0 ? 1 << l : 0;
    return lanes;
}

SKERRYVALE_VECTOR_CLONES
int separate(const double* left, const double* right, VoiceLanes::Block& out, int count) {
    transpose(left, out.left, count);
    transpose(right, out.right, count);
    return failuresOf(left, right, count);
}

// The sum of the lanes at each sample, only the lanes in `lanes` (bit l for lane l):
// (l0 + l1) + (l2 + l3).
// `every` says all four lanes count (lanes past `used` are silent: their pan is 0), which saves
// the selections.
template <bool every>
SKERRYVALE_LANE_INLINE Lanes laneRow(const double* from, const Mask& keep) {
    if constexpr (every) {
        return load(from);
    } else {
        return keep ? load(from) : splat(0.0);
    }
}

template <bool every>
SKERRYVALE_LANE_INLINE void sumLanes(const double* from, int lanes, double* to, int count) {
    const Mask keep = (Mask{1, 2, 4, 8} & lanes) != 0;
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const Quad r0 = laneRow<every>(from + k * width, keep);
        const Quad r1 = laneRow<every>(from + (k + 1) * width, keep);
        const Quad r2 = laneRow<every>(from + (k + 2) * width, keep);
        const Quad r3 = laneRow<every>(from + (k + 3) * width, keep);
        // Pair sums: (r0: l0 + l1, r1: l0 + l1, r0: l2 + l3, r1: l2 + l3), and so for r2, r3.
        const Quad a = pick<0, 4, 2, 6>(r0, r1) + pick<1, 5, 3, 7>(r0, r1);
        const Quad b = pick<0, 4, 2, 6>(r2, r3) + pick<1, 5, 3, 7>(r2, r3);
        const Quad sum = pick<0, 1, 4, 5>(a, b) + pick<2, 3, 6, 7>(a, b);
        std::memcpy(to + k, &sum, sizeof sum);
    }
    for (; k < count; ++k) {
        const Lanes r = laneRow<every>(from + k * width, keep);
        to[k] = (r[0] + r[1]) + (r[2] + r[3]);
    }
}

// bus += weight x sum, over one block.
SKERRYVALE_LANE_INLINE void addWeighted(double* __restrict busLeft, double* __restrict busRight,
                                        const double* sumLeft, const double* sumRight,
                                        double weight, int count) {
    for (int k = 0; k < count; ++k) {
        busLeft[k] += weight * sumLeft[k];
        busRight[k] += weight * sumRight[k];
    }
}

// True when every sample of a block is finite.
SKERRYVALE_LANE_INLINE bool allFinite(const double* left, const double* right, int count) {
    const Lanes largest = splat(1.7976931348623157e308);
    Mask bad{};
    int k = 0;
    for (; k + width <= count; k += width) {
        bad |= ~(magnitude(load(left + k)) <= largest);  // NaN compares false too
        bad |= ~(magnitude(load(right + k)) <= largest);
    }
    bool finite = (bad[0] | bad[1] | bad[2] | bad[3]) == 0;
    for (; k < count; ++k) {
        finite &= std::abs(left[k]) <= largest[0] && std::abs(right[k]) <= largest[0];
    }
    return finite;
}

// Sums the lanes in `lanes` into the destination; returns those of them with a non-finite
// sample, which are left out.
SKERRYVALE_VECTOR_CLONES
int deliver(double* left, double* right, int lanes, const VoiceLanes::Destination& to, int count) {
    alignas(32) double sumLeft[VoiceLanes::maxSamples];
    alignas(32) double sumRight[VoiceLanes::maxSamples];
    sumLanes<true>(left, lanes, sumLeft, count);
    sumLanes<true>(right, lanes, sumRight, count);
    // A non-finite sample of a summed lane makes its sum non-finite, so the lanes themselves
    // need looking at only then.
    int failures = 0;
    if (!allFinite(sumLeft, sumRight, count)) {
        failures = failuresOf(left, right, count) & lanes;
        sumLanes<false>(left, lanes & ~failures, sumLeft, count);
        sumLanes<false>(right, lanes & ~failures, sumRight, count);
    }
    addWeighted(to.left, to.right, sumLeft, sumRight, to.weight, count);
    if (to.sendLeft != nullptr) {
        addWeighted(to.sendLeft, to.sendRight, sumLeft, sumRight, to.weight, count);
    }
    return failures;
}

}  // namespace

void VoiceLanes::silence(SoundingNote& voice) {
    voice.filter_.clearState();
    voice.sample_ = voice.total_;
}

// A pack's state as the sample loop reads and leaves it, taken from its voices once and given
// back once, however many blocks it renders in between.
struct VoiceLanes::PackState {
    SoundingNote* lane[width];  // lanes past `used` repeat the last voice and are thrown away
    int used;
    Source source;  // every voice of a pack has the same source and filtering
    bool filtered;
    LaneState st;
    LaneDesign design;
    std::int64_t sample[width];
    double cutoff[width];
    bool sweeps[width];
};

void VoiceLanes::gather(PackState& pack, SoundingNote* const* voices, const double* rateFactors,
                        int used) {
    pack.used = used;
    LaneState& st = pack.st;
    for (int l = 0; l < width; ++l) {
        const int from = std::min(l, used - 1);
        SoundingNote& v = *voices[from];
        pack.lane[l] = &v;
        st.phase[l] = v.phase_;
        st.secondPhase[l] = v.secondPhase_;
        st.gain[l] = v.gain_;
        st.delta[l] = v.delta_;
        st.z1[l] = v.filter_.z1;
        st.z2[l] = v.filter_.z2;
        st.b0[l] = v.filter_.b0;
        st.b1[l] = v.filter_.b1;
        st.b2[l] = v.filter_.b2;
        st.a1[l] = v.filter_.a1;
        st.a2[l] = v.filter_.a2;
        // A repeated lane is silent, so it adds nothing when the lanes are summed.
        st.panLeft[l] = l < used ? v.pan_.left : 0.0;
        st.panRight[l] = l < used ? v.pan_.right : 0.0;
        st.rateFactor[l] = rateFactors[from];
        st.noiseIndex[l] = v.noiseIndex_;
        pack.sample[l] = v.sample_;
        pack.cutoff[l] = v.cutoff_;
        pack.sweeps[l] = v.sweepsCorner();
        pack.design.q[l] = v.filterQ_;
        pack.design.rate[l] = v.rate_;
        pack.design.low[l] = v.note_.filter == ToneFilter::lowpass ? -1 : 0;
        pack.design.high[l] = v.note_.filter == ToneFilter::highpass ? -1 : 0;
    }
    pack.source = pack.lane[0]->sourceKind();
    pack.filtered = pack.lane[0]->filtered();
}

void VoiceLanes::run(PackState& pack, const VoiceTables& tables, double* left, double* right,
                     int count) {
    LaneState& st = pack.st;
    SoundingNote* const* lane = pack.lane;
    std::int64_t* sample = pack.sample;
    double* cutoff = pack.cutoff;

    // Spans over which no lane's rules change: each lane's runs as the voice alone would take
    // them, cut wherever another lane's run ends.
    int k = 0;
    while (k < count) {
        int end = count;
        bool stepDown[width];
        alignas(32) std::int64_t retune[width];
        bool anyRetune = false;
        for (int l = 0; l < width; ++l) {
            const bool moves = pack.sweeps[l] && (sample[l] & 31) == 0;
            retune[l] = moves ? -1 : 0;
            anyRetune |= moves;
            if (moves) {
                pack.design.hz[l] = Biquad::clampCorner(cutoff[l], pack.design.rate[l]);
                cutoff[l] *= lane[l]->cutoffFactor_;
            } else {
                pack.design.hz[l] = 1000.0;  // any corner inside the range: the lane keeps its own
            }
        }
        if (anyRetune) redesign(pack.design, retune, st);
        for (int l = 0; l < width; ++l) {
            const SoundingNote& v = *lane[l];
            const SoundingNote::Run r = v.runAt(sample[l], sample[l] + (count - k));
            st.gainFactor[l] = r.gainFactor;
            st.deltaFactor[l] = r.deltaFactor;
            stepDown[l] = r.stepDown;
            end = static_cast<int>(std::min<std::int64_t>(end, k + (r.end - sample[l])));
        }
        renderSpan(pack.source, pack.filtered, st, tables, left, right, k, end);
        for (int l = 0; l < width; ++l) {
            if (stepDown[l]) st.gain[l] = lane[l]->holdGain();
            sample[l] += end - k;
        }
        k = end;
    }
}

void VoiceLanes::writeBack(const PackState& pack, int failures) {
    const LaneState& st = pack.st;
    for (int l = 0; l < pack.used; ++l) {
        SoundingNote& v = *pack.lane[l];
        v.phase_ = st.phase[l];
        v.secondPhase_ = st.secondPhase[l];
        v.gain_ = st.gain[l];
        v.delta_ = st.delta[l];
        v.filter_ = Biquad{st.b0[l], st.b1[l], st.b2[l], st.a1[l], st.a2[l], st.z1[l], st.z2[l]};
        v.noiseIndex_ = st.noiseIndex[l];
        v.sample_ = pack.sample[l];
        v.cutoff_ = pack.cutoff[l];
        if ((failures >> l) & 1) silence(v);
    }
}

void VoiceLanes::render(SoundingNote* const* voices, const double* rateFactors, int used,
                        const VoiceTables& tables, Block& out, int count) {
    // The lanes and the sample buffers below are only so long.
    if (used < 1 || used > width || count < 1 || count > maxSamples) return;
    alignas(32) double left[maxSamples * width];
    alignas(32) double right[maxSamples * width];
    PackState pack;
    gather(pack, voices, rateFactors, used);
    run(pack, tables, left, right, count);
    const int failures = separate(left, right, out, count) & ((1 << used) - 1);
    for (int l = 0; l < used; ++l) {
        if ((failures >> l) & 1) {
            std::fill_n(out.left[l], count, 0.0);
            std::fill_n(out.right[l], count, 0.0);
        }
    }
    writeBack(pack, failures);
}

void VoiceLanes::renderInto(SoundingNote* const* voices, const double* rateFactors, int used,
                            const VoiceTables& tables, const Destination& to, int count) {
    if (used < 1 || used > width || count < 1) return;
    alignas(32) double left[maxSamples * width];
    alignas(32) double right[maxSamples * width];
    PackState pack;
    gather(pack, voices, rateFactors, used);
    // Block by block; a voice that goes wrong in one is left out of the rest.
    int failures = 0;
    for (int k0 = 0; k0 < count; k0 += maxSamples) {
        const int n = std::min(maxSamples, count - k0);
        run(pack, tables, left, right, n);
        Destination piece = to;
        piece.left += k0;
        piece.right += k0;
        if (piece.sendLeft != nullptr) {
            piece.sendLeft += k0;
            piece.sendRight += k0;
        }
        failures |= deliver(left, right, ((1 << used) - 1) & ~failures, piece, n);
    }
    writeBack(pack, failures);
}

}  // namespace skerryvale::audio
