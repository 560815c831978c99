/*
 * Tests one synthesised voice from its description to its samples. A composed voice becomes a note
 * through a patch, the note is limited or rejected, and a sounding voice is built from it at 48
 * kHz and then advanced one sample per render call. Because a voice carries its own position,
 * phase and filter state, the tests depend on the exact number of calls made before each check.
 * Flat tables expose the envelope and pan directly, while a real sine table is used where pitch or
 * filtering matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SignalChecks.h"
#include "audio/Score.h"
#include "audio/SoundingNote.h"

namespace skerryvale::audio {
namespace {

constexpr double rate = 48000;

// Tables of ones: the source is then exactly 1 (2 for a doubled voice), so a voice's output is
// its pan gain times its envelope and the envelope can be read off sample by sample.
struct FlatTables {
    // The length of 4097 is that of the real sine table, 4096 steps and the closing point, so one
    // vector can stand in for both noise and sine.
    std::vector<double> ones = std::vector<double>(4097, 1.0);
    // The result only points into the vector, so this object has to outlive every render call that
    // uses it.
    VoiceTables tables() const { return {ones.data(), 4097, ones.data()}; }
};

struct RealTables {
    std::vector<double> sine = testing::sineTable();
    // Constant noise is enough here, since the tests using these tables play oscillators and not
    // noise.
    std::vector<double> noise = std::vector<double>(96000, 0.5);
    VoiceTables tables() const { return {noise.data(), 96000, sine.data()}; }
};

// A steady note: start and end pitch are equal, so the sweep has nothing to change, and no filter
// colours the source. With the hold not set here, a test that needs one sets it afterwards.
SynthNote tone(Waveform wave, double hz, double duration) {
    SynthNote n;
    n.wave = wave;
    n.frequency = n.endFrequency = hz;
    n.sweep = n.duration = duration;
    n.volume = 0.5;
    n.attack = 0.001;
    n.filter = ToneFilter::none;
    return n;
}

// Envelope gain used for each sample (the left output of a centred voice over a flat source).
std::vector<double> envelope(SoundingNote voice, double sourceValue, std::int64_t samples) {
    FlatTables flat;
    std::vector<double> g(static_cast<std::size_t>(samples));
    // A centred voice has a pan gain of sqrt(0.5), about 0.7071, so dividing by that and by the
    // source value leaves the envelope alone. The voice is a copy, and each call moves it on by
    // one sample, so g[k] is the gain of sample k.
    for (auto& v : g) v = voice.render(flat.tables(), 1.0).left / (std::sqrt(0.5) * sourceValue);
    return g;
}

TEST(SoundingNote, SampleCountsTruncateAndNeverFallBelowOne) {
    struct Case {
        const char* name;
        double duration, attack, hold, sweep;
        std::int64_t total, attackSamples, holdSamples, sweepSamples;
    };
    // Times become samples by multiplying by 48000 and dropping the fraction, so 0.13 s gives
    // 6240. A duration of 1e-6 s gives 0.048, which truncates to 0 and is raised to 1. The hold is
    // a position counted from the start of the note and is not allowed before the end of the
    // attack: 0.005 s would be 240, but an attack of 480 lifts it to 480.
    const Case cases[] = {
        {"kick", 0.5, 0.004, 0, 0.13, 24000, 192, 192, 6240},
        // 0.018 x 48000 is 863.99999999999989 in doubles; the count truncates.
        {"lead of one second", 1, 0.018, 0.55, 1, 48000, 863, 26400, 48000},
        {"shorter than a sample", 1e-6, 0, 0, 0, 1, 1, 1, 1},
        {"hold inside the attack", 0.1, 0.01, 0.005, 0.1, 4800, 480, 480, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SynthNote n = tone(Waveform::sine, 440, c.duration);
        n.attack = c.attack;
        n.hold = c.hold;
        n.sweep = c.sweep;
        SoundingNote v(n, rate, 0);
        EXPECT_EQ(v.total(), c.total);
        EXPECT_EQ(v.attack(), c.attackSamples);
        EXPECT_EQ(v.hold(), c.holdSamples);
        EXPECT_EQ(v.sweep(), c.sweepSamples);
    }
}

// A "lead" of 1 s at volume 0.2: two oscillators at 0.1 each, up to 0.1 by the end of the attack,
// held until 0.55 s, a step down to 0.072 and a decay to 0.0001 at 1 s.
TEST(SoundingNote, LeadEnvelopeRisesHoldsStepsAndDecays) {
    ScoreVoice lead{"lead", 440, 1.0, 0.2, 0, Waveform::sine};
    // The patch doubles a lead and halves its volume, so each oscillator has 0.1. On flat tables
    // the two add up to a source of 2, which is the value passed to envelope below.
    SynthNote n = SynthNote::fromVoice(lead, 0.5, 0);
    n.filter = ToneFilter::none;
    // One sample more than the note lasts, so that index 48000 shows the silence after the end.
    std::vector<double> g = envelope(SoundingNote(n, rate, 0), 2.0, 48001);

    // The gain per sample is a constant factor: it has to fall by 720 (0.072 / 0.0001) in 21600
    // samples. Halfway, at sample 37200, it is therefore 0.072 / sqrt(720), about 0.00268, and not
    // the mean of the two ends.
    const double decay = std::pow(0.0001 / 0.072, 1.0 / 21600);  // from 26400 to 48000
    struct Point {
        std::size_t sample;
        double gain;
    };
    const Point points[] = {
        {0, 0.0001},
        {431, 0.0001 * std::pow(1000.0, 431.0 / 863)},  // halfway up, geometrically
        {863, 0.1},
        {20000, 0.1},
        {26400, 0.1},
        {26401, 0.072 * decay},
        {37200, 0.072 * std::pow(decay, 10800)},
        {47999, 0.072 * std::pow(decay, 21599)},  // 0.0001 x 720^(1/21600)
        {48000, 0.0},                             // over
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.sample);
        // The tolerance is relative, as gains range from 0.1 down to 0.0001. The small absolute
        // part covers the rounding left where the expected gain is 0.
        EXPECT_NEAR(g[p.sample], p.gain, p.gain * 1e-9 + 1e-15);
    }
}

TEST(SoundingNote, HoldInsideTheAttackMeansNoHoldAndNoStep) {
    SynthNote n = tone(Waveform::sine, 440, 0.1);
    n.noise = true;
    n.attack = 0.01;  // 480 samples
    n.hold = 0.005;   // 240: inside the attack
    // If the step down were applied, the decay would start from 0.5 x 0.72 = 0.36. The check at
    // sample 481 tells this apart from a decay starting at the full 0.5.
    n.holdLevel = 0.72;
    std::vector<double> g = envelope(SoundingNote(n, rate, 0), 1.0, 4800);
    // The decay begins where the attack ends, leaving 4320 samples to fall from 0.5 to 0.0001. The
    // last sample, 4799, has taken 4319 of those steps and so sits one step above the floor.
    const double decay = std::pow(0.0001 / 0.5, 1.0 / (4800 - 480));
    EXPECT_NEAR(g[480], 0.5, 1e-12);
    EXPECT_NEAR(g[481], 0.5 * decay, 1e-12);
    EXPECT_NEAR(g[4799], 0.5 * std::pow(decay, 4319), 1e-12);
}

TEST(SoundingNote, OffsetWaitsInSilenceAndTheLengthCountsFromTheFirstSound) {
    SynthNote n = tone(Waveform::sine, 440, 0.01);  // 480 samples
    n.noise = true;
    SoundingNote v(n, rate, 100);
    FlatTables flat;
    for (int i = 0; i < 100; ++i) {
        Stereo s = v.render(flat.tables(), 1.0);
        ASSERT_EQ(s.left, 0.0) << i;
        ASSERT_EQ(s.right, 0.0) << i;
    }
    // The first audible sample has the starting gain of 0.0001, which shows that the envelope did
    // not advance during the 100 silent samples.
    EXPECT_NEAR(v.render(flat.tables(), 1.0).left, std::sqrt(0.5) * 0.0001, 1e-15);
    // With the sample just rendered this makes 480, the full length. If the wait counted towards
    // the length, the voice would have ended 100 samples sooner.
    for (int i = 1; i < 480; ++i) v.render(flat.tables(), 1.0);
    EXPECT_TRUE(v.finished());
    EXPECT_EQ(v.render(flat.tables(), 1.0).left, 0.0);

    SoundingNote early(n, rate, -250);  // a start in the past starts at once
    EXPECT_NE(early.render(flat.tables(), 1.0).left, 0.0);
}

TEST(SoundingNote, EqualPowerPan) {
    struct Case {
        double pan, left, right;
    };
    // The pan maps to an angle (pan + 1) x pi / 4, with the cosine for the left and the sine for
    // the right. For -0.5 the angle is pi / 8, giving 0.9239 and 0.3827. The squares add up to 1
    // at each position, so the power stays constant.
    const Case cases[] = {{-1, 1, 0},
                          {-0.5, 0.9238795325, 0.3826834324},
                          {0, 0.7071067812, 0.7071067812},
                          {0.5, 0.3826834324, 0.9238795325},
                          {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        SynthNote n = tone(Waveform::sine, 440, 0.1);
        n.noise = true;
        n.pan = c.pan;
        SoundingNote v(n, rate, 0);
        EXPECT_NEAR(v.pan().left, c.left, 1e-9);
        EXPECT_NEAR(v.pan().right, c.right, 1e-9);
        FlatTables flat;
        Stereo s = v.render(flat.tables(), 1.0);
        // The first sample of a flat source is the pan gain times the opening envelope gain,
        // 0.0001, so this confirms that render applies the gains that pan() reports.
        EXPECT_NEAR(s.left, c.left * 0.0001, 1e-13);
        EXPECT_NEAR(s.right, c.right * 0.0001, 1e-13);
    }
}

TEST(SoundingNote, PitchOfEveryShapeCountedByZeroCrossings) {
    struct Case {
        const char* name;
        Waveform wave;
        bool doubles;
        double hz, rateFactor, heard;
    };
    // The rate factor scales the pitch at render time and leaves the note alone: 440 x 0.2973
    // gives 130.81 Hz. A doubled voice is still expected to be heard at its written pitch.
    const Case cases[] = {
        {"sine", Waveform::sine, false, 440, 1, 440},
        {"triangle", Waveform::triangle, false, 220, 1, 220},
        {"sawtooth", Waveform::sawtooth, false, 1000, 1, 1000},
        {"square", Waveform::square, false, 3000, 1, 3000},
        {"doubled sine", Waveform::sine, true, 110, 1, 110},
        {"sine at the bottom of a tape stop", Waveform::sine, false, 440, 0.29730177875, 130.81},
    };
    RealTables real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The note lasts 1.2 s, longer than the second that is measured, so the envelope does not
        // end inside the window.
        SynthNote n = tone(c.wave, c.hz, 1.2);
        n.doubles = c.doubles;
        SoundingNote v(n, rate, 0);
        std::vector<double> x(48000);
        for (double& s : x) s = v.render(real.tables(), c.rateFactor).left;
        // Over exactly one second the number of crossings equals the pitch in hertz. The phase at
        // the two edges can add or lose one crossing, hence a tolerance just above 1.
        EXPECT_NEAR(testing::risingCrossings(x, 0, 48000), c.heard, 1.01);
    }
}

TEST(SoundingNote, IncrementStopsAtNyquistLimit) {
    // 30 kHz asks for 0.625 cycles a sample; the oscillator holds 0.49, 23520 Hz.
    RealTables real;
    SoundingNote v(tone(Waveform::sine, 30000, 1.2), rate, 0);
    std::vector<double> x(4800);
    for (double& s : x) s = v.render(real.tables(), 1.0).left;
    // In 4800 samples the frequencies that fit a whole number of periods lie 10 Hz apart. All
    // three probed tones are such multiples, so a steady tone at 23520 Hz would give nothing at
    // the others, and the factor of 50 leaves room for the spread that the envelope causes.
    double at = testing::toneMagnitude(x, 23520, rate);
    EXPECT_GT(at, 0.2);
    EXPECT_LT(testing::toneMagnitude(x, 18000, rate), at / 50);
    EXPECT_LT(testing::toneMagnitude(x, 23000, rate), at / 50);
}

TEST(SoundingNote, PitchSweepsReachTheirEndAndStay) {
    struct Case {
        const char* kind;
        double hz, end;
        std::int64_t sweepSamples;
    };
    // Sweep times are fixed by the kind: 0.13 s is 6240 samples and 0.16 s is 7680. The kick ends
    // at 39 Hz here from 55 Hz, just as it does from 132 Hz in the patch table below.
    const Case cases[] = {{"kick", 55, 39, 6240}, {"heart", 30, 24, 7680}};
    RealTables real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SynthNote n = SynthNote::fromVoice(ScoreVoice{c.kind, c.hz, 1.0, 0.1}, 0.5, -1);
        SoundingNote v(n, rate, 0);
        EXPECT_EQ(v.sweep(), c.sweepSamples);
        std::vector<double> x(48000);
        for (std::int64_t i = 0; i < 48000; ++i) {
            x[i] = v.render(real.tables(), 1.0).left;
            // The first check falls right after the last sample of the sweep, when i + 1 samples
            // have been rendered. The second, much later, shows that the pitch stops there instead
            // of sliding on.
            if (i + 1 == c.sweepSamples || i == 30000) {
                EXPECT_NEAR(v.delta() * rate, c.end, 1e-6 * c.end) << i;
            }
        }
        // 0.2 s ... 1 s at the end pitch: 0.8 s of it.
        EXPECT_NEAR(testing::risingCrossings(x, 9600, 48000), 0.8 * c.end, 1.01);
    }
}

TEST(SoundingNote, FilterCornerSweepsExponentiallyOverTheNote) {
    SynthNote n = tone(Waveform::sawtooth, 220, 1.0);
    n.filter = ToneFilter::lowpass;
    n.cutoff = 1000;
    n.endCutoff = 250;
    n.q = 0.55;
    SoundingNote v(n, rate, 0);
    RealTables real;
    // Recomputed every 32 samples: after 750 of 1500 steps the corner is halfway, geometrically.
    for (int i = 0; i < 24000; ++i) v.render(real.tables(), 1.0);
    // The ratio over the whole note is 0.25, so half of the steps give 1000 x sqrt(0.25) = 500. A
    // linear slide would be at 625.
    EXPECT_NEAR(v.cutoff(), 500, 1e-6);
    for (int i = 24000; i < 48000; ++i) v.render(real.tables(), 1.0);
    EXPECT_NEAR(v.cutoff(), 250, 1e-6);
    // The last coefficients were made for the corner before the last step.
    Biquad expected =
        SoundingNote::design(ToneFilter::lowpass, 250 / std::pow(0.25, 32.0 / 48000), 0.55, rate);
    // Coefficients are designed first and the corner is stepped afterwards, so they lag the
    // reported cutoff by one step: they belong to about 250.23 Hz while cutoff() already gives
    // 250.
    EXPECT_NEAR(v.filter().b0, expected.b0, 1e-12);
    EXPECT_NEAR(v.filter().a1, expected.a1, 1e-12);
}

TEST(SoundingNote, AVoiceThatGoesNonFiniteFallsSilentAndEnds) {
    SynthNote n = tone(Waveform::sine, 440, 1.0);
    n.volume = NAN;  // never reaches the mixer (see playable), but a voice must still hold
    SoundingNote v(n, rate, 0);
    RealTables real;
    for (int i = 0; i < 10; ++i) {
        Stereo s = v.render(real.tables(), 1.0);
        EXPECT_TRUE(std::isfinite(s.left) && std::isfinite(s.right));
    }
    // The note would last 48000 samples, so being finished after ten means that the bad value
    // ended it, and not its length.
    EXPECT_TRUE(v.finished());
}

// A non-finite number rejects the whole note, whereas a finite value out of range is moved to the
// nearest allowed one. The frequency and volume floors stay above zero, which geometric ramps
// need, because no constant factor leads to or from zero.
TEST(SynthNote, PlayableRejectsNonFiniteAndClampsTheRest) {
    SynthNote good = tone(Waveform::sine, 440, 0.5);
    struct Case {
        const char* name;
        void (*edit)(SynthNote&);
        bool kept;
        // Null for the rejected cases, where there is no note to look at.
        void (*check)(const SynthNote&);
    };
    const Case cases[] = {
        {"plain", [](SynthNote&) {}, true, [](const SynthNote& n) { EXPECT_EQ(n.frequency, 440); }},
        {"NaN frequency", [](SynthNote& n) { n.frequency = NAN; }, false, nullptr},
        {"infinite duration", [](SynthNote& n) { n.duration = INFINITY; }, false, nullptr},
        {"NaN pan", [](SynthNote& n) { n.pan = NAN; }, false, nullptr},
        {"negative duration", [](SynthNote& n) { n.duration = -3; }, true,
         [](const SynthNote& n) { EXPECT_EQ(n.duration, 0); }},
        {"zero frequency", [](SynthNote& n) { n.frequency = 0; }, true,
         [](const SynthNote& n) { EXPECT_EQ(n.frequency, 1); }},
        {"silent volume", [](SynthNote& n) { n.volume = 0; }, true,
         [](const SynthNote& n) { EXPECT_EQ(n.volume, 0.0001); }},
        {"pan beyond the right", [](SynthNote& n) { n.pan = 4; }, true,
         [](const SynthNote& n) { EXPECT_EQ(n.pan, 1); }},
        {"track beyond the five", [](SynthNote& n) { n.track = 5; }, true,
         [](const SynthNote& n) { EXPECT_EQ(n.track, -1); }},
        {"band-pass Q of zero",
         [](SynthNote& n) {
             n.filter = ToneFilter::bandpass;
             n.q = 0;
         },
         true, [](const SynthNote& n) { EXPECT_EQ(n.q, 0.05); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SynthNote n = good;
        c.edit(n);
        std::optional<SynthNote> p = playable(n);
        // This has to be an assertion that stops the test: if a note came back where none was
        // expected, the next line would call a null check.
        ASSERT_EQ(p.has_value(), c.kept);
        if (p) c.check(*p);
    }
}

// The expected numbers hold for an intensity of 0.5. A riser's corner climbs to 16 times its start
// but no higher than 9000: 320 gives 5120, while 800 would give 12800 and is capped. Lead and
// chord are doubled, so each oscillator gets half the volume, and their hold is 0.55 of the
// duration, 1.1 s for a chord of 2 s. The whistle gets the values of the counter, except for a
// shorter attack and no send.
TEST(SynthNote, PatchOfEachKindOfComposedVoice) {
    struct Case {
        ScoreVoice voice;
        bool noise;
        Waveform wave;
        double endFrequency, sweep, attack;
        ToneFilter filter;
        double cutoff, endCutoff, q;
        bool doubles, send;
        double volume, hold;
    };
    const double i = 0.5;  // intensity
    const Case cases[] = {
        {{"kick", 132, 0.18, 0.09},
         false,
         Waveform::sine,
         39,
         0.13,
         0.004,
         ToneFilter::lowpass,
         1000,
         1000,
         0.55,
         false,
         false,
         0.09,
         0},
        {{"heart", 60, 0.22, 0.13},
         false,
         Waveform::sine,
         33,
         0.16,
         0.004,
         ToneFilter::lowpass,
         420,
         420,
         0.55,
         false,
         false,
         0.13,
         0},
        {{"hat", 9500, 0.03, 0.02},
         true,
         Waveform::triangle,
         9500,
         0.03,
         0.004,
         ToneFilter::highpass,
         9500,
         9500,
         0.55,
         false,
         false,
         0.02,
         0},
        {{"snare", 1900, 0.11, 0.075},
         true,
         Waveform::triangle,
         1900,
         0.11,
         0.004,
         ToneFilter::bandpass,
         1900,
         1900,
         0.55,
         false,
         false,
         0.075,
         0},
        {{"riser", 320, 2.0, 0.05},
         true,
         Waveform::triangle,
         320,
         2.0,
         1.8,
         ToneFilter::bandpass,
         320,
         5120,
         2.2,
         false,
         false,
         0.05,
         0},
        {{"riser", 800, 2.0, 0.05},
         true,
         Waveform::triangle,
         800,
         2.0,
         1.8,
         ToneFilter::bandpass,
         800,
         9000,
         2.2,
         false,
         false,
         0.05,
         0},
        {{"bass", 110, 0.3, 0.12, 0, Waveform::sawtooth},
         false,
         Waveform::sawtooth,
         110,
         0.3,
         0.004,
         ToneFilter::lowpass,
         1450,
         435,
         0.55,
         false,
         false,
         0.12,
         0},
        {{"lead", 440, 1.0, 0.2},
         false,
         Waveform::triangle,
         440,
         1.0,
         0.018,
         ToneFilter::lowpass,
         3400,
         1870,
         0.55,
         true,
         true,
         0.1,
         0.55},
        {{"chord", 220, 2.0, 0.036},
         false,
         Waveform::triangle,
         220,
         2.0,
         0.16,
         ToneFilter::lowpass,
         1800,
         540,
         0.55,
         true,
         true,
         0.018,
         1.1},
        {{"stab", 330, 0.2, 0.045},
         false,
         Waveform::triangle,
         330,
         0.2,
         0.004,
         ToneFilter::lowpass,
         2600,
         780,
         0.55,
         false,
         false,
         0.045,
         0},
        {{"arp", 660, 0.1, 0.04},
         false,
         Waveform::triangle,
         660,
         0.1,
         0.004,
         ToneFilter::lowpass,
         3400,
         1020,
         0.55,
         false,
         true,
         0.04,
         0},
        {{"counter", 330, 0.5, 0.042},
         false,
         Waveform::triangle,
         330,
         0.5,
         0.05,
         ToneFilter::lowpass,
         3400,
         1020,
         0.55,
         false,
         true,
         0.042,
         0},
        {{"whistle", 330, 0.5, 0.042},
         false,
         Waveform::triangle,
         330,
         0.5,
         0.004,
         ToneFilter::lowpass,
         3400,
         1020,
         0.55,
         false,
         false,
         0.042,
         0},
    };
    for (const Case& c : cases) {
        // The frequency is part of the label because the two riser rows share a kind.
        SCOPED_TRACE(c.voice.kind + " at " + std::to_string(c.voice.frequency));
        SynthNote n = SynthNote::fromVoice(c.voice, i, 3);
        EXPECT_EQ(n.noise, c.noise);
        EXPECT_EQ(n.wave, c.wave);
        EXPECT_DOUBLE_EQ(n.frequency, c.voice.frequency);
        EXPECT_DOUBLE_EQ(n.endFrequency, c.endFrequency);
        EXPECT_DOUBLE_EQ(n.sweep, c.sweep);
        EXPECT_DOUBLE_EQ(n.duration, c.voice.duration);
        EXPECT_DOUBLE_EQ(n.attack, c.attack);
        EXPECT_EQ(n.filter, c.filter);
        EXPECT_DOUBLE_EQ(n.cutoff, c.cutoff);
        // Products such as 0.3 x 1450 may round differently from the literal 435, so computed
        // values are compared to within a few units in the last place.
        EXPECT_DOUBLE_EQ(n.endCutoff, c.endCutoff);
        EXPECT_DOUBLE_EQ(n.q, c.q);
        EXPECT_EQ(n.doubles, c.doubles);
        EXPECT_EQ(n.send, c.send);
        EXPECT_DOUBLE_EQ(n.volume, c.volume);
        EXPECT_DOUBLE_EQ(n.hold, c.hold);
        // The level is the same for each row, even where the hold is 0 and the patch has no step.
        EXPECT_DOUBLE_EQ(n.holdLevel, 0.72);
        EXPECT_TRUE(n.music);
        EXPECT_EQ(n.track, 3);
    }
    // The optional waveform is left empty, and the flags and pan are set away from the values used
    // in the table, to show that they are carried over from the score.
    ScoreVoice driven{"bass", 55, 0.3, 0.1, 0.4, std::nullopt, true, true, 0.25};
    SynthNote n = SynthNote::fromVoice(driven, i, 1);
    EXPECT_TRUE(n.drive);
    EXPECT_TRUE(n.pump);
    EXPECT_DOUBLE_EQ(n.pan, 0.4);
}

}  // namespace
}  // namespace skerryvale::audio
