#include "audio/FlightReverb.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "audio/NoiseGenerator.h"
#include "audio/VectorClones.h"
#include "engine/Numerics.h"

namespace skerryvale::audio {

namespace {

kiss_fftr_cfg setup(void* handle) { return static_cast<kiss_fftr_cfg>(handle); }

// Both hot loops are built for the baseline and for AVX2 (VectorClones.h); every sum keeps its
// order whatever the vector width, so they give the same bits either way.

// A 512-point dot product with sixteen running sums, so it keeps the vector units busy without
// reordering a single sum behind the compiler's back.
SKERRYVALE_VECTOR_CLONES
float dot512(const float* a, const float* b) {
    float acc[16] = {};
    for (int i = 0; i < FlightReverb::block; i += 16) {
        for (int j = 0; j < 16; ++j) acc[j] += a[i + j] * b[i + j];
    }
    for (int width = 8; width > 0; width /= 2) {
        for (int j = 0; j < width; ++j) acc[j] += acc[j + width];
    }
    return acc[0];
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
}

StereoFloat FlightReverb::process(StereoFloat x) {
    const int f = frames_;
    const StereoFloat o = output_[f];
    float* h = history_.data();
    h[f] = h[f + block] = x.left;
    h[2 * block + f] = h[3 * block + f] = x.right;
    float left = dot512(h + f + 1, firstTaps_.data());
    float right = dot512(h + 2 * block + f + 1, firstTaps_.data() + block);
    input_[f] = x;
    if (++frames_ == block) {
        transform();
        frames_ = 0;
    }
    return {o.left + left, o.right + right};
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
        for (int i = 0; i < block; ++i) timeBlock_[i] = c == 0 ? input_[i].left : input_[i].right;
        std::fill(timeBlock_.begin() + block, timeBlock_.end(), 0.0f);
        forward(spectrumAt(historyRe_, c, slot_), spectrumAt(historyIm_, c, slot_));

        float* accRe = resultRe_.data();
        float* accIm = resultIm_.data();
        std::fill(accRe, accRe + bins, 0.0f);
        std::fill(accIm, accIm + bins, 0.0f);
        // The newest block meets taps 512 ... 1023, the one before it 1024 ... 1535, and so on.
        for (int j = 0; j + 1 < count_; ++j) {
            int s = wrapIndex(slot_ - j, count_);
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
