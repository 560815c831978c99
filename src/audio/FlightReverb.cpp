#include "audio/FlightReverb.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "audio/NoiseGenerator.h"
#include "audio/VectorClones.h"
#include "engine/Numerics.h"

// The vector helpers of the direct part are inlined into the one function built per instruction
// set; the note about vector arguments changing the calling convention does not apply to them.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace skerryvale::audio {

namespace {

kiss_fftr_cfg setup(void* handle) {
    return static_cast<kiss_fftr_cfg>(handle);
}

// Both hot loops are built for the baseline and for AVX2 (VectorClones.h); every sum keeps its
// order whatever the vector width, so they give the same bits either way.

// The direct part of one channel for `n` consecutive outputs: output i is the 512-point dot
// product of the history from `h + i` with the reversed taps `t`, summed in sixteen running
// sums (position j of the taps always into sum j mod 16) and folded 8, 4, 2, 1. Four outputs go
// through the taps together so the sums' additions overlap; each output's own sums keep exactly
// that order whatever the vector width, so one output alone or four at once give the same bits.
using Eight = float __attribute__((vector_size(32)));

// Always inlined, also into the clones and without optimisation: an out-of-line copy would be
// built for the baseline and take its vectors another way than an AVX2 caller passes them.
[[gnu::always_inline]] inline Eight loadEight(const float* p) {
    Eight v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline float fold(const Eight& low, const Eight& high) {
    const Eight both = low + high;  // sum j and sum j + 8
    float r[8];
    std::memcpy(r, &both, sizeof r);
    for (int width = 4; width > 0; width /= 2) {
        for (int j = 0; j < width; ++j) r[j] += r[j + width];
    }
    return r[0];
}

SKERRYVALE_VECTOR_CLONES
void directTaps(const float* h, const float* t, float* out, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Eight low[4] = {}, high[4] = {};
        for (int k = 0; k < FlightReverb::block; k += 16) {
            const Eight tl = loadEight(t + k), th = loadEight(t + k + 8);
            for (int d = 0; d < 4; ++d) {
                low[d] += loadEight(h + i + d + k) * tl;
                high[d] += loadEight(h + i + d + k + 8) * th;
            }
        }
        for (int d = 0; d < 4; ++d) out[i + d] = fold(low[d], high[d]);
    }
    for (; i < n; ++i) {
        Eight low = {}, high = {};
        for (int k = 0; k < FlightReverb::block; k += 16) {
            low += loadEight(h + i + k) * loadEight(t + k);
            high += loadEight(h + i + k + 8) * loadEight(t + k + 8);
        }
        out[i] = fold(low, high);
    }
}

// acc += x * h over one spectrum, split into real and imaginary parts.
SKERRYVALE_VECTOR_CLONES
void multiplyAccumulate(float* __restrict accRe, float* __restrict accIm,
                        const float* __restrict xr, const float* __restrict xi,
                        const float* __restrict hr, const float* __restrict hi, int n) {
    for (int b = 0; b < n; ++b) {
        accRe[b] += xr[b] * hr[b] - xi[b] * hi[b];
        accIm[b] += xr[b] * hi[b] + xi[b] * hr[b];
    }
}

}  // namespace

