#pragma once

// Small measurements on rendered buffers, shared by the audio tests.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace skerryvale::audio::testing {

// The sine table as the mixer makes it: sin(2 pi k / 4096) for k = 0 ... 4096.
inline std::vector<double> sineTable() {
    std::vector<double> t(4097);
    for (int k = 0; k <= 4096; ++k) t[k] = std::sin(2 * std::numbers::pi * k / 4096);
    return t;
}

// Rising zero crossings (from <= 0 to > 0) in samples [from, to).
inline int risingCrossings(const std::vector<double>& x, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to && i < x.size(); ++i) {
        if (x[i - 1] <= 0 && x[i] > 0) ++n;
    }
    return n;
}

// Magnitude of the signal's component at `hz` (Goertzel), normalised so a unit sine gives 1.
inline double toneMagnitude(const std::vector<double>& x, double hz, double rate) {
    double w = 2 * std::numbers::pi * hz / rate;
    double re = 0, im = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        re += x[i] * std::cos(w * static_cast<double>(i));
        im -= x[i] * std::sin(w * static_cast<double>(i));
    }
    return 2 * std::sqrt(re * re + im * im) / static_cast<double>(x.size());
}

// Amplitude of a steady sine from its mean square over [from, to) (a whole number of periods).
inline double sineAmplitude(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += x[i] * x[i];
    return std::sqrt(2 * sum / static_cast<double>(to - from));
}

}  // namespace skerryvale::audio::testing
