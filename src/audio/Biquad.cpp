#include "audio/Biquad.h"

#include <cmath>
#include <numbers>

namespace skerryvale::audio {

double Biquad::clampCorner(double hz, double rate) {
    double top = 0.495 * rate;
    if (!(hz >= 10.0)) return 10.0;  // NaN lands here too
    return hz > top ? top : hz;
}

double Biquad::qFromDecibels(double db) { return std::pow(10.0, db / 20.0); }

namespace {
struct Corner {
    double cosw;
    double sinw;
};

Corner cornerOf(double hz, double rate) {
    double w = 2.0 * std::numbers::pi * Biquad::clampCorner(hz, rate) / rate;
    return {std::cos(w), std::sin(w)};
}
}  // namespace

Biquad Biquad::lowpass(double hz, double q, double rate) {
    Corner c = cornerOf(hz, rate);
    double alpha = c.sinw / (2.0 * q);
    double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = (1.0 - c.cosw) / 2.0 / a0;
    f.b1 = (1.0 - c.cosw) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c.cosw / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::highpass(double hz, double q, double rate) {
    Corner c = cornerOf(hz, rate);
    double alpha = c.sinw / (2.0 * q);
    double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = (1.0 + c.cosw) / 2.0 / a0;
    f.b1 = -(1.0 + c.cosw) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c.cosw / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::bandpass(double hz, double q, double rate) {
    Corner c = cornerOf(hz, rate);
    double alpha = c.sinw / (2.0 * q);
    double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = alpha / a0;
    f.b1 = 0.0;
    f.b2 = -alpha / a0;
    f.a1 = -2.0 * c.cosw / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

}  // namespace skerryvale::audio