FlightReverb::FlightReverb(double rate) {
    if (!(rate >= 1000.0 && rate <= 768000.0)) {
        throw std::runtime_error("The reverb cannot run at this sample rate.");
    }
    length_ = truncateTo<std::int64_t>(1.65 * rate);
    count_ = static_cast<int>((length_ + block - 1) / block);

    forward_ = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    inverse_ = kiss_fftr_alloc(size, 1, nullptr, nullptr);
    if (forward_ == nullptr || inverse_ == nullptr) {
        kiss_fftr_free(forward_);
        kiss_fftr_free(inverse_);
        throw std::runtime_error("The reverb's transforms could not be set up.");
    }

    // The impulse: one generator for both channels, the right continuing after the left.
    taps_.assign(static_cast<std::size_t>(2 * length_), 0.0f);
    NoiseGenerator noise(2119586313u);
    double sumOfSquares = 0;
    for (int c = 0; c < 2; ++c) {
        for (std::int64_t i = 0; i < length_; ++i) {
            double envelope = std::pow(1.0 - static_cast<double>(i) / length_, 3.5);
            float t = static_cast<float>(envelope * noise.next());
            taps_[c * length_ + i] = t;
            sumOfSquares += static_cast<double>(t) * t;
        }
    }
    double rms = std::sqrt(sumOfSquares / static_cast<double>(2 * length_));
    double scale = 55.125 / rate / std::max(rms, 0.000125);
    for (float& t : taps_) t = static_cast<float>(t * scale);

    firstTaps_.assign(2 * block, 0.0f);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < block; ++i) firstTaps_[c * block + block - 1 - i] = tap(c, i);
    }

    quietSlot_.assign(static_cast<std::size_t>(2) * count_, 1);
    const std::size_t spectra = static_cast<std::size_t>(2) * count_ * bins;
    impulseRe_.assign(spectra, 0.0f);
    impulseIm_.assign(spectra, 0.0f);
    historyRe_.assign(spectra, 0.0f);
    historyIm_.assign(spectra, 0.0f);
    resultRe_.assign(bins, 0.0f);
    resultIm_.assign(bins, 0.0f);
    timeBlock_.assign(size, 0.0f);
    spectrum_.assign(2 * bins, 0.0f);
    history_.assign(4 * block, 0.0f);
    input_.assign(block, {});
    output_.assign(block, {});
    overlap_.assign(block, {});

    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < count_; ++k) {
            std::fill(timeBlock_.begin(), timeBlock_.end(), 0.0f);
            for (int i = 0; i < block; ++i) timeBlock_[i] = tap(c, std::int64_t{k} * block + i);
            forward(spectrumAt(impulseRe_, c, k), spectrumAt(impulseIm_, c, k));
        }
    }
}

FlightReverb::~FlightReverb() {
    kiss_fftr_free(forward_);
    kiss_fftr_free(inverse_);
}

float FlightReverb::tap(int channel, std::int64_t i) const {
    if (i < 0 || i >= length_ || channel < 0 || channel > 1) return 0.0f;
    return taps_[static_cast<std::size_t>(channel * length_ + i)];
}

void FlightReverb::clear() {
    std::fill(historyRe_.begin(), historyRe_.end(), 0.0f);
    std::fill(historyIm_.begin(), historyIm_.end(), 0.0f);
    std::fill(history_.begin(), history_.end(), 0.0f);
    std::fill(input_.begin(), input_.end(), StereoFloat{});
    std::fill(output_.begin(), output_.end(), StereoFloat{});
    std::fill(overlap_.begin(), overlap_.end(), StereoFloat{});
    frames_ = 0;
    slot_ = 0;
    std::fill(quietSlot_.begin(), quietSlot_.end(), static_cast<unsigned char>(1));
    loudSlots_[0] = loudSlots_[1] = 0;
    quietRun_[0] = quietRun_[1] = block;
}

StereoFloat FlightReverb::process(StereoFloat x) {
    StereoFloat out;
    processBlock(&x, &out, 1);
    return out;
}

