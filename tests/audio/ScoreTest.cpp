/*
 * Checks a music score generator from its derived values up to the voices it emits and their text
 * form. Most tests fill a ScoreState, ask Score for the voices of one step, a drop or a stinger,
 * and compare them in order with tables written in note numbers and beats. The helpers turn those
 * tables into hertz and seconds on their own, so a slip in the generator's arithmetic isn't
 * mirrored in the expected values. Sector, tempo, darkness and tier feed into the arrangements, so
 * when many arrangement tables fail together, look first at the tests of derived values and of
 * degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "audio/Score.h"

namespace skerryvale::audio {
namespace {

using W = Waveform;
using D = ScoreDirection;

// Equal temperament: note 69 is 440 Hz and 12 notes double the frequency, so 60 gives 440 *
// 2^(-9/12), about 261.63 Hz. It's worked out here and not taken from Score::frequency, so the
// tables stay an independent check.
double midi(int n) {
    return 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

// One expected voice; `hz` is already a frequency, `seconds` a duration.
struct Expected {
    const char* kind;
    double hz;
    double seconds;
    double volume;
    // From here on the fields have defaults, so a row can stop early. Rows are positional: one
    // that needs a delay must spell out the timbre, drive and pump before it, as the crash in the
    // workshop stinger does with nullopt, false, false.
    double pan = 0;
    // An empty timbre is itself an expectation: the kick, hat, snare, crash, riser and heart rows
    // leave it out, and the voice must then have none.
    std::optional<Waveform> timbre = std::nullopt;
    bool drive = false;
    bool pump = false;
    // Seconds after the start of the phrase. The stinger tables use it; for a step's voices it
    // stays 0.
    double delay = 0;
};

// Voices are matched by position, so a change in the order in which the generator emits them fails
// here even if the sound is the same.
void expectVoices(const std::vector<ScoreVoice>& got, const std::vector<Expected>& want) {
    // A wrong count ends this helper at once, which keeps got[i] below within bounds. It returns
    // from the helper alone: the calling test carries on with its next row.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("voice " + std::to_string(i) + " (" + want[i].kind + ")");
        const ScoreVoice& g = got[i];
        const Expected& w = want[i];
        EXPECT_EQ(g.kind, w.kind);
        // The tolerance is relative because the values run from about 33 Hz for a low bass to 9500
        // Hz for a hat. Neighbouring notes differ by about 6 percent, so a wrong note can't slip
        // through.
        EXPECT_NEAR(g.frequency, w.hz, 1e-9 * w.hz);
        EXPECT_NEAR(g.duration, w.seconds, 1e-12);
        EXPECT_NEAR(g.volume, w.volume, 1e-12);
        EXPECT_NEAR(g.pan, w.pan, 1e-12);
        EXPECT_EQ(g.timbre, w.timbre);
        EXPECT_EQ(g.drive, w.drive);
        EXPECT_EQ(g.pump, w.pump);
        EXPECT_NEAR(g.delay, w.delay, 1e-12);
    }
}

// ---- Derived values ----------------------------------------------------------------------------

struct Derived {
    const char* name;
    ScoreState state;
    const char* mode;
    double bpm;
    double intensity;
    int tier;
    int darkness;
};

// Starts from a default state and applies one edit, so a table row can name just the fields that
// differ and still be a single expression.
ScoreState make(auto edit) {
    ScoreState s;
    edit(s);
    return s;
}

// The expected tempos are left as sums to show their parts. A sector adds 1.8 BPM for each one
// after the first, up to 18: sector 6 gives 9, and sector 20 would give 34.2 but stays at 18. The
// mode adds its own share, such as 12 for a boss, 22 for overdrive in its place, or -12 for the
// workshop. Several rows set two rival flags to pin which mode wins: upgrade over danger, collapse
// over a boss. The tension rows show that the latch moves darkness while the mode keeps following
// danger.
TEST(ScoreState, ModeTempoIntensityTierAndDarkness) {
    const Derived cases[] = {
        {"a quiet first sector", {}, "squadrons", 136, 0.35, 0, 0},
        {"sector 20 adds the 18 BPM cap", make([](ScoreState& s) { s.sector = 20; }), "squadrons",
         154, 0.35, 2, 6},
        {"a combo beats pressure", make([](ScoreState& s) {
             s.combo = 8;
             s.pressure = 0.6;
         }),
         "streak", 142, 0.35 + 0.12 + 0.096, 1, 0},
        {"danger beats a combo", make([](ScoreState& s) {
             s.combo = 8;
             s.pressure = 0.6;
             s.danger = true;
         }),
         "danger", 140, 0.35 + 0.12 + 0.096 + 0.1, 1, 1},
        {"many enemies", make([](ScoreState& s) {
             s.sector = 6;
             s.action = 12;
             s.pressure = 0.5;
         }),
         "assault", 136 + 4 + 9, 0.35 + 0.1 + 0.096, 3, 3},
        {"a boss in overdrive", make([](ScoreState& s) {
             s.sector = 3;
             s.boss = s.overdrive = true;
             s.variant = 2;
             s.pressure = 0.5;
             s.action = 5;
             s.progress = 1;
             s.direction = D::afterburn;
         }),
         "overdrive", 173.6, 0.97, 3, 7},
        {"a boss holds tier 2 at least", make([](ScoreState& s) {
             s.sector = 3;
             s.boss = true;
             s.variant = 1;
         }),
         "dreadnought", 136 + 12 + 3.6, 0.55, 2, 6},
        {"the workshop", make([](ScoreState& s) {
             s.sector = 7;
             s.choosing = true;
             s.danger = true;
         }),
         "upgrade", 136 - 12 + 10.8, 0.2, 0, 2},
        {"a boss on its way in sector 5", make([](ScoreState& s) {
             s.sector = 5;
             s.incoming = true;
         }),
         "incoming", 136 + 12 + 7.2, 0.55, 2, 6},
        {"a boss on its way from sector 14", make([](ScoreState& s) {
             s.sector = 14;
             s.incoming = true;
         }),
         "incoming", 136 + 12 + 18, 0.55, 2, 7},
        {"aftermath", make([](ScoreState& s) {
             s.sector = 9;
             s.transition = true;
         }),
         "aftermath", 136 + 14.4, 0.38, 1, 1},
        {"dying", make([](ScoreState& s) {
             s.dying = true;
             s.boss = true;
         }),
         "collapse", 136, 0.3, 0, 5},
        {"latched calm overrides danger in the darkness", make([](ScoreState& s) {
             s.sector = 5;
             s.danger = true;
             s.tension = false;
         }),
         "danger", 140 + 7.2, 0.45, 1, 3},
        {"latched tension darkens a calm moment", make([](ScoreState& s) { s.tension = true; }),
         "squadrons", 136, 0.35, 0, 1},
        {"everything at once caps the tier", make([](ScoreState& s) {
             s.sector = 10;
             s.danger = true;
             s.progress = 1;
             s.pressure = 1;
             s.action = 12;
             s.combo = 8;
         }),
         "danger", 140 + 16.2, 0.902, 3, 6},
        {"a boss in overdrive under fire caps the intensity at 1", make([](ScoreState& s) {
             s.boss = s.overdrive = true;
             s.pressure = 1;
             s.action = 20;
         }),
         "overdrive", 136 + 22, 1.0, 3, 7},
    };
    for (const Derived& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.mode(), c.mode);
        EXPECT_NEAR(c.state.bpm(), c.bpm, 1e-9);
        EXPECT_NEAR(c.state.intensity(), c.intensity, 1e-12);
        EXPECT_EQ(c.state.tier(), c.tier);
        EXPECT_EQ(c.state.darkness(), c.darkness);
    }
}

// Degrees count steps of a seven-note scale and may be negative, so the octave must round down,
// not towards zero. Degree -8 is two octaves below plus step 6: 60 - 24 + 11 = 47. The key is
// added on top: degree 1 in sector 13 under danger is 60 + 7 + 1 = 68.
TEST(Score, DegreeAndKey) {
    struct Case {
        int d, octave, sector;
        bool danger;
        int note;
    };
    const Case cases[] =
        {
            {0, 4, 1, false, 60},  {2, 4, 1, false, 64},  {3, 4, 1, false, 66},
            {7, 4, 1, false, 72},  {-1, 4, 1, false, 59}, {-8, 4, 1, false, 47},
            {0, 4, 4, false, 62},   // key 2 from sector 4 (darkness 2)
            {3, 4, 4, false, 67},   // scale 2: 0 2 4 5 ...
            {0, 4, 13, false, 67},  // key 7 from sector 13
            {1, 4, 13, true, 68},   // darkness 6: the second step is a semitone
        };
    for (const Case& c : cases) {
        ScoreState s;
        s.sector = c.sector;
        s.danger = c.danger;
        // Latching tension to the same value as danger keeps the darkness, and with it the scale,
        // fixed by the row.
        s.tension = c.danger;
        SCOPED_TRACE(std::to_string(c.d) + " in sector " + std::to_string(c.sector));
        EXPECT_EQ(Score::degree(c.d, c.octave, s), c.note);
    }
    // Pairs of sector and key, picked around the points where the key changes: 3 still has key 0
    // while 4 has 2. Sectors below 1 hold the first key, and 99 holds the last.
    const int keys[][2] = {{-3, 0}, {1, 0}, {3, 0}, {4, 2}, {9, 3}, {10, 5}, {13, 7}, {99, 7}};
    for (auto [sector, key] : keys) EXPECT_EQ(Score::key(sector), key) << sector;
    EXPECT_DOUBLE_EQ(Score::frequency(69), 440.0);
    // The looser tolerance fits the literal, which has seven decimals.
    EXPECT_NEAR(Score::frequency(60), 261.6255653, 1e-6);
}

// ---- Arrangements ------------------------------------------------------------------------------

struct Step {
    const char* name;
    // Counted from the start of the track, 16 to a bar: 77 is bar 4, step 13, because 4 * 16 + 13
    // = 77. The pattern position and the bar's root both come from this one number.
    int step;
    // An empty list is a real expectation: the step must be silent.
    std::vector<Expected> voices;
};

// Each row asks for its step afresh, and some tables jump back (26 before 13), so a step's voices
// must follow from the step and the state alone, with nothing carried over from an earlier call.
void expectSteps(const ScoreState& state, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        expectVoices(Score::arrange(s.step, state), s.voices);
    }
}

// Sector 1, nothing happening: "squadrons", tier 0, darkness 0, 136 BPM, intensity 0.35.
TEST(ScoreArrange, QuietStarlightBars) {
    // Seconds per beat, about 0.441. Pitched voices last a multiple of it, while the drums keep
    // fixed lengths in seconds, whatever the tempo.
    const double b = 60.0 / 136;
    // Melody volume rises with intensity: 0.1 + 0.025 * 0.35 = 0.10875. The arp below follows the
    // same pattern with its own numbers and gives 0.03855. The melody's pan swings with the sine
    // of the bar, the arp's with the sine of the whole step count.
    const double lead = 0.1 + 0.025 * 0.35;
    const double arp = 0.034 + 0.013 * 0.35;
    expectSteps(
        ScoreState{},
        {
            {"bar 0, step 0: pad, melody, one kick",
             0,
             {{"chord", midi(48), 3.6 * b, 0.036, -0.55, W::triangle},
              {"chord", midi(52), 3.6 * b, 0.036, 0, W::triangle},
              {"chord", midi(55), 3.6 * b, 0.036, 0.55, W::triangle},
              {"lead", midi(72), 0.62 * b, lead, 0, W::sawtooth},
              {"kick", 132, 0.18, 0.09}}},
            {"step 7: the arp", 7, {{"arp", midi(84), 0.27 * b, arp, 0.6 * std::sin(7), W::sine}}},
            {"step 13 of bar 0: no answer yet", 13, {}},
            {"step 15: the arp again",
             15,
             {{"arp", midi(84), 0.27 * b, arp, 0.6 * std::sin(15), W::sine}}},
            {"bar 1, step 0: root 4",
             16,
             {{"chord", midi(55), 3.6 * b, 0.036, -0.55, W::triangle},
              {"chord", midi(59), 3.6 * b, 0.036, 0, W::triangle},
              {"chord", midi(62), 3.6 * b, 0.036, 0.55, W::triangle},
              {"lead", midi(76), 0.62 * b, lead, 0.18 * std::sin(1), W::sawtooth},
              {"kick", 132, 0.18, 0.09}}},
            {"bar 1, step 6: third melody note",
             22,
             {{"lead", midi(72), 0.4 * b, lead, 0.18 * std::sin(1), W::sawtooth}}},
            {"bar 4, step 13: the answer",
             77,
             {{"lead", midi(72), 0.45 * b, 0.06, -0.25, W::sine}}},
        });
}

// A boss of variant 2 in overdrive on afterburn, sector 3: tier 3, darkness 7 (scale 0 1 4 5 7
// 8 10), 173.6 BPM, intensity 0.97; the melody is phrase (bar + 2) mod 4, an octave up, driven.
TEST(ScoreArrange, BossInOverdrive) {
    // The fields add up to the tempo and tier named above. Afterburn runs at 148 BPM before the
    // rest, so 148 + 3.6 for sector 3 + 22 for overdrive = 173.6. The stabs on step 14 are degrees
    // 1, 3 and 5 of the dark scale: 60 + 1, 60 + 5 and 60 + 8.
    ScoreState s;
    s.sector = 3;
    s.boss = s.overdrive = true;
    s.variant = 2;
    s.pressure = 0.5;
    s.action = 5;
    s.progress = 1;
    s.direction = D::afterburn;
    const double b = 60.0 / 173.6;
    const double lead = 0.1 + 0.025 * 0.97;
    expectSteps(
        s, {
               {"bar 0, step 0",
                0,
                {{"chord", midi(48), 3.6 * b, 0.036, -0.55, W::triangle, false, true},
                 {"chord", midi(52), 3.6 * b, 0.036, 0, W::triangle, false, true},
                 {"chord", midi(55), 3.6 * b, 0.036, 0.55, W::triangle, false, true},
                 {"lead", midi(88), 0.3 * b, lead, 0, W::triangle, true},
                 {"kick", 132, 0.18, 0.14},
                 {"hat", 9500, 0.026, 0.023, -0.38},
                 {"bass", midi(36), 0.34 * b, 0.12, 0, W::sawtooth, true},
                 {"crash", 5200, 1.4, 0.05, 0.2}}},
               {"bar 0, step 14: overdrive kick and snare, counter, stabs",
                14,
                {{"lead", midi(84), 0.4 * b, lead, 0, W::triangle, true},
                 {"kick", 132, 0.18, 0.14},
                 {"snare", 1900, 0.11, 0.075},
                 {"hat", 6500, 0.12, 0.023, 0.38},
                 {"bass", midi(48), 0.34 * b, 0.12, 0, W::sawtooth, true},
                 {"counter", midi(72), 1.3 * b, 0.042, 0.45, W::triangle},
                 {"stab", midi(61), 0.35 * b, 0.045, -0.45, W::sawtooth, true},
                 {"stab", midi(65), 0.35 * b, 0.045, 0, W::sawtooth, true},
                 {"stab", midi(68), 0.35 * b, 0.045, 0.45, W::sawtooth, true}}},
               // The pickup bass on step 15 has index -1, which wraps to 2 (mod 3) and 3 (mod 4):
               // root + 4 = degree 8 in octave 3.
               {"bar 3, step 15: the pickup bass",
                63,
                {{"kick", 132, 0.18, 0.14},
                 {"hat", 9500, 0.026, 0.013, -0.38},
                 {"bass", midi(61), 0.34 * b, 0.12, 0, W::sawtooth, true},
                 {"arp", midi(91), 0.27 * b, 0.034 + 0.013 * 0.97, 0.6 * std::sin(63), W::square}}},
           });
}

// The boss's variant moves the melody on by whole phrases, so each variant has its own tune over
// the same chords.
TEST(ScoreArrange, BossVariantShiftsThePhrase) {
    ScoreState s;
    s.sector = 3;
    s.boss = true;
    s.variant = 2;
    // Bar 3 plays phrase (3 + 2) mod 4 = 1 of starlight, whose first note is degree 9: with
    // darkness 7 (scale 0 1 4 5 7 8 10) that is 60 + 4 + 12 = 76.
    std::vector<ScoreVoice> v = Score::arrange(48, s);
    // The three pad notes come first on a bar's opening step, which puts the melody at index 3.
    // The size check must stop the test before that element is read.
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[3].kind, "lead");
    EXPECT_NEAR(v[3].frequency, midi(76), 1e-9);
}

// A boss on its way in sector 2 on afterburn: darkness 5 (scale 0 2 3 5 7 8 11), 161.8 BPM.
TEST(ScoreArrange, IncomingBoss) {
    ScoreState s;
    s.sector = 2;
    s.incoming = true;
    s.direction = D::afterburn;
    // 148 for afterburn + 12 for the approaching boss + 1.8 for sector 2 = 161.8 BPM.
    const double b = 60.0 / 161.8;
    // Shared by bars 0 and 1. On starlight the second bar moves to root 4, but here the pad stays
    // put, so one list serves both.
    const std::vector<Expected> bar = {
        {"chord", midi(48), 3.6 * b, 0.036, -0.55, W::triangle, false, true},
        {"chord", midi(51), 3.6 * b, 0.036, 0, W::triangle, false, true},
        {"chord", midi(55), 3.6 * b, 0.036, 0.55, W::triangle, false, true},
        {"bass", midi(36), 0.42 * b, 0.11, 0, W::sawtooth},
        {"riser", 320, 3.9 * b, 0.05},
        {"snare", 1900, 0.09, 0.035, -0.2}};
    // The snare roll grows by 0.0028 a step from 0.035: step 10 adds 0.028 and step 13 adds
    // 0.0364. It also swaps sides, left on even steps and right on odd ones. The stabs in bar 1
    // are degrees 6, 8 and 10: 60 + 11, 72 + 2 and 72 + 5.
    expectSteps(
        s, {
               {"step 0", 0, bar},
               {"bar 1 keeps degree 0 for the pad whatever the root", 16, bar},
               {"bar 1, step 10: driven bass, snare roll, hat and the stab",
                26,
                {{"bass", midi(36), 0.42 * b, 0.11, 0, W::sawtooth, true},
                 {"snare", 1900, 0.09, 0.035 + 0.028, -0.2},
                 {"hat", 9500, 0.03, 0.02, 0.38},
                 {"stab", midi(71), 0.45 * b, 0.042, -0.4, W::sawtooth},
                 {"stab", midi(74), 0.45 * b, 0.042, 0, W::sawtooth},
                 {"stab", midi(77), 0.45 * b, 0.042, 0.4, W::sawtooth}}},
               {"step 13: the roll gets louder", 13, {{"snare", 1900, 0.09, 0.035 + 0.0364, 0.2}}},
           });
}

// The workshop in sector 4 on starlight: key 2, darkness 0, 129.4 BPM.
TEST(ScoreArrange, Workshop) {
    // Bar 2 has root 5, and the key lifts octave 3 to start at 50, so the pad is 50 + 9 = 59, then
    // 62 and 66. Unlike the arp in the battle modes, this one pans by the step within the bar:
    // step 40 uses sin(8), and step 32 sits in the centre.
    ScoreState s;
    s.sector = 4;
    s.choosing = true;
    const double b = 60.0 / 129.4;
    expectSteps(s, {
                       {"bar 2, step 0",
                        32,
                        {{"chord", midi(59), 3.6 * b, 0.024, -0.55, W::triangle},
                         {"chord", midi(62), 3.6 * b, 0.024, 0, W::triangle},
                         {"chord", midi(66), 3.6 * b, 0.024, 0.55, W::triangle},
                         {"arp", midi(83), 0.9 * b, 0.032, 0, W::sine}}},
                       {"bar 2, step 8: the theme's reminder",
                        40,
                        {{"arp", midi(90), 0.9 * b, 0.032, 0.4 * std::sin(8), W::sine},
                         {"lead", midi(74), 2 * b, 0.05, -0.2, W::sine}}},
                       {"between beats nothing plays", 41, {}},
                   });
}

// Danger in sector 13 with every pressure: tier 3, darkness 6 (scale 0 1 3 5 7 8 10), key 7,
// 158 BPM, intensity 0.902.
TEST(ScoreArrange, DangerWithHeartbeat) {
    ScoreState s;
    s.sector = 13;
    s.danger = true;
    s.action = 12;
    s.pressure = 1;
    s.combo = 8;
    s.progress = 1;
    // 136 + 4 for danger + 18 for the capped sector share = 158 BPM. The heartbeat doesn't scale
    // with it: its two strokes, on steps 0 and 3, last 0.22 and 0.18 seconds, the second one
    // softer.
    const double b = 60.0 / 158;
    // With the intensity of 0.902 this is 0.12255. The counter on step 62 lands on degree 5 above
    // the key: 60 + 7 + 8 = 75.
    const double lead = 0.1 + 0.025 * 0.902;
    expectSteps(
        s, {
               {"step 0",
                0,
                {{"chord", midi(55), 3.6 * b, 0.036, -0.55, W::triangle, false, true},
                 {"chord", midi(58), 3.6 * b, 0.036, 0, W::triangle, false, true},
                 {"chord", midi(62), 3.6 * b, 0.036, 0.55, W::triangle, false, true},
                 {"lead", midi(79), 0.62 * b, lead, 0, W::sawtooth},
                 {"kick", 132, 0.18, 0.14},
                 {"hat", 9500, 0.026, 0.023, -0.38},
                 {"crash", 5200, 1.4, 0.05, 0.2},
                 {"heart", midi(43), 0.22, 0.13}}},
               {"step 3",
                3,
                {{"lead", midi(82), 0.5 * b, lead, 0, W::sawtooth},
                 {"hat", 9500, 0.026, 0.013, -0.38},
                 {"arp", midi(86), 0.27 * b, 0.034 + 0.013 * 0.902, 0.6 * std::sin(3), W::sine},
                 {"heart", midi(43), 0.18, 0.08}}},
               // The counter takes melody note (bar + 14) mod 6 = 5 of phrase 3 and goes two
               // degrees below it: 7 - 2 = 5.
               {"bar 3, step 14: counter and dark stabs",
                62,
                {{"lead", midi(79), 0.65 * b, lead, 0.18 * std::sin(3), W::sawtooth},
                 {"hat", 6500, 0.12, 0.023, 0.38},
                 {"bass", midi(60), 0.34 * b, 0.12, 0, W::sawtooth, true},
                 {"counter", midi(75), 1.3 * b, 0.042, 0.45, W::triangle},
                 {"stab", midi(68), 0.35 * b, 0.045, -0.45, W::sawtooth},
                 {"stab", midi(72), 0.35 * b, 0.045, 0, W::sawtooth},
                 {"stab", midi(75), 0.35 * b, 0.045, 0.45, W::sawtooth}}},
           });
}

// A combo of 8 in sector 1: "streak", tier 1, 142 BPM, intensity 0.586.
TEST(ScoreArrange, StreakAtTierOne) {
    // Tier 1 sits between the quiet bars and the full arrangement: the open hat is half as long as
    // at tier 3 (0.06 against 0.12), and the bass is a plain triangle without drive. Its note on
    // step 10 is 36 + 7 = 43.
    ScoreState s;
    s.combo = 8;
    s.pressure = 0.5;
    s.action = 5;
    const double b = 60.0 / 142;
    expectSteps(s,
                {
                    {"step 14: melody, open hat, the streak's high lead; bass only on even entries",
                     14,
                     {{"lead", midi(72), 0.65 * b, 0.1 + 0.025 * 0.586, 0, W::sawtooth},
                      {"hat", 6500, 0.06, 0.023, 0.38},
                      {"lead", midi(91), 0.4 * b, 0.06, -0.3, W::sine}}},
                    {"step 10: bass entry 2 is root + 4 in octave 2",
                     10,
                     {{"hat", 6500, 0.06, 0.023, 0.38},
                      {"bass", midi(43), 0.34 * b, 0.12, 0, W::triangle}}},
                });
}

// Both modes thin out the music. Dying keeps the pad and melody but swaps the usual kick for a
// longer one, 0.2 s at volume 0.1.
TEST(ScoreArrange, DyingAndAftermath) {
    ScoreState dying;
    dying.dying = true;
    const double b = 60.0 / 136;
    expectSteps(dying, {
                           {"collapse: melody and a slow kick",
                            0,
                            {{"chord", midi(48), 3.6 * b, 0.036, -0.55, W::triangle},
                             {"chord", midi(52), 3.6 * b, 0.036, 0, W::triangle},
                             {"chord", midi(55), 3.6 * b, 0.036, 0.55, W::triangle},
                             {"lead", midi(72), 0.62 * b, 0.1 + 0.025 * 0.3, 0, W::sawtooth},
                             {"kick", 132, 0.2, 0.1}}},
                           {"collapse: nothing between", 7, {}},
                       });
    ScoreState after;
    after.sector = 3;
    after.transition = true;  // darkness 1: scale 0 2 4 5 7 9 11
    // Sector 3 adds 3.6 BPM, so this state needs its own beat length and can't share b. The arp is
    // degree 8 in octave 5: 72 + 12 + 2 = 86.
    const double a = 60.0 / (136 + 3.6);
    expectSteps(
        after,
        {
            {"aftermath, bar 1 step 7", 23, {{"arp", midi(86), 0.7 * a, 0.05, 0.5, W::sine}}},
        });
}

// A drop takes no step: it's a single burst that depends on the state alone, with all its voices
// starting together at delay 0.
TEST(Score, DropGreetsTheBoss) {
    ScoreState s;
    s.sector = 3;
    s.boss = true;
    s.direction = D::afterburn;  // darkness 5: stabs on 6, 8, 10; 163.6 BPM
    // 148 + 12 for the boss + 3.6 for sector 3. Darkness 5 has the steps 0 2 3 5 7 8 11, so the
    // stabs are 60 + 11, 72 + 2 and 72 + 5. The bass is an octave below the lowest one in the step
    // tables.
    const double b = 60.0 / 163.6;
    expectVoices(Score::drop(s), {{"crash", 4200, 1.8, 0.07},
                                  {"kick", 150, 0.3, 0.18},
                                  {"bass", midi(24), 3 * b, 0.13, 0, W::sawtooth, true},
                                  {"stab", midi(71), 0.5 * b, 0.045, -0.45, W::sawtooth, true},
                                  {"stab", midi(74), 0.5 * b, 0.045, 0, W::sawtooth, true},
                                  {"stab", midi(77), 0.5 * b, 0.045, 0.45, W::sawtooth, true}});
}

// The flag picks one of two phrases. With false, four notes climb half a beat apart on degrees 4,
// 7, 9 and 11 (62 + 7, 62 + 12 and so on), and the chord lands on beat 2. With true, three chords
// follow one beat apart, and the last brings a long lead and a crash with it.
TEST(Score, Stingers) {
    ScoreState cleared;
    cleared.sector = 4;  // key 2, 141.4 BPM
    const double b = 60.0 / 141.4;
    expectVoices(Score::stinger(false, cleared),
                 {{"lead", midi(69), 0.6 * b, 0.07, -0.45, W::triangle, false, false, 0},
                  {"lead", midi(74), 0.6 * b, 0.07, -0.15, W::triangle, false, false, 0.5 * b},
                  {"lead", midi(78), 0.6 * b, 0.07, 0.15, W::triangle, false, false, b},
                  {"lead", midi(81), 0.6 * b, 0.07, 0.45, W::triangle, false, false, 1.5 * b},
                  {"chord", midi(62), 3 * b, 0.05, -0.4, W::triangle, false, false, 2 * b},
                  {"chord", midi(66), 3 * b, 0.05, 0, W::triangle, false, false, 2 * b},
                  {"chord", midi(69), 3 * b, 0.05, 0.4, W::triangle, false, false, 2 * b}});

    // The workshop on neonCurrent runs at 116 BPM: the stinger keeps a beat of 0.5 s.
    ScoreState slow;
    slow.choosing = true;
    slow.direction = D::neonCurrent;
    // The case means something only at a slow tempo: at 116 BPM a beat would last 60 / 116, about
    // 0.517 s, which differs from the 0.5 s expected below. If this tempo ever changes, stop here
    // so the rows below don't fail for a reason that's hard to read.
    ASSERT_NEAR(slow.bpm(), 116, 1e-12);
    const double h = 0.5;
    // Each chord is a major triad, 0, 4 and 7 semitones above its lowest note. Those lowest notes
    // climb from 68 to 70 and then settle on 60.
    expectVoices(Score::stinger(true, slow),
                 {{"chord", midi(68), 0.9 * h, 0.05, -0.4, W::triangle},
                  {"chord", midi(72), 0.9 * h, 0.05, 0, W::triangle},
                  {"chord", midi(75), 0.9 * h, 0.05, 0.4, W::triangle},
                  {"chord", midi(70), 0.9 * h, 0.05, -0.4, W::triangle, false, false, h},
                  {"chord", midi(74), 0.9 * h, 0.05, 0, W::triangle, false, false, h},
                  {"chord", midi(77), 0.9 * h, 0.05, 0.4, W::triangle, false, false, h},
                  {"chord", midi(60), 4.2 * h, 0.055, -0.4, W::triangle, false, false, 2 * h},
                  {"chord", midi(64), 4.2 * h, 0.055, 0, W::triangle, false, false, 2 * h},
                  {"chord", midi(67), 4.2 * h, 0.055, 0.4, W::triangle, false, false, 2 * h},
                  {"lead", midi(84), 4 * h, 0.075, 0, W::sawtooth, false, false, 2 * h},
                  {"crash", 5200, 1.6, 0.06, 0, std::nullopt, false, false, 2 * h}});
}

// A sweep with no exact expectations: it asks just for usable voices from any mix of inputs, so it
// also covers combinations that the tables above don't spell out.
TEST(ScoreArrange, EveryStepOfEveryTrackStaysInsideItsTables) {
    // Odd inputs included: negative steps and sectors, a variant out of range.
    for (D direction : allDirections) {
        for (int sector : {-5, 1, 3, 7, 13, 40}) {
            for (int variant : {-1, 0, 2, 9}) {
                ScoreState s;
                s.direction = direction;
                s.sector = sector;
                s.variant = variant;
                // Variant 0 stands for no boss. The others, including the out-of-range -1 and 9,
                // turn the boss on so that the variant really takes part in choosing the phrase.
                s.boss = variant != 0;
                s.overdrive = variant == 2;
                s.danger = sector == 7;
                // Two bars before zero and ten after. Negative steps must wrap downwards: -1 is
                // the last step of the bar before, not position -1 in a pattern.
                for (int step = -32; step < 160; ++step) {
                    for (const ScoreVoice& v : Score::arrange(step, s)) {
                        ASSERT_TRUE(std::isfinite(v.frequency) && v.frequency > 0);
                        ASSERT_TRUE(v.duration > 0 && v.volume > 0);
                    }
                    // An upper bound on how many voices a single step may start.
                    ASSERT_LE(Score::arrange(step, s).size(), 12u);
                }
                ASSERT_GE(s.darkness(), 0);
                ASSERT_LE(s.darkness(), 7);
            }
        }
    }
}

// ---- Text form ---------------------------------------------------------------------------------

TEST(ScoreVoiceText, KeysInOrderAndTimbreOnlyWhenPresent) {
    ScoreVoice kick{"kick", 132, 0.18, 0.09};
    std::string text = encodeVoice(kick);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // text begins with the literal.
    EXPECT_EQ(text.rfind("{\"kind\":\"kick\",\"frequency\":", 0), 0u);
    EXPECT_EQ(text.find("timbre"), std::string::npos);
    // Position of the previous key. Each key is looked up with its quotes, so it can't match
    // inside a longer word, and it must come no earlier than the one before it.
    std::size_t last = 0;
    for (const char* key :
         {"kind", "frequency", "duration", "volume", "pan", "drive", "pump", "delay"}) {
        std::size_t at = text.find(std::string("\"") + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at + 1, last) << key;
        last = at;
    }
    ScoreVoice lead{"lead", 440, 0.5, 0.1, -0.3, W::sawtooth, true, false, 0.25};
    // Pins two things at once: the timbre goes between pan and drive, and -0.3 is written in short
    // form, without the trailing digits of its binary value.
    EXPECT_NE(encodeVoice(lead).find("\"pan\":-0.3,\"timbre\":\"sawtooth\",\"drive\":true"),
              std::string::npos);
    // Exact equality, not a tolerance: the numbers must survive the trip through text bit for bit,
    // and a voice without a timbre must come back without one.
    EXPECT_EQ(decodeVoice(encodeVoice(lead)), lead);
    EXPECT_EQ(decodeVoice(encodeVoice(kick)), kick);
}

TEST(ScoreVoiceText, DecodingRejectsWhatIsNotAVoice) {
    // Every key but kind and timbre, with no closing brace, so each case can put its own start in
    // front and close the object itself or leave it open.
    const std::string base = R"("frequency":132,"duration":0.18,"volume":0.09,"pan":0,)"
                             R"("drive":false,"pump":false,"delay":0)";
    ScoreVoice v = decodeVoice("{\"kind\":\"kick\"," + base + "}");
    EXPECT_FALSE(v.timbre.has_value());
    EXPECT_EQ(v.kind, "kick");
    EXPECT_EQ(decodeVoice("{\"kind\":\"kick\",\"timbre\":\"square\"," + base + "}").timbre,
              W::square);

    // Each entry breaks one rule: no text, not an object, keys left out, a wrong type for kind,
    // timbre, frequency or drive, a timbre that names no waveform, and, last, an object that never
    // closes. The 1 for drive shows that a number doesn't pass for a boolean.
    const std::string bad[] = {
        "",
        "[]",
        "{\"kind\":\"kick\"}",
        "{\"kind\":3," + base + "}",
        "{\"kind\":\"kick\",\"timbre\":\"noise\"," + base + "}",
        "{\"kind\":\"kick\",\"timbre\":4," + base + "}",
        R"({"kind":"kick","frequency":"loud","duration":0.18,"volume":0.09,"pan":0,)"
        R"("drive":false,"pump":false,"delay":0})",
        R"({"kind":"kick","frequency":132,"duration":0.18,"volume":0.09,"pan":0,)"
        R"("drive":1,"pump":false,"delay":0})",
        "{\"kind\":\"kick\"," + base,
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // Whatever is wrong, the caller sees the same exception type, so malformed text and a
        // wrong field can be handled in one place.
        EXPECT_THROW(decodeVoice(text), std::invalid_argument);
    }
}

TEST(Waveform, TextForms) {
    // Names must map back to the waveform they came from, which also means that no two waveforms
    // may share a name.
    for (Waveform w : allWaveforms) EXPECT_EQ(waveformNamed(waveformName(w)), w);
    EXPECT_EQ(waveformName(W::sawtooth), "sawtooth");
    // Lookups are case-sensitive, and a name that isn't known gives an empty optional, not an
    // exception. The decoder is what turns such a name into an error.
    EXPECT_FALSE(waveformNamed("Sine").has_value());
    EXPECT_FALSE(waveformNamed("").has_value());
    // Direction 4 is the last one: the number just past it and the one below zero both give an
    // empty result.
    EXPECT_EQ(directionOf(4), D::afterburn);
    EXPECT_FALSE(directionOf(5).has_value());
    EXPECT_FALSE(directionOf(-1).has_value());
}

}  // namespace
}  // namespace skerryvale::audio
