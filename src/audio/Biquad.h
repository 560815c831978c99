#pragma once

namespace skerryvale::audio {

// One second-order filter section in transposed direct form II, coefficients normalised so that
// a0 = 1. The factories are the usual cookbook designs; every corner is kept between 10 Hz and
// 0.495 x rate, so a swept or mistyped corner can never make a section unstable.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double process(double x) {
        double y = b0 * x + z1;
        z1 = z2 + b1 * x - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // Takes the coefficients of `design`, keeping this section's state.
    void retune(const Biquad& design) {
        b0 = design.b0;
        b1 = design.b1;
        b2 = design.b2;
        a1 = design.a1;
        a2 = design.a2;
    }

    void clearState() { z1 = z2 = 0; }

    static double clampCorner(double hz, double rate);
    // `q` is the plain quality factor here; callers holding decibels convert with qFromDecibels.
    static Biquad lowpass(double hz, double q, double rate);
    static Biquad highpass(double hz, double q, double rate);
    static Biquad bandpass(double hz, double q, double rate);
    static double qFromDecibels(double db);
};

}  // namespace skerryvale::audio
