#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "SignalChecks.h"
#include "audio/Biquad.h"

namespace skerryvale::audio {
namespace {

constexpr double rate = 48000;

struct CoefficientCase {
    const char* name;
    Biquad (*design)(double, double, double);
    double b0, b1, b2, a1, a2;
};

// At a quarter of the rate, w = pi/2: cos w = 0 and sin w = 1, so with Q = 1 alpha = 1/2 and
// a0 = 3/2; every coefficient is then a simple fraction.
TEST(Biquad, CookbookCoefficientsAtAQuarterOfTheRate) {
    const CoefficientCase cases[] = {
        {"lowpass", Biquad::lowpass, 1.0 / 3, 2.0 / 3, 1.0 / 3, 0, 1.0 / 3},
        {"highpass", Biquad::highpass, 1.0 / 3, -2.0 / 3, 1.0 / 3, 0, 1.0 / 3},
        {"bandpass", Biquad::bandpass, 1.0 / 3, 0, -1.0 / 3, 0, 1.0 / 3},
    };
    for (const CoefficientCase& c : cases) {
        SCOPED_TRACE(c.name);
        Biquad f = c.design(12000, 1.0, rate);
        EXPECT_NEAR(f.b0, c.b0, 1e-12);
        EXPECT_NEAR(f.b1, c.b1, 1e-12);
        EXPECT_NEAR(f.b2, c.b2, 1e-12);
        EXPECT_NEAR(f.a1, c.a1, 1e-12);
        EXPECT_NEAR(f.a2, c.a2, 1e-12);
    }
}

TEST(Biquad, CornersAreHeldBetweenTenHertzAndJustBelowNyquist) {
    struct Case {
        double asked, used;
    };
    const Case cases[] = {{-50, 10},      {3, 10},        {10, 10}, {440, 440},
                          {23760, 23760}, {30000, 23760}, {NAN, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_DOUBLE_EQ(Biquad::clampCorner(c.asked, rate), c.used);
        Biquad asked = Biquad::lowpass(c.asked, 1.0, rate);
        Biquad used = Biquad::lowpass(c.used, 1.0, rate);
        EXPECT_DOUBLE_EQ(asked.b0, used.b0);
        EXPECT_DOUBLE_EQ(asked.a1, used.a1);
        EXPECT_DOUBLE_EQ(asked.a2, used.a2);
    }
}

// A cookbook low- or high-pass passes its corner frequency with gain Q; the band-pass (0 dB
// peak) passes its centre with gain 1. Measured on a steady 1 kHz sine, 48 samples a period.
TEST(Biquad, GainAtTheCornerOnARenderedSine) {
    const double q = std::pow(10.0, 0.55 / 20);  // 1.0653688637
    struct Case {
        const char* name;
        Biquad filter;
        double gain;
    };
    const Case cases[] = {{"lowpass", Biquad::lowpass(1000, q, rate), q},
                          {"highpass", Biquad::highpass(1000, q, rate), q},
                          {"bandpass", Biquad::bandpass(1000, 2.2, rate), 1.0}};
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y(24000);
        for (std::size_t i = 0; i < y.size(); ++i) {
            y[i] = c.filter.process(std::sin(2 * std::numbers::pi * 1000 * i / rate));
        }
        EXPECT_NEAR(testing::sineAmplitude(y, 19200, 24000), c.gain, 1e-4);
    }
}

TEST(Biquad, QInDecibels) {
    EXPECT_NEAR(Biquad::qFromDecibels(1), 1.1220184543, 1e-10);
    EXPECT_NEAR(Biquad::qFromDecibels(0.7), 1.0839269140, 1e-10);
    EXPECT_DOUBLE_EQ(Biquad::qFromDecibels(0), 1.0);
}

}  // namespace
}  // namespace skerryvale::audio
