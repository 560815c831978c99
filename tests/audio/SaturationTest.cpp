#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/Saturation.h"

namespace skerryvale::audio {
namespace {

TEST(Saturation, KnownPointsOfTheCurve) {
    // tanh(ln a) = (a^2 - 1) / (a^2 + 1): ln 2 -> 3/5, ln 3 -> 4/5, ln 3 / 2 -> 1/2.
    struct Case {
        double in, out, tolerance;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {std::log(2.0), 0.6, 2e-16},
        {-std::log(3.0), -0.8, 2e-16},
        {0.5 * std::log(3.0), 0.5, 2e-16},
        {1e-300, 1e-300, 1e-316},  // the slope at 0 is 1
        {30.0, 1.0, 0.0},          // 1 - 2e-26 is 1 in doubles
        {-1000.0, -1.0, 0.0},
    };
    std::vector<double> in, out(std::size(cases) + 3);  // 10: a tail past a multiple of four
    for (const Case& c : cases) in.push_back(c.in);
    in.insert(in.end(), {-0.0, NAN, 0.25});
    hyperbolicTangents(in.data(), out.data(), static_cast<int>(in.size()));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(out[i], cases[i].out, cases[i].tolerance) << cases[i].in;
    }
    EXPECT_TRUE(std::signbit(out[7]));  // -0 stays -0
    EXPECT_TRUE(std::isnan(out[8]));
    // tanh(1/4) = (e^(1/2) - 1) / (e^(1/2) + 1) = 0.24491866240370913
    EXPECT_NEAR(out[9], 0.24491866240370913, 2e-16);
}

TEST(Saturation, ANonFiniteSampleInAnyLaneLeavesItsNeighboursAlone) {
    // Every position of a group of four and of the tail: NaN stays NaN, infinities give +-1,
    // and the samples beside them keep tanh(ln 2) = 3/5.
    struct Case {
        double in, out;  // out NaN: the result is NaN
    };
    const Case cases[] = {{NAN, NAN}, {INFINITY, 1.0}, {-INFINITY, -1.0}};
    for (const Case& c : cases) {
        for (int at = 0; at < 7; ++at) {
            std::vector<double> in(7, std::log(2.0)), out(7);
            in[static_cast<std::size_t>(at)] = c.in;
            hyperbolicTangents(in.data(), out.data(), 7);
            for (int i = 0; i < 7; ++i) {
                const double got = out[static_cast<std::size_t>(i)];
                if (i != at) {
                    EXPECT_NEAR(got, 0.6, 2e-16) << c.in << " at " << at << ", lane " << i;
                } else if (std::isnan(c.out)) {
                    EXPECT_TRUE(std::isnan(got)) << "at " << at;
                } else {
                    EXPECT_EQ(got, c.out) << c.in << " at " << at;
                }
            }
        }
    }
}

TEST(Saturation, StaysWithinAFewUlpsOfTheExactCurveAcrossTheDrivenRange) {
    // The saturator sees arguments in -2.4 ... 2.4; a sweep over a wider range, against the
    // library's tanh, allowing 3 ulps of 1 (the curve's values are at most 1).
    std::vector<double> in(48001), out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = -6.0 + 12.0 * i / 48000.0;
    hyperbolicTangents(in.data(), out.data(), static_cast<int>(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_NEAR(out[i], std::tanh(in[i]), 3.4e-16) << in[i];
    }
}

}  // namespace
}  // namespace skerryvale::audio
