/*
 * Checks the table of battle cues from its stored numbers to the sound it makes. The first tests
 * read the table through `all()` and `find()` and pin its names, gaps, layer counts, shared layers
 * and value ranges. Then `layerNote()` turns a layer, a pitch factor and a pan into a `SynthNote`,
 * which the render test submits to an `AudioDSP` with the layer's delay as its start time. The
 * last test flies headless simulation runs and compares the cue names they emit with the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioDSP.h"
#include "audio/BattleCues.h"
#include "engine/Combat.h"
#include "sim/HeadlessRun.h"

namespace skerryvale::audio {
namespace {

TEST(BattleCues, HoldsTheTwentyFiveCuesAndTheirHundredAndSevenLayers) {
    // Listed in the map's own order, so the comparison below needs no sorting. A new cue has to go
    // into this list at its sorted place, into the layer total, and into one of the two name sets
    // used by the last test.
    const std::vector<std::string> names = {
        "beam-charge",  "beam-fire",   "boss",         "boss-overdrive",
        "credit",       "dreadnought", "explosion",    "heavy-explosion",
        "hit",          "impact",      "klaxon",       "laser",
        "lightning",    "missile",     "nova",         "pickup",
        "plasma",       "plasma-nova", "pulse",        "ram-charge",
        "sector-clear", "shield",      "shield-alarm", "upgrade",
        "wave"};
    std::vector<std::string> held;
    std::size_t layers = 0;
    for (const auto& [name, cue] : BattleCues::all()) {
        held.push_back(name);
        layers += cue.layers.size();
    }
    EXPECT_EQ(held, names);  // the map keeps names sorted
    EXPECT_EQ(layers, 107u);
    // Comparing addresses, not contents: `find` must point at the entry `all()` holds, so the
    // pointer it returns is no copy.
    EXPECT_EQ(BattleCues::find("explosion"), &BattleCues::all().at("explosion"));
    // Lookup is exact in case, and an unknown or empty name gives null instead of throwing as `at`
    // would.
    EXPECT_EQ(BattleCues::find("Explosion"), nullptr);
    EXPECT_EQ(BattleCues::find(""), nullptr);
}

TEST(BattleCues, GapsAndLayerCounts) {
    struct Case {
        const char* name;
        double gap;
        std::size_t layers;
    };
    const Case cases[] = {
        {"pulse", 0.025, 3},      {"explosion", 0.028, 5}, {"heavy-explosion", 0.075, 8},
        {"hit", 0.075, 6},        {"nova", 0.025, 6},      {"dreadnought", 0.025, 11},
        {"impact", 0.018, 2},     {"boss", 0.5, 4},        {"boss-overdrive", 1.0, 6},
        {"klaxon", 2.5, 5},       {"credit", 0.2, 3},      {"shield-alarm", 3.0, 4},
        {"sector-clear", 1.5, 2}, {"beam-fire", 0.025, 4}, {"plasma-nova", 0.025, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cue* cue = BattleCues::find(c.name);
        // Stops the test on a missing name, before the null pointer is read below.
        ASSERT_NE(cue, nullptr);
        // Exact equality of doubles holds while the table writes the same decimal literal; a gap
        // computed from other values could differ in its last bit.
        EXPECT_EQ(cue->gap, c.gap);
        EXPECT_EQ(cue->layers.size(), c.layers);
    }
}

TEST(BattleCues, SharedLayersAreTheSameLayers) {
    const auto& heavy = BattleCues::find("heavy-explosion")->layers;
    for (const char* name : {"hit", "nova", "dreadnought"}) {
        SCOPED_TRACE(name);
        const auto& layers = BattleCues::find(name)->layers;
        // The index is unchecked, so each of these cues needs at least six layers. By the counts
        // above, the six are the whole of hit and nova, while heavy-explosion adds two more and
        // dreadnought five.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(layers[i], heavy[i]) << i;
    }
    EXPECT_EQ(BattleCues::find("pickup")->layers, BattleCues::find("upgrade")->layers);
    for (const auto& [name, cue] : BattleCues::all()) {
        for (const CueLayer& l : cue.layers) {
            ASSERT_TRUE(l.source == "tone" || l.source == "noise") << name;
            // A noise layer has no waveform of its own, so its wave stays at sine and a filter
            // shapes it; a tone goes unfiltered.
            if (l.source == "noise") {
                EXPECT_EQ(l.wave, Waveform::sine) << name;
                EXPECT_NE(l.filter, ToneFilter::none) << name;
            } else {
                EXPECT_EQ(l.filter, ToneFilter::none) << name;
            }
        }
    }
}

// What every layer of the table must be to sound as a short battle cue: numbers, audible pitches
// and corners, a volume that leaves room in the mix, an envelope within the layer, and every cue
// over within two seconds.
TEST(BattleCues, EveryLayerIsAShortAudibleSound) {
    for (const auto& [name, cue] : BattleCues::all()) {
        EXPECT_TRUE(std::isfinite(cue.gap) && cue.gap > 0) << name;
        EXPECT_FALSE(cue.layers.empty()) << name;
        for (std::size_t i = 0; i < cue.layers.size(); ++i) {
            const CueLayer& l = cue.layers[i];
            SCOPED_TRACE(name + " layer " + std::to_string(i + 1));
            for (double v : {l.frequency, l.end, l.duration, l.volume, l.delay, l.hold, l.attack})
                EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(l.frequency, 20);
            EXPECT_LE(l.frequency, 20000);
            EXPECT_GE(l.end, 20);
            EXPECT_LE(l.end, 20000);
            EXPECT_GT(l.duration, 0);
            EXPECT_GT(l.volume, 0);
            EXPECT_LT(l.volume, 0.5);
            EXPECT_GE(l.delay, 0);
            EXPECT_GT(l.attack, 0);
            EXPECT_LT(l.attack, l.duration);
            // Zero is a valid hold, as in the laser's sawtooth layer; attack, by contrast, must be
            // above zero.
            EXPECT_GE(l.hold, 0);
            EXPECT_LT(l.hold, l.duration);
            EXPECT_LE(l.delay + l.duration, 2.0);
        }
    }
}

TEST(BattleCues, WrittenOutPitchesAreTheIntervalsTheyStandFor) {
    const auto& up = BattleCues::find("upgrade")->layers;
    // Four and seven semitones above 523.25 Hz: about 659.2537 and 783.9892. The tolerance of 1e-4
    // leaves room for pitches written to four decimals.
    EXPECT_NEAR(up[1].frequency, 523.25 * std::pow(2.0, 4.0 / 12), 1e-4);
    EXPECT_NEAR(up[2].frequency, 523.25 * std::pow(2.0, 7.0 / 12), 1e-4);
    const auto& boss = BattleCues::find("boss")->layers;
    // Starts at 1 because the first layer's sweep is not tied to this ratio; the loops below
    // likewise cover just the layers that share one.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_NEAR(boss[i].end, 0.84 * boss[i].frequency, 1e-9);
    const auto& overdrive = BattleCues::find("boss-overdrive")->layers;
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_NEAR(overdrive[i].end, 0.8 * overdrive[i].frequency, 1e-9);
    }
    const auto& klaxon = BattleCues::find("klaxon")->layers;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(klaxon[i].end, 0.985 * klaxon[i].frequency, 1e-9);
    }
}

TEST(BattleCues, LayerNotePitchesTonesButNeverANoiseCorner) {
    const CueLayer tone = BattleCues::find("laser")->layers[1];   // 2600 -> 620 sawtooth
    const CueLayer noise = BattleCues::find("laser")->layers[0];  // 6500 -> 3200 high-pass
    SynthNote t = BattleCues::layerNote(tone, 0.964, 0.65);
    EXPECT_DOUBLE_EQ(t.frequency, 2600 * 0.964);
    EXPECT_DOUBLE_EQ(t.endFrequency, 620 * 0.964);
    // The corners take the layer's plain 2600 and 620 even for a tone: the factor 0.964 lowers the
    // pitch to 2506.4 but leaves the cutoff alone.
    EXPECT_DOUBLE_EQ(t.cutoff, 2600);
    EXPECT_DOUBLE_EQ(t.endCutoff, 620);
    EXPECT_DOUBLE_EQ(t.sweep, 0.105);
    EXPECT_DOUBLE_EQ(t.duration, 0.105);
    EXPECT_DOUBLE_EQ(t.volume, 0.09);
    EXPECT_DOUBLE_EQ(t.attack, 0.006);
    EXPECT_DOUBLE_EQ(t.hold, 0);
    EXPECT_DOUBLE_EQ(t.holdLevel, 0.82);
    EXPECT_DOUBLE_EQ(t.q, 1);
    EXPECT_DOUBLE_EQ(t.pan, 0.65);
    EXPECT_EQ(t.wave, Waveform::sawtooth);
    // With `music` off and no track, the mixer treats the note as an effect, so track fades and
    // the tape stop leave it alone.
    EXPECT_FALSE(t.noise || t.music || t.doubles || t.send || t.drive || t.pump);
    EXPECT_EQ(t.track, -1);

    SynthNote n = BattleCues::layerNote(noise, 1.036, -0.2);
    EXPECT_TRUE(n.noise);
    // The factor 1.036 would give 6734 if it were applied to noise.
    EXPECT_DOUBLE_EQ(n.frequency, 6500);
    EXPECT_DOUBLE_EQ(n.endFrequency, 3200);
    EXPECT_EQ(n.filter, ToneFilter::highpass);

    // Ends never fall below 20 Hz.
    CueLayer low = tone;
    // The floor must come after pitching: 15 x 0.964 = 14.46 is raised to 20, whereas raising 15
    // to 20 first would end at 19.28.
    low.end = 15;
    EXPECT_DOUBLE_EQ(BattleCues::layerNote(low, 0.964, 0).endFrequency, 20);
    EXPECT_DOUBLE_EQ(BattleCues::layerNote(low, 0.964, 0).endCutoff, 20);
}

// Every cue, played alone through the mixer at the lowest and highest pitch factor, sounds and
// stays finite.
TEST(BattleCues, EveryCueRendersFiniteAudibleSound) {
    for (const auto& [name, cue] : BattleCues::all()) {
        for (double pitch : {0.964, 1.036}) {
            SCOPED_TRACE(name + " at " + std::to_string(pitch));
            // A new mixer for each pitch, so no tail of the previous render can count toward the
            // peak.
            AudioDSP dsp(48000);
            double length = 0;
            for (const CueLayer& l : cue.layers) {
                dsp.submit(NoteCommand{BattleCues::layerNote(l, pitch, 0.3), l.delay});
                length = std::max(length, l.delay + l.duration);
            }
            // Runs 50 ms past the end of the latest layer. The loop renders whole buffers, so a
            // cue of 2 s, about 98400 frames, takes 193 buffers of 512.
            const int frames = static_cast<int>(48000 * (length + 0.05));
            std::vector<float> left(512), right(512);
            double peak = 0;
            bool finite = true;
            for (int done = 0; done < frames; done += 512) {
                dsp.render(left.data(), right.data(), 512, done / 48000.0);
                for (int i = 0; i < 512; ++i) {
                    // Kept apart from the peak because a NaN never compares greater: `std::max`
                    // would pass over it and the peak would still look normal.
                    finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
                    peak = std::max({peak, double(std::abs(left[i])), double(std::abs(right[i]))});
                }
            }
            EXPECT_TRUE(finite);
            EXPECT_GT(peak, 0.005);
            EXPECT_LT(peak, 1.0);
        }
    }
}

// The names the simulation's rules emit. Each either names a cue of the table or is silent on
// purpose: the sequencer's klaxon announces a boss, and a lost run ends in the music's own way.
const std::set<std::string> kEmitted = {
    "wave",        "boss",      "pickup",     "sector-clear", "boss-incoming", "upgrade",
    "beam-charge", "beam-fire", "ram-charge", "shield",       "pulse",         "laser",
    "missile",     "lightning", "plasma",     "nova",         "plasma-nova",   "hit",
    "over",        "credit",    "impact",     "explosion",    "dreadnought"};
const std::set<std::string> kSilent = {"boss-incoming", "over"};

TEST(BattleCues, EveryNameTheSimulationEmitsPlaysOrIsSilentOnPurpose) {
    for (const std::string& name : kEmitted) {
        const bool played = BattleCues::find(name) != nullptr;
        // Exactly one of the two must hold: a silent name that gains a cue fails here, and so does
        // any other name without one.
        EXPECT_NE(played, kSilent.count(name) == 1) << name;
    }
    // Every cue of the table is reached: by the simulation's name, by the louder or the later
    // form of one (a big explosion, a boss in overdrive), or by the sequencer's state changes.
    const std::set<std::string> reached = {"heavy-explosion", "boss-overdrive", "klaxon",
                                           "shield-alarm",    "credit",         "sector-clear"};
    for (const auto& [name, cue] : BattleCues::all())
        EXPECT_TRUE(kEmitted.count(name) == 1 || reached.count(name) == 1) << name;

    // Flown runs of every mode emit only those names.
    std::set<std::string> seen;
    for (const RunMode mode : {RunMode::campaign, RunMode::practice, RunMode::daily,
                               RunMode::weekly, RunMode::customSeed, RunMode::bossRush}) {
        for (const sim::Pilot pilot : {sim::Pilot::scripted, sim::Pilot::random}) {
            sim::RunOptions options;
            options.mode = mode;
            options.seed = 0xC0FFEEu;
            options.sector = 2;
            options.seconds = 90;
            options.pilot = pilot;
            options.retry = true;
            options.keepOutboxes = true;
            // Declared before the run, so it is destroyed after it.
            FixedClock clock;
            sim::HeadlessRun run(options, clock);
            for (bool more = true; more;) {
                // The result is tested after the body, so the cues of the last frame are collected
                // too.
                more = run.frame();
                Combat& game = run.combat();
                for (const SoundCue& cue : game.soundCues) seen.insert(cue.name);
                // Emptied by hand after each frame, so that the next pass reads new cues and the
                // lists do not grow for the whole run.
                game.soundCues.clear();
                game.events.clear();
            }
        }
    }
    for (const std::string& name : seen) EXPECT_EQ(kEmitted.count(name), 1u) << name;
    // Without a minimum, runs that emitted nothing would pass the check above.
    EXPECT_GE(seen.size(), 12u);  // the runs met most of the rules that sound
}

}  // namespace
}  // namespace skerryvale::audio
