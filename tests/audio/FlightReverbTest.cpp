#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/FlightReverb.h"

namespace skerryvale::audio {
namespace {

// The impulse as the rules build it, worked out here on its own: one generator (seed 2119586313)
// runs through the left channel and on into the right, each tap shaped by (1 - i/L)^3.5 and
// stored as a float, then every tap scaled so the RMS of both channels is 55.125 / rate.
std::vector<float> expectedImpulse(double rate, std::int64_t length) {
    std::vector<float> taps(static_cast<std::size_t>(2 * length));
    std::uint32_t state = 2119586313u;
    double sum = 0;
    for (std::int64_t i = 0; i < 2 * length; ++i) {
        state = state * 1664525u + 1013904223u;
        double value = state / 2147483648.0 - 1.0;
        double shape = std::pow(1.0 - static_cast<double>(i % length) / length, 3.5);
        taps[i] = static_cast<float>(shape * value);
        sum += static_cast<double>(taps[i]) * taps[i];
    }
    double scale = 55.125 / rate / std::max(std::sqrt(sum / (2.0 * length)), 0.000125);
    for (float& t : taps) t = static_cast<float>(t * scale);
    return taps;
}

struct Response {
    std::vector<float> left, right;
};

Response impulseResponse(FlightReverb& reverb, std::size_t samples) {
    Response r{std::vector<float>(samples), std::vector<float>(samples)};
    for (std::size_t i = 0; i < samples; ++i) {
        StereoFloat out = reverb.process(i == 0 ? StereoFloat{1, 1} : StereoFloat{});
        r.left[i] = out.left;
        r.right[i] = out.right;
    }
    return r;
}

TEST(FlightReverb, LengthAndPartitionsFollowTheRate) {
    struct Case {
        double rate;
        std::int64_t length;
        int partitions;
    };
    const Case cases[] = {{48000, 79200, 155}, {44100, 72765, 143}, {96000, 158400, 310}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        FlightReverb reverb(c.rate);
        EXPECT_EQ(reverb.impulseLength(), c.length);
        EXPECT_EQ(reverb.partitions(), c.partitions);
    }
}

TEST(FlightReverb, ImpulseResponseIsTheImpulseWithNoSeamAtSample512) {
    const double rate = 48000;
    FlightReverb reverb(rate);
    const std::int64_t length = 79200;
    const std::vector<float> taps = expectedImpulse(rate, length);
    const std::size_t span = (155 + 2) * 512;
    Response r = impulseResponse(reverb, span);

    double worst = 0;
    for (std::size_t i = 0; i < span; ++i) {
        float left = i < static_cast<std::size_t>(length) ? taps[i] : 0.0f;
        float right = i < static_cast<std::size_t>(length) ? taps[length + i] : 0.0f;
        if (i < 512) {
            // The direct part is exact.
            ASSERT_EQ(r.left[i], left) << i;
            ASSERT_EQ(r.right[i], right) << i;
        }
        worst = std::max(
            {worst, std::abs(double(r.left[i]) - left), std::abs(double(r.right[i]) - right)});
    }
    // Taps here are about 1e-3; the transform's rounding stays far below that.
    EXPECT_LT(worst, 1e-7);
    // The seam: the last direct tap and the first partitioned ones.
    for (std::size_t i : {510u, 511u, 512u, 513u, 1023u, 1024u}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.left[i], taps[i], 1e-7);
        EXPECT_GT(std::abs(r.left[i]), 1e-6);
    }
    // Once every partition has met the impulse (P + 1 blocks), nothing is left: exact zeros.
    for (std::size_t i = 156 * 512; i < span; ++i) {
        ASSERT_EQ(r.left[i], 0.0f) << i;
        ASSERT_EQ(r.right[i], 0.0f) << i;
    }
}

TEST(FlightReverb, ImpulseIsNormalisedAndWideInStereo) {
    struct Case {
        double rate, rms;
    };
    const Case cases[] = {{44100, 0.00125}, {48000, 55.125 / 48000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        FlightReverb reverb(c.rate);
        const std::int64_t length = reverb.impulseLength();
        double sum = 0, ll = 0, rr = 0, lr = 0;
        for (std::int64_t i = 0; i < length; ++i) {
            double l = reverb.tap(0, i), r = reverb.tap(1, i);
            sum += l * l + r * r;
            ll += l * l;
            rr += r * r;
            lr += l * r;
        }
        EXPECT_NEAR(std::sqrt(sum / (2.0 * length)), c.rms, c.rms * 1e-5);
        // Independent noise per channel: almost no correlation between left and right.
        EXPECT_LT(std::abs(lr) / std::sqrt(ll * rr), 0.05);
        EXPECT_EQ(reverb.tap(0, length), 0.0f);
    }
}

TEST(FlightReverb, ResponseIsLinearAndShiftInvariantAcrossBlocks) {
    // An impulse of 0.5 arriving at sample 700 (inside the second block) gives half the response,
    // 700 samples later, with the same seam 512 samples after it.
    FlightReverb reverb(48000);
    const std::vector<float> taps = expectedImpulse(48000, 79200);
    std::vector<float> left(3000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = reverb.process(i == 700 ? StereoFloat{0.5f, 0.0f} : StereoFloat{}).left;
    }
    for (std::size_t i = 0; i < 700; ++i) ASSERT_EQ(left[i], 0.0f);
    for (std::size_t i = 700; i < left.size(); ++i) {
        ASSERT_NEAR(left[i], 0.5f * taps[i - 700], 1e-7) << i;
    }
}

TEST(FlightReverb, BlocksOfAnySizeSoundAsSampleBySample) {
    // A dense input (every tap of the direct part meets a different value), once a sample at a
    // time and once in blocks that start and end anywhere, across the transforms at 512 and 1024.
    std::vector<StereoFloat> input(2600);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = {static_cast<float>(std::sin(0.37 * i)), static_cast<float>(std::cos(0.11 * i))};
    }
    FlightReverb one(48000), blocks(48000);
    std::vector<StereoFloat> expected(input.size()), got(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) expected[i] = one.process(input[i]);
    const int sizes[] = {1, 7, 32, 300, 4, 3, 513, 5, 1, 31, 600};
    std::size_t at = 0;
    for (int k = 0; at < input.size(); ++k) {
        const int n = std::min<int>(sizes[k % 11], static_cast<int>(input.size() - at));
        blocks.processBlock(input.data() + at, got.data() + at, n);
        at += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(got[i].left, expected[i].left) << i;
        ASSERT_EQ(got[i].right, expected[i].right) << i;
    }
    EXPECT_GT(std::abs(got[2000].left), 1e-4);
}

TEST(FlightReverb, AfterLongSilenceTheResponseIsTheSameAgain) {
    // An impulse, more than the impulse's length of silence (its tail dies to exact zeros, and
    // every block of zeros is skipped rather than transformed), then the same impulse again
    // on one channel: the same response, from the same position in a block.
    FlightReverb reverb(48000);
    const std::vector<float> taps = expectedImpulse(48000, 79200);
    const std::size_t gap = 170 * 512;  // past the 155 partitions and the block in hand
    std::vector<StereoFloat> out(gap + 4000);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool pulse = i == 300 || i == gap + 300;
        out[i] = reverb.process(pulse ? StereoFloat{1, i == 300 ? 1.0f : 0.0f} : StereoFloat{});
    }
    for (std::size_t i = 157 * 512; i < gap + 300; ++i) {
        ASSERT_EQ(out[i].left, 0.0f) << i;
        ASSERT_EQ(out[i].right, 0.0f) << i;
    }
    for (std::size_t i = 0; i < 3700; ++i) {
        ASSERT_EQ(out[gap + 300 + i].left, out[300 + i].left) << i;
        ASSERT_NEAR(out[gap + 300 + i].left, taps[i], 1e-7) << i;
        ASSERT_EQ(out[gap + 300 + i].right, 0.0f) << i;  // the right channel stayed silent
    }
}

TEST(FlightReverb, ClearForgetsEveryInput) {
    FlightReverb reverb(48000);
    for (int i = 0; i < 3000; ++i) reverb.process({0.3f, -0.2f});
    reverb.clear();
    for (int i = 0; i < 2048; ++i) {
        StereoFloat out = reverb.process({});
        ASSERT_EQ(out.left, 0.0f);
        ASSERT_EQ(out.right, 0.0f);
    }
}

TEST(FlightReverb, UnusableRatesAreRefused) {
    for (double rate : {0.0, -48000.0, double(NAN), double(INFINITY), 1e9}) {
        SCOPED_TRACE(rate);
        EXPECT_THROW(FlightReverb{rate}, std::runtime_error);
    }
}

}  // namespace
}  // namespace skerryvale::audio