void FlightReverb::processBlock(const StereoFloat* in, StereoFloat* out, int count) {
    float* h = history_.data();
    float direct[2][block];
    while (count > 0) {
        // Up to the end of the current input block, where the transform runs.
        const int f = frames_;
        const int n = std::min(count, block - f);
        // The input is kept twice, so the last 512 inputs always lie in one run: output f reads
        // h[f + 1 ... f + 512]. The upper copies go in first; a lower copy h[f + i] is still the
        // input of 512 samples ago for the outputs before f + i, so those wait for the sums.
        for (int i = 0; i < n; ++i) {
            h[block + f + i] = in[i].left;
            h[3 * block + f + i] = in[i].right;
            input_[f + i] = in[i];
        }
        for (int c = 0; c < 2; ++c) {
            // Zeros in a row at the end of this run of inputs.
            int last = -1;
            for (int i = 0; i < n; ++i) {
                if ((c == 0 ? in[i].left : in[i].right) != 0.0f) last = i;
            }
            const bool silent = last < 0 && quietRun_[c] >= block;
            quietRun_[c] =
                last < 0 ? std::min<std::int64_t>(quietRun_[c] + n, 1 << 30) : n - 1 - last;
            if (silent) {
                // Every output here sums 512 zeros.
                std::fill_n(direct[c], n, 0.0f);
            } else {
                directTaps(h + 2 * block * c + f + 1, firstTaps_.data() + block * c, direct[c], n);
            }
        }
        for (int i = 0; i < n; ++i) {
            h[f + i] = in[i].left;
            h[2 * block + f + i] = in[i].right;
            out[i] = {output_[f + i].left + direct[0][i], output_[f + i].right + direct[1][i]};
        }
        frames_ += n;
        if (frames_ == block) {
            transform();
            frames_ = 0;
        }
        in += n;
        out += n;
        count -= n;
    }
}

void FlightReverb::forward(float* re, float* im) {
    auto* cpx = reinterpret_cast<kiss_fft_cpx*>(spectrum_.data());
    kiss_fftr(setup(forward_), timeBlock_.data(), cpx);
    for (int b = 0; b < bins; ++b) {
        re[b] = cpx[b].r;
        im[b] = cpx[b].i;
    }
}

void FlightReverb::transform() {
    auto* cpx = reinterpret_cast<kiss_fft_cpx*>(spectrum_.data());
    for (int c = 0; c < 2; ++c) {
        bool quiet = true;
        for (int i = 0; i < block; ++i) {
            timeBlock_[i] = c == 0 ? input_[i].left : input_[i].right;
            quiet &= timeBlock_[i] == 0.0f;
        }
        unsigned char& mark = quietSlot_[static_cast<std::size_t>(c * count_ + slot_)];
        loudSlots_[c] += (mark != 0 ? 1 : 0) - (quiet ? 1 : 0);
        mark = quiet ? 1 : 0;
        if (!quiet) {
            std::fill(timeBlock_.begin() + block, timeBlock_.end(), 0.0f);
            forward(spectrumAt(historyRe_, c, slot_), spectrumAt(historyIm_, c, slot_));
        }
        if (loudSlots_[c] == 0) {
            // Nothing but zeros for the length of the impulse: the overlap plays out.
            for (int i = 0; i < block; ++i) {
                float& out = c == 0 ? output_[i].left : output_[i].right;
                float& tail = c == 0 ? overlap_[i].left : overlap_[i].right;
                out = tail;
                tail = 0.0f;
            }
            continue;
        }

        float* accRe = resultRe_.data();
        float* accIm = resultIm_.data();
        std::fill(accRe, accRe + bins, 0.0f);
        std::fill(accIm, accIm + bins, 0.0f);
        // The newest block meets taps 512 ... 1023, the one before it 1024 ... 1535, and so on.
        for (int j = 0; j + 1 < count_; ++j) {
            int s = wrapIndex(slot_ - j, count_);
            if (quietSlot_[static_cast<std::size_t>(c * count_ + s)] != 0) continue;
            multiplyAccumulate(accRe, accIm, spectrumAt(historyRe_, c, s),
                               spectrumAt(historyIm_, c, s), spectrumAt(impulseRe_, c, j + 1),
                               spectrumAt(impulseIm_, c, j + 1), bins);
        }
        for (int b = 0; b < bins; ++b) {
            cpx[b].r = accRe[b];
            cpx[b].i = accIm[b];
        }
        kiss_fftri(setup(inverse_), cpx, timeBlock_.data());

        constexpr float unscale = 1.0f / size;
        for (int i = 0; i < block; ++i) {
            float& out = c == 0 ? output_[i].left : output_[i].right;
            float& tail = c == 0 ? overlap_[i].left : overlap_[i].right;
            out = tail + timeBlock_[i] * unscale;
            tail = timeBlock_[i + block] * unscale;
        }
    }
    slot_ = wrapIndex(slot_ + 1, count_);
}

}  // namespace skerryvale::audio
