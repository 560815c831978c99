/*
 * Designs filter sections: the three public factories differ only in two flags passed to one
 * helper, which clamps the corner, turns it into radians per sample and copies the coefficients
 * out.
 */
#include "audio/Biquad.h"

#include <cmath>
#include <numbers>

#include "audio/SectionDesign.h"

namespace skerryvale::audio {

// At 48000 Hz the upper limit is 23760, just below half the rate.
double Biquad::clampCorner(double hz, double rate) {
    double top = 0.495 * rate;
    if (!(hz >= 10.0)) return 10.0;  // NaN lands here too
    return hz > top ? top : hz;
}

// Uses the amplitude scale: 20 dB gives 10 and 0 dB gives 1.
double Biquad::qFromDecibels(double db) {
    return std::pow(10.0, db / 20.0);
}

namespace {

// The result's state is zero, so a sounding filter should take it through retune, not assignment,
// which would wipe its memory.
Biquad section(double hz, double q, double rate, bool low, bool high) {
    const double w = 2.0 * std::numbers::pi * Biquad::clampCorner(hz, rate) / rate;
    const SectionCoefficients<double> c = designSection(w, q, low, high);
    Biquad f;
    f.b0 = c.b0;
    f.b1 = c.b1;
    f.b2 = c.b2;
    f.a1 = c.a1;
    f.a2 = c.a2;
    return f;
}

}  // namespace

Biquad Biquad::lowpass(double hz, double q, double rate) {
    return section(hz, q, rate, true, false);
}

Biquad Biquad::highpass(double hz, double q, double rate) {
    return section(hz, q, rate, false, true);
}

Biquad Biquad::bandpass(double hz, double q, double rate) {
    return section(hz, q, rate, false, false);
}

}  // namespace skerryvale::audio
