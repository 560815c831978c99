#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <vector>

#include "SignalChecks.h"
#include "audio/AudioDSP.h"
#include "support/AllocationCounter.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace skerryvale::audio {
namespace {

constexpr double rate = 48000;

struct Rendered {
    std::vector<double> left, right;
};

// Renders `frames` samples in buffers of `buffer`, the first buffer at host time `start`.
Rendered renderFor(AudioDSP& dsp, int frames, double start = 0, int buffer = 512) {
    Rendered out{std::vector<double>(frames), std::vector<double>(frames)};
    std::vector<float> l(buffer), r(buffer);
    for (int done = 0; done < frames; done += buffer) {
        int n = std::min(buffer, frames - done);
        dsp.render(l.data(), r.data(), n, start + done / rate);
        for (int i = 0; i < n; ++i) {
            out.left[done + i] = l[i];
            out.right[done + i] = r[i];
        }
    }
    return out;
}

// One sample at host time `t`: the control values are then those of the update at t exactly.
void stepTo(AudioDSP& dsp, double t) {
    float l, r;
    dsp.render(&l, &r, 1, t);
}

SynthNote effectTone(Waveform wave, double hz, double duration, double volume, double pan) {
    SynthNote n;
    n.wave = wave;
    n.frequency = n.endFrequency = hz;
    n.sweep = n.duration = duration;
    n.volume = volume;
    n.attack = 0.001;
    n.hold = duration;  // full volume until the end: a steady tone
    n.filter = ToneFilter::none;
    n.pan = pan;
    return n;
}

SynthNote noiseBurst(double duration) {
    SynthNote n = effectTone(Waveform::sine, 1000, duration, 0.5, 0);
    n.noise = true;
    return n;
}

TEST(AudioDSP, NothingPlayedIsExactSilenceOnEverySample) {
    AudioDSP dsp(rate);
    std::vector<float> l(1024, NAN), r(1024, NAN);
    for (int buffer = 0; buffer < 8; ++buffer) {
        dsp.render(l.data(), r.data(), 1024, buffer * 1024 / rate);
        for (int i = 0; i < 1024; ++i) {
            ASSERT_EQ(l[i], 0.0f);
            ASSERT_EQ(r[i], 0.0f);
        }
    }
}

TEST(AudioDSP, NoteStartsOnTheSampleItsTimeGives) {
    struct Case {
        const char* name;
        double epoch, now, time;
        int firstSound;
    };
    const Case cases[] = {
        {"10 ms ahead", 0, 0, 0.01, 480},
        {"20 ms ahead, in the second buffer", 0, 0, 0.02, 960},
        {"on a clock with an origin", 100, 100.5, 0.51, 480},
        {"already late", 0, 0, -0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDSP dsp(rate);
        dsp.submit(OriginCommand{c.epoch});
        dsp.submit(NoteCommand{noiseBurst(0.1), c.time});
        Rendered out = renderFor(dsp, 2048, c.now);
        for (int i = 0; i < c.firstSound; ++i) ASSERT_EQ(out.left[i], 0.0) << i;
        EXPECT_NE(out.left[c.firstSound], 0.0);
    }
}

TEST(AudioDSP, FinishedVoicesAreRemovedAfterTheBuffer) {
    AudioDSP dsp(rate);
    dsp.submit(NoteCommand{noiseBurst(0.001), 0});  // 48 samples
    dsp.submit(NoteCommand{noiseBurst(0.01), 0});   // 480 samples
    renderFor(dsp, 64);
    EXPECT_EQ(dsp.voiceCount(), 1u);
    renderFor(dsp, 512, 64 / rate);
    EXPECT_EQ(dsp.voiceCount(), 0u);
}

TEST(AudioDSP, FadeMovesTrackWeightsAtTheCommandsTimes) {
    using W = std::array<double, 5>;
    struct Case {
        const char* name;
        FadeCommand fade;
        double at;
        W weights;
    };
    const Case cases[] = {
        {"before the start", {2, 1.0, 1.0}, 0.5, {1, 0, 0, 0, 0}},
        {"a quarter through", {2, 1.0, 1.0}, 1.25, {0.75, 0, 0.25, 0, 0}},
        {"done", {2, 1.0, 1.0}, 3.0, {0, 0, 1, 0, 0}},
        {"no duration switches at once", {4, 1.0, 0.0}, 0.5, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDSP dsp(rate);
        dsp.submit(c.fade);
        stepTo(dsp, c.at);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(dsp.weights()[i], c.weights[i], 1e-12) << i;
    }

    // A second fade starts from the weights the first had reached.
    AudioDSP dsp(rate);
    dsp.submit(FadeCommand{2, 0.0, 1.0});
    stepTo(dsp, 0.5);
    dsp.submit(FadeCommand{3, 0.5, 1.0});
    stepTo(dsp, 1.0);
    W expected{0.25, 0, 0.25, 0.5, 0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(dsp.weights()[i], expected[i], 1e-12) << i;
}

TEST(AudioDSP, DuckFallsHoldsAndRecovers) {
    // depth 0.1 at t = 1 with a 0.5 s recovery, from the resting gain 0.3.
    struct Case {
        double at, gain;
    };
    const Case cases[] = {
        {0.99, 0.3},                        // not yet
        {1.0, 0.3},                         // the fall starts
        {1.009, 0.2},                       // halfway down the 18 ms fall
        {1.03, 0.1},                        // held until 55 ms
        {1.555, 0.3 - 0.2 * std::exp(-3)},  // 0.2900425863: 95 % back after the recovery time
        {20.0, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        AudioDSP dsp(rate);
        dsp.submit(DuckCommand{0.1, 1.0, 0.5});
        stepTo(dsp, c.at);
        EXPECT_NEAR(dsp.musicGain(), c.gain, 1e-9);
    }

    // A new duck starts from the gain the previous one had reached.
    AudioDSP dsp(rate);
    dsp.submit(DuckCommand{0.1, 1.0, 0.5});
    stepTo(dsp, 1.009);  // 0.2
    dsp.submit(DuckCommand{0.0, 1.009, 0.5});
    stepTo(dsp, 1.018);  // halfway from 0.2 toward 0
    EXPECT_NEAR(dsp.musicGain(), 0.1, 1e-9);
}

TEST(AudioDSP, PumpDivesAndRecoversByTier) {
    struct Case {
        const char* name;
        std::vector<PumpCommand> pumps;
        double at, gain;
    };
    const Case cases[] = {
        {"before the pump", {{3, 1.0}}, 0.9, 1.0},
        {"at its start", {{3, 1.0}}, 1.0, 1.0},
        {"tier 3 after 4 ms", {{3, 1.0}}, 1.004, 0.42 + 0.58 * std::exp(-1)},
        {"tier 3 recovering", {{3, 1.0}}, 1.1, 1 - 0.58 * std::exp(-1)},
        {"tier 2 after 4 ms", {{2, 1.0}}, 1.004, 0.62 + 0.38 * std::exp(-1)},
        {"tier 1 makes no dip", {{1, 1.0}}, 1.004, 1.0},
        {"the later of two due pumps is current",
         {{3, 1.0}, {2, 1.001}},
         1.002,
         0.62 + 0.38 * std::exp(-0.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDSP dsp(rate);
        for (const PumpCommand& p : c.pumps) dsp.submit(p);
        stepTo(dsp, c.at);
        EXPECT_NEAR(dsp.pumpGain(), c.gain, 1e-9);
    }

    // A tier-1 pump after a deep one restores full depth.
    AudioDSP dsp(rate);
    dsp.submit(PumpCommand{3, 1.0});
    stepTo(dsp, 1.004);
    dsp.submit(PumpCommand{1, 1.5});
    stepTo(dsp, 1.504);
    EXPECT_NEAR(dsp.pumpGain(), 1.0, 1e-12);
}

// While it renders, the mixer flushes denormal numbers to zero: the muffle's memory, decaying
// after a music note, goes from normal numbers straight to zero. The caller's own mode is given
// back, so arithmetic after the render keeps its denormals.
TEST(AudioDSP, TheRenderFlushesDenormalsAndGivesTheThreadItsModeBack) {
#if !defined(__SSE__)
    GTEST_SKIP() << "no SSE control register on this machine";
#else
    AudioDSP dsp(rate);
    SynthNote tone = effectTone(Waveform::sine, 440, 0.01, 0.5, 0);
    tone.music = true;
    dsp.submit(NoteCommand{tone, 0});
    const unsigned mode = _mm_getcsr();
    bool quiet = false;
    int samples = 0;
    for (; samples < 2 * static_cast<int>(rate) && !quiet; ++samples) {
        stepTo(dsp, samples / rate);
        const Biquad& memory = dsp.muffleFilter();
        ASSERT_NE(std::fpclassify(memory.z1), FP_SUBNORMAL) << "sample " << samples;
        ASSERT_NE(std::fpclassify(memory.z2), FP_SUBNORMAL) << "sample " << samples;
        quiet = samples > 480 && memory.z1 == 0 && memory.z2 == 0;
    }
    EXPECT_TRUE(quiet) << "the note's tail never reached zero";
    EXPECT_GT(samples, 480);
    EXPECT_EQ(_mm_getcsr(), mode);
    volatile double smallest = std::numeric_limits<double>::min();
    EXPECT_GT(smallest / 16, 0.0) << "denormals are still flushed after the render";
#endif
}

TEST(AudioDSP, TapeStopFallsOneAndThreeQuarterOctavesAndEnds) {
    struct Case {
        double at, factor;
    };
    const Case cases[] = {{1.9, 1.0},
                          {2.0, 1.0},
                          {2.575, 0.5452538663},  // halfway: 2^-0.875
                          {3.15, 0.2973017788},
                          {10.0, 0.2973017788}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        AudioDSP dsp(rate);
        dsp.submit(TapeStopCommand{2.0});
        stepTo(dsp, c.at);
        EXPECT_NEAR(dsp.tapeFactor(), c.factor, 1e-9);
    }
    AudioDSP dsp(rate);
    dsp.submit(TapeStopCommand{0.0});
    stepTo(dsp, 5.0);
    dsp.submit(TapeStopCommand{std::nullopt});
    stepTo(dsp, 5.001);
    EXPECT_EQ(dsp.tapeFactor(), 1.0);
}

TEST(AudioDSP, TapeStopPitchesMusicAndNeverEffects) {
    struct Case {
        const char* name;
        bool music;
        double heard;
    };
    const Case cases[] = {{"music", true, 440 * 0.29730177875}, {"effect", false, 440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDSP dsp(rate);
        SynthNote n = effectTone(Waveform::sine, 440, 2.0, 0.2, 0);
        n.music = c.music;
        dsp.submit(TapeStopCommand{-5.0});
        dsp.submit(NoteCommand{n, 0});
        Rendered out = renderFor(dsp, 48000 + 4800);
        EXPECT_NEAR(testing::risingCrossings(out.left, 4800, 52800), c.heard, 1.01);
    }
}

TEST(AudioDSP, MuffleGlidesTowardItsTargetInsideTheCornerLimits) {
    // One control update with 0.09 s smoothing moves 1 - exp(-32 / 4320) of the way.
    {
        AudioDSP dsp(rate);
        dsp.submit(MuffleCommand{1000, 0.09});
        stepTo(dsp, 0);
        EXPECT_NEAR(dsp.muffleCutoff(), 18000 - 17000 * (1 - std::exp(-32.0 / 4320)), 1e-9);
        Biquad expected = Biquad::lowpass(dsp.muffleCutoff(), 1.0839269140, rate);
        EXPECT_DOUBLE_EQ(dsp.muffleFilter().b0, expected.b0);
        EXPECT_DOUBLE_EQ(dsp.muffleFilter().a1, expected.a1);
    }
    struct Case {
        double hz, corner;
    };
    const Case cases[] = {{260, 260}, {1, 10}, {0.5, 10}, {1e6, 23760}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        AudioDSP dsp(rate);
        dsp.submit(MuffleCommand{c.hz, 0.0});  // no smoothing: there at the next update
        stepTo(dsp, 0);
        stepTo(dsp, 0.001);
        Biquad expected = Biquad::lowpass(c.corner, 1.0839269140, rate);
        EXPECT_NEAR(dsp.muffleFilter().b0, expected.b0, 1e-15);
        EXPECT_NEAR(dsp.muffleFilter().a1, expected.a1, 1e-12);
        EXPECT_NEAR(dsp.muffleFilter().a2, expected.a2, 1e-12);
    }
}

TEST(AudioDSP, MasterFadesWithA25MillisecondTimeConstant) {
    AudioDSP dsp(rate);
    dsp.submit(MasterCommand{0.0});
    renderFor(dsp, 1200);
    EXPECT_NEAR(dsp.masterLevel(), 0.6 * std::exp(-1.0), 1e-9);  // 0.2207276647
    renderFor(dsp, 12000, 1200 / rate);
    EXPECT_NEAR(dsp.masterLevel(), 0.6 * std::exp(-11.0), 1e-9);
}

// A steady square wave: +-1 between its edges, so the peak the compressor sees is known.
TEST(AudioDSP, CompressorGainOnASteadyTone) {
    struct Case {
        const char* name;
        int voices;
        double pan, level, gain;
    };
    // Hard left at volume 1 gives 0.6 after the master: 1.563 dB over, inside the knee,
    // -0.875 x 4.063^2 / 10 = -1.4445 dB. Two such voices give 1.2: 7.584 dB over, -6.636 dB.
    const Case cases[] = {
        {"below the threshold", 1, -1, 0.5, 1.0},
        {"inside the knee", 1, -1, 1.0, 0.8467920003},
        {"above the knee", 2, -1, 1.0, 0.4658181537},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDSP dsp(rate);
        for (int v = 0; v < c.voices; ++v) {
            dsp.submit(NoteCommand{effectTone(Waveform::square, 50, 1.0, c.level, c.pan), 0});
        }
        Rendered out = renderFor(dsp, 48000);
        // Mid-way through a flat half of the square, 0.2 s in (period 960 samples).
        for (int i : {9600 + 240, 9600 + 720, 24000 + 240}) {
            SCOPED_TRACE(i);
            double flat = 0.6 * c.voices * c.level * (i % 960 < 480 ? 1 : -1);
            EXPECT_NEAR(out.left[i], flat * c.gain, 2e-3 * std::abs(flat));
            EXPECT_NEAR(out.right[i], 0.0, 1e-6);
        }
    }
}

// A steady square of +-v on each music bus, centred (each channel v cos(pi/4)): the plain and
// pump buses pass it at the resting music gain 0.3 and master 0.6; the drive bus goes through
// the saturator, x = clamp(2.2 v cos(pi/4), -1, 1), y = 2 tanh(2.4 x) x 0.5083 once the signal
// holds still, and reaches the output as 0.42 y through the pump bus.
TEST(AudioDSP, MusicBusesOnASteadyTone) {
    const double c = std::sqrt(0.5);
    auto driven = [&](double v) {
        double x = std::min(2.2 * v * c, 1.0);
        return 0.42 * 2 * std::tanh(2.4 * x) * 0.5082980378030282;
    };
    struct Case {
        const char* name;
        bool drive, pump;
        double volume, bus;
    };
    const Case cases[] = {
        {"plain", false, false, 0.5, 0.5 * c},
        {"pump at rest", false, true, 0.5, 0.5 * c},
        {"drive", true, false, 0.5, driven(0.5)},         // x = 0.7778
        {"drive at full scale", true, false, 1.0, 0.42},  // 2 tanh(2.4) x 0.5083 = 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AudioDSP dsp(rate);
        SynthNote n = effectTone(Waveform::square, 50, 0.5, k.volume, 0);
        n.music = true;
        n.drive = k.drive;
        n.pump = k.pump;
        dsp.submit(NoteCommand{n, 0});
        Rendered out = renderFor(dsp, 4800);
        for (int i : {960 + 240, 1920 + 240, 960 + 720, 2880 + 720}) {
            SCOPED_TRACE(i);
            double expected = k.bus * 0.3 * 0.6 * (i % 960 < 480 ? 1 : -1);
            EXPECT_NEAR(out.left[i], expected, 1e-6);
            EXPECT_NEAR(out.right[i], expected, 1e-6);
        }
    }
}

TEST(AudioDSP, MusicIsWeightedByItsTrackAndEffectsAreNot) {
    struct Case {
        const char* name;
        bool music;
        int track;
        bool heard;
    };
    const Case cases[] = {
        {"music on track 0 (weight 1)", true, 0, true},
        {"music on track 2 (weight 0)", true, 2, false},
        {"unweighted music", true, -1, true},
        {"an effect is never weighted", false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDSP dsp(rate);
        SynthNote n = effectTone(Waveform::sine, 440, 0.2, 0.3, 0);
        n.music = c.music;
        n.track = c.track;
        dsp.submit(NoteCommand{n, 0});
        Rendered out = renderFor(dsp, 4800);
        double amplitude = testing::sineAmplitude(out.left, 2400, 4800);
        if (c.heard) {
            EXPECT_GT(amplitude, 0.01);
        } else {
            EXPECT_EQ(amplitude, 0.0);
        }
    }
}

TEST(AudioDSP, SendFeedsAnEchoEvery340MillisecondsAndAReverbThatDies) {
    AudioDSP dsp(rate);
    SynthNote n = effectTone(Waveform::sine, 440, 0.05, 0.3, 0);  // 2400 samples, steady
    n.music = true;
    n.send = true;
    dsp.submit(NoteCommand{n, 0});
    Rendered out = renderFor(dsp, 48000 * 8);
    auto energy = [&](int from, int to) {
        double e = 0;
        for (int i = from; i < to; ++i) {
            e += out.left[i] * out.left[i] + out.right[i] * out.right[i];
        }
        return e;
    };
    // Before the first repeat (0.34 s = 16320 samples) only the reverb rings after the note.
    const double reverbOnly = energy(4800, 16000);
    EXPECT_GT(reverbOnly, 0.0);
    // Each repeat is the previous one times 0.28: energy 0.0784 of it.
    const double first = energy(16320, 16320 + 2400);
    const double second = energy(32640, 32640 + 2400);
    EXPECT_GT(first, 100 * reverbOnly);
    EXPECT_NEAR(second / first, 0.28 * 0.28, 0.003);
    // The reverb has cleared after 1.65 s and the echo has died away by 8 s.
    EXPECT_LT(energy(48000 * 7, 48000 * 8), 1e-20);
    for (double v : out.left) ASSERT_TRUE(std::isfinite(v));
}

TEST(AudioDSP, FullInboxDropsNotesButNeverAControl) {
    AudioDSP dsp(rate);
    for (int i = 0; i < 600; ++i) dsp.submit(NoteCommand{noiseBurst(1.0), 0});
    dsp.submit(MasterCommand{0.0});
    dsp.submit(MuffleCommand{260, 0.0});
    dsp.submit(FadeCommand{3, 0.0, 0.0});
    dsp.submit(TapeStopCommand{0.0});
    renderFor(dsp, 1200);
    EXPECT_EQ(dsp.voiceCount(), AudioDSP::maxVoices);  // 512 received, 254 played
    EXPECT_NEAR(dsp.masterLevel(), 0.6 * std::exp(-1.0), 1e-9);
    EXPECT_NEAR(dsp.muffleCutoff(), 260, 1e-9);
    EXPECT_EQ(dsp.weights()[3], 1.0);
    EXPECT_LT(dsp.tapeFactor(), 1.0);
}

TEST(AudioDSP, BadValuesAreRejectedAtSubmitAndTheGameKeepsPlaying) {
    AudioDSP dsp(rate);
    SynthNote nanPitch = noiseBurst(0.1);
    nanPitch.frequency = NAN;
    dsp.submit(NoteCommand{nanPitch, 0});
    dsp.submit(NoteCommand{noiseBurst(0.1), NAN});
    dsp.submit(NoteCommand{noiseBurst(0.1), INFINITY});
    dsp.submit(MasterCommand{NAN});
    dsp.submit(FadeCommand{7, 0, 1});
    dsp.submit(FadeCommand{1, NAN, 1});
    dsp.submit(DuckCommand{0.1, 0.0, NAN});
    dsp.submit(MuffleCommand{NAN, 0.1});
    dsp.submit(TapeStopCommand{NAN});
    dsp.submit(OriginCommand{INFINITY});
    Rendered out = renderFor(dsp, 2048);
    EXPECT_EQ(dsp.voiceCount(), 0u);
    EXPECT_EQ(dsp.masterLevel(), 0.6);
    EXPECT_EQ(dsp.weights()[0], 1.0);
    EXPECT_EQ(dsp.musicGain(), 0.3);
    EXPECT_EQ(dsp.muffleCutoff(), 18000);
    EXPECT_EQ(dsp.tapeFactor(), 1.0);
    EXPECT_EQ(dsp.epoch(), 0.0);

    // A buffer without a usable time stamp still plays what was sent (on music-clock zero).
    dsp.submit(NoteCommand{noiseBurst(0.1), 0});
    std::vector<float> l(64), r(64);
    dsp.render(l.data(), r.data(), 64, NAN);
    EXPECT_EQ(dsp.voiceCount(), 1u);
    EXPECT_NE(l[0], 0.0f);
    renderFor(dsp, 4800, 0);
    EXPECT_EQ(dsp.voiceCount(), 0u);

    // A duck with no recovery time recovers at once instead of dividing by zero.
    dsp.submit(DuckCommand{0.1, 0.0, 0.0});
    dsp.submit(NoteCommand{noiseBurst(0.1), 2048 / rate});
    out = renderFor(dsp, 2048, 2048 / rate);
    EXPECT_TRUE(std::isfinite(dsp.musicGain()));
    EXPECT_NE(out.left[0], 0.0);
    for (double v : out.left) ASSERT_TRUE(std::isfinite(v));
}

TEST(AudioDSP, RenderNeverWaitsForTheGameSide) {
    AudioDSP dsp(rate);
    std::future<std::size_t> whileHeld;
    {
        CommandInbox::Batch batch = dsp.batch();  // the game side holds the inbox
        batch.add(NoteCommand{noiseBurst(1.0), 0});
        whileHeld = std::async(std::launch::async, [&dsp] {
            renderFor(dsp, 512);
            return dsp.voiceCount();
        });
        ASSERT_EQ(whileHeld.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    EXPECT_EQ(whileHeld.get(), 0u);  // the note waits for the next buffer
    renderFor(dsp, 512, 512 / rate);
    EXPECT_EQ(dsp.voiceCount(), 1u);
}

TEST(AudioDSP, TheMixDoesNotDependOnTheBufferSize) {
    // Voices of every bus starting and ending inside buffers, a pump, and a fade and a tape stop
    // moving the weights and the pitch part of the way: rendered in buffers of 32 samples (one
    // control block each) and in larger ones (multiples of 32, so the control blocks fall on
    // the same samples), the output is the same but for the rounding of the bus sums' order
    // (far below a float's step at these levels).
    auto play = [](int buffer) {
        AudioDSP dsp(rate);
        for (int i = 0; i < 60; ++i) {
            SynthNote n = effectTone(static_cast<Waveform>(i % 4), 120.0 + 37 * i, 0.05 + 0.013 * i,
                                     0.05, (i % 5 - 2) / 2.0);
            n.doubles = i % 3 == 0;
            n.noise = i % 11 == 0;
            n.filter = static_cast<ToneFilter>(i % 4);
            n.cutoff = 2500;
            n.endCutoff = 300;
            n.q = 1;
            n.music = i % 2 == 0;
            n.send = i % 4 == 0;
            n.drive = i % 6 == 0;
            n.pump = i % 6 == 2;
            n.track = i % 3 - 1;
            dsp.submit(NoteCommand{n, 0.0037 * i});
        }
        dsp.submit(FadeCommand{1, 0.1234, 0.2});
        dsp.submit(TapeStopCommand{0.3456});
        dsp.submit(PumpCommand{3, 0.0511});
        return renderFor(dsp, 28800, 0, buffer);
    };
    const Rendered blocks = play(32);
    double loudest = 0;
    for (double v : blocks.left) loudest = std::max(loudest, std::abs(v));
    EXPECT_GT(loudest, 0.02);
    for (int buffer : {64, 256, 4096}) {
        SCOPED_TRACE(buffer);
        const Rendered other = play(buffer);
        for (std::size_t i = 0; i < blocks.left.size(); ++i) {
            ASSERT_NEAR(other.left[i], blocks.left[i], 2e-6) << i;
            ASSERT_NEAR(other.right[i], blocks.right[i], 2e-6) << i;
        }
    }
}

TEST(AudioDSP, RenderAllocatesNothingWithAFullInboxAndEveryVoice) {
    AudioDSP dsp(rate);
    std::vector<float> l(1024), r(1024);
    SynthNote music = effectTone(Waveform::sawtooth, 220, 30, 0.01, 0.3);
    music.music = music.send = music.doubles = true;
    music.filter = ToneFilter::lowpass;
    music.endCutoff = 200;
    music.track = 1;
    double now = 0;
    {
        skerryvale::testing::AllocationScope scope;
        for (int buffer : {64, 128, 256, 500, 512, 1024}) {
            for (int i = 0; i < 512; ++i) {
                SynthNote n = music;
                n.drive = i % 3 == 0;
                n.pump = i % 3 == 1;
                n.noise = i % 7 == 0;
                n.music = i % 5 != 0;
                dsp.submit(NoteCommand{n, now});
            }
            dsp.submit(PumpCommand{3, now});
            dsp.submit(DuckCommand{0.1, now, 0.4});
            dsp.submit(MuffleCommand{900, 0.1});
            dsp.submit(FadeCommand{1, now, 0.5});
            dsp.submit(TapeStopCommand{now});
            for (int pass = 0; pass < 8; ++pass) {
                dsp.render(l.data(), r.data(), buffer, now);
                now += buffer / rate;
            }
            EXPECT_EQ(dsp.voiceCount(), AudioDSP::maxVoices);
        }
        EXPECT_EQ(scope.count(), 0u);
    }
}

}  // namespace
}  // namespace skerryvale::audio
