#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>
#include <vector>

#include "audio/BattleCues.h"
#include "audio/FlightAudio.h"
#include "engine/Clock.h"
#include "engine/Combat.h"
#include "support/AllocationCounter.h"

namespace skerryvale::audio {
namespace {

class ManualClock final : public HostClock {
public:
    double seconds() const override { return now; }
    double now = 100;
};

class FakeOutput final : public AudioOutput {
public:
    double rate() override { return outputRate; }
    bool connect(AudioDSP& mixer) override {
        connected = &mixer;
        ++connections;
        return true;
    }
    void disconnect() override { connected = nullptr; }
    bool start() override {
        playing = connected != nullptr;
        return playing;
    }
    void pause() override { playing = false; }
    bool running() const override { return playing; }

    double outputRate = 48000;
    AudioDSP* connected = nullptr;
    int connections = 0;
    bool playing = false;
};

struct Rig {
    ManualClock clock;
    FakeOutput output;
    std::vector<SoundCommand> sent;
    FlightAudio audio{output, clock, [this](const SoundCommand& c) { sent.push_back(c); }};

    template <class T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const auto& c : sent)
            if (const T* x = std::get_if<T>(&c)) out.push_back(*x);
        return out;
    }
};

Combat flyingCombat() {
    static const FixedClock date;
    Combat game(Campaign{}, date);
    game.enemies.clear();
    game.shots.clear();
    game.phase = Phase::flight;
    game.campaign.wave = 1;
    game.shields = 3;
    return game;
}

TEST(FlightAudioCue, GapsAreKeptPerPlayedCue) {
    struct Case {
        const char* first;
        bool firstBig;
        const char* second;
        bool secondBig;
        double apart;
        std::size_t notes;  // layers sent for both
    };
    const std::size_t laser = BattleCues::find("laser")->layers.size();
    const std::size_t boom = BattleCues::find("explosion")->layers.size();
    const std::size_t heavy = BattleCues::find("heavy-explosion")->layers.size();
    const Case cases[] = {
        {"laser", false, "laser", false, 0.010, laser},                // inside the 0.025 s gap
        {"laser", false, "laser", false, 0.030, 2 * laser},            // after it
        {"explosion", true, "explosion", true, 0.050, heavy},          // heavy gap is 0.075 s
        {"explosion", true, "explosion", false, 0.010, heavy + boom},  // each name its own gap
        {"explosion", false, "explosion", false, 0.030, 2 * boom},     // plain gap is 0.028 s
        {"no-such-cue", false, "laser", false, 0.0, laser},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.audio.activate();
        rig.audio.event(c.first, 800, c.firstBig);
        rig.clock.now += c.apart;
        rig.audio.event(c.second, 800, c.secondBig);
        EXPECT_EQ(rig.all<NoteCommand>().size(), c.notes)
            << c.first << " then " << c.second << " " << c.apart;
    }
}

TEST(FlightAudioCue, PanFollowsTheFieldAndClamps) {
    const std::pair<double, double> cases[] = {{1600, 0.65}, {0, -0.65},     {800, 0},
                                               {5000, 0.85}, {-5000, -0.85}, {NAN, 0}};
    for (const auto& [x, pan] : cases) {
        Rig rig;
        rig.audio.activate();
        rig.audio.event("laser", x, false);
        const auto notes = rig.all<NoteCommand>();
        ASSERT_FALSE(notes.empty());
        for (const auto& n : notes) EXPECT_NEAR(n.note.pan, pan, 1e-12) << x;
    }
}

TEST(FlightAudioCue, PitchCyclesThroughFiveSteps) {
    Rig rig;
    rig.audio.activate();
    const double factors[] = {0.964, 0.982, 1.0, 1.018, 1.036, 0.964};
    for (double f : factors) {
        rig.sent.clear();
        rig.audio.event("laser", 800, false);
        const auto notes = rig.all<NoteCommand>();
        ASSERT_EQ(notes.size(), 3u);
        EXPECT_NEAR(notes[0].note.frequency, 6500, 1e-9);  // noise is never pitched
        EXPECT_NEAR(notes[1].note.frequency, 2600 * f, 1e-9);
        EXPECT_NEAR(notes[2].note.endFrequency, 930 * f, 1e-9);
        EXPECT_NEAR(notes[2].time, rig.audio.now() + 0.004, 1e-12);
        rig.clock.now += 0.03;
    }
}

TEST(FlightAudioCue, DucksAndSilenceRules) {
    {
        Rig rig;
        rig.audio.activate();
        rig.audio.event("explosion", 800, true);
        const auto ducks = rig.all<DuckCommand>();
        ASSERT_EQ(ducks.size(), 1u);
        EXPECT_EQ(ducks[0].depth, 0.13);
        EXPECT_EQ(ducks[0].duration, 0.48);
        rig.audio.event("klaxon", 800, false);
        ASSERT_EQ(rig.all<DuckCommand>().size(), 2u);
        EXPECT_EQ(rig.all<DuckCommand>()[1].depth, 0.2);
        EXPECT_EQ(rig.all<DuckCommand>()[1].duration, 0.3);
    }
    {  // muted, suspended and without an output: nothing plays, nothing fails
        Rig muted;
        muted.audio.activate();
        muted.audio.setMuted(true);
        muted.audio.event("laser", 800, false);
        EXPECT_TRUE(muted.all<NoteCommand>().empty());
        Rig paused;
        paused.audio.activate();
        paused.audio.suspend();
        paused.audio.event("laser", 800, false);
        EXPECT_TRUE(paused.all<NoteCommand>().empty());
        Rig none;
        none.output.outputRate = 0;
        none.audio.activate();
        none.audio.event("laser", 800, false);
        const Combat game = flyingCombat();
        none.audio.update(0.016, game);
        EXPECT_TRUE(none.sent.empty());
        EXPECT_FALSE(none.audio.running());
        EXPECT_EQ(none.audio.kick(), 0);
        Rig bad;
        bad.output.outputRate = 100;  // no mixer runs at 100 Hz
        bad.audio.activate();
        EXPECT_EQ(bad.audio.mixer(), nullptr);
    }
}

TEST(FlightAudioCue, PriorityCuesHaveTheLargerLayerBudget) {
    // Cues of different names in one instant all keep sounding. The sixteen plain cues hold
    // 56 layers; a heavy explosion and a hit bring it to 70: then a 3-layer "wave" is over 72,
    // while the priority cues go on up to 96.
    struct Play {
        const char* name;
        std::size_t layers;  // sent; 0 when dropped
    };
    const Play plays[] = {
        {"boss", 4},         {"credit", 3},          {"explosion", 5},
        {"impact", 2},       {"klaxon", 5},          {"laser", 3},
        {"lightning", 5},    {"missile", 3},         {"pickup", 4},
        {"plasma", 3},       {"pulse", 3},           {"ram-charge", 3},
        {"sector-clear", 2}, {"shield", 3},          {"shield-alarm", 4},
        {"upgrade", 4},      {"heavy-explosion", 8}, {"hit", 6},
        {"wave", 0},         {"dreadnought", 11},    {"nova", 6},
        {"beam-fire", 4},    {"plasma-nova", 4},     {"beam-charge", 0},
    };
    Rig rig;
    rig.audio.activate();
    for (const Play& p : plays) {
        const std::size_t before = rig.all<NoteCommand>().size();
        rig.audio.event(p.name, 800, false);
        EXPECT_EQ(rig.all<NoteCommand>().size() - before, p.layers) << p.name;
    }
}

TEST(FlightAudioLifecycle, PauseKeepsTheMusicClock) {
    Rig rig;
    rig.audio.activate();
    EXPECT_EQ(rig.all<OriginCommand>().back().epoch, 100);
    rig.clock.now = 105;
    rig.audio.suspend();
    rig.clock.now = 115;
    rig.audio.activate();
    EXPECT_EQ(rig.all<OriginCommand>().back().epoch, 110);
    EXPECT_EQ(rig.audio.now(), 5);
}

TEST(FlightAudioLifecycle, DeviceChangeRebuildsAndResendsTheMusicState) {
    Rig rig;
    rig.audio.setMuted(true);
    rig.audio.activate();
    Combat game = flyingCombat();
    rig.clock.now += 1;
    rig.audio.update(0.016, game);
    game.phase = Phase::workshop;
    rig.clock.now += 0.1;
    rig.audio.update(0.016, game);
    AudioDSP* first = rig.output.connected;
    rig.sent.clear();
    rig.output.outputRate = 44100;
    rig.audio.handleConfigurationChange();
    EXPECT_EQ(rig.output.connections, 2);
    ASSERT_NE(rig.audio.mixer(), nullptr);
    EXPECT_EQ(rig.audio.mixer()->rate(), 44100);
    (void)first;
    EXPECT_TRUE(rig.audio.running());
    ASSERT_EQ(rig.all<MasterCommand>().size(), 1u);
    EXPECT_EQ(rig.all<MasterCommand>()[0].level, 0);
    ASSERT_EQ(rig.all<MuffleCommand>().size(), 1u);
    EXPECT_EQ(rig.all<MuffleCommand>()[0].hz, 1800);
    ASSERT_EQ(rig.all<FadeCommand>().size(), 1u);
    EXPECT_EQ(rig.all<FadeCommand>()[0].track, 0);
    EXPECT_EQ(rig.all<FadeCommand>()[0].duration, 0);
}

TEST(FlightAudioSequencer, FirstStepFifteenMillisecondsAfterNow) {
    Rig rig;
    rig.audio.activate();
    const Combat game = flyingCombat();
    rig.clock.now = 101;  // t = 1
    rig.audio.update(0.016, game);
    auto notes = rig.all<NoteCommand>();
    ASSERT_FALSE(notes.empty());
    double first = 1e9;
    for (const auto& n : notes) first = std::min(first, n.time);
    EXPECT_NEAR(first, 1.015, 1e-12);
    // The first step carries a kick: the pulse is 1 at it, about 0.40 after 0.1 s.
    rig.clock.now = 101.015;
    rig.audio.update(0.016, game);
    EXPECT_NEAR(rig.audio.kick(), 1.0, 1e-9);
    rig.clock.now = 101.115;
    rig.audio.update(0.016, game);
    EXPECT_NEAR(rig.audio.kick(), std::exp(-0.1 / 0.11), 1e-9);
    rig.clock.now = 102.5;  // a second later: the pulse has long faded
    rig.audio.setMuted(true);
    EXPECT_EQ(rig.audio.kick(), 0);
}

// The grid starts 15 ms after the first update's now, however early that update comes, and again
// after a suspend: at t = 0 the old rule "restart when 0.15 s behind" would keep a step at 0.
TEST(FlightAudioSequencer, EveryStartOfTheGridIsFifteenMillisecondsAfterNow) {
    for (const double t : {0.0, 0.1, 0.15, 1.0}) {
        SCOPED_TRACE(t);
        Rig rig;
        rig.audio.activate();  // the music clock starts at 100 s of the host clock
        const Combat game = flyingCombat();
        auto firstNote = [&rig] {
            double first = 1e9;
            for (const auto& n : rig.all<NoteCommand>()) first = std::min(first, n.time);
            return first;
        };
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
        EXPECT_NEAR(firstNote(), t + 0.015, 1e-12);
        EXPECT_GE(rig.audio.nextBeat(), t + 0.1);

        rig.clock.now = 100 + t + 0.05;
        rig.audio.suspend();  // the music clock stops at t + 0.05
        rig.clock.now = 200;
        rig.audio.activate();
        rig.audio.update(0.016, game);
        // One step at t + 0.065 (sector 1, calm: 136 BPM), the next one is a step later.
        EXPECT_NEAR(rig.audio.nextBeat(), t + 0.065 + 60.0 / 136 / 4, 1e-9);
    }
}

TEST(FlightAudioSequencer, WorkshopAndDyingSteerTheMuffleAndTape) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    rig.clock.now = 101;
    rig.sent.clear();
    rig.audio.update(0.016, game);
    EXPECT_TRUE(rig.all<MuffleCommand>().empty());
    game.phase = Phase::workshop;
    rig.clock.now = 101.05;
    rig.audio.update(0.016, game);
    ASSERT_EQ(rig.all<MuffleCommand>().size(), 1u);
    EXPECT_EQ(rig.all<MuffleCommand>()[0].hz, 1800);
    EXPECT_EQ(rig.all<MuffleCommand>()[0].smoothing, 0.09);
    game.phase = Phase::dying;
    rig.clock.now = 101.1;
    rig.audio.update(0.016, game);
    ASSERT_EQ(rig.all<MuffleCommand>().size(), 2u);
    EXPECT_EQ(rig.all<MuffleCommand>()[1].hz, 260);
    EXPECT_EQ(rig.all<MuffleCommand>()[1].smoothing, 0.35);
    ASSERT_EQ(rig.all<TapeStopCommand>().size(), 1u);
    EXPECT_NEAR(*rig.all<TapeStopCommand>()[0].start, 1.1, 1e-9);
    game.phase = Phase::flight;
    rig.clock.now = 101.2;
    rig.audio.update(0.016, game);
    ASSERT_EQ(rig.all<TapeStopCommand>().size(), 2u);
    EXPECT_FALSE(rig.all<TapeStopCommand>()[1].start.has_value());
}

// Sector 1, calm, starlight at 136 BPM: a step lasts 60 / 136 / 4 s; the grid starts at 1.015.
constexpr double stepLength = 60.0 / 136 / 4;

TEST(FlightAudioSequencer, ABossMidBarChangesTrackAndTempoAtTheNextBar) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    double t = 1.0;
    auto frame = [&] {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
        t += 0.05;
    };
    while (rig.audio.step() < 6) frame();  // steps 0 ... 5 scheduled: mid-bar
    Enemy boss;
    boss.hull = Hull::crown;
    boss.hp = boss.maxHP = 1000;
    boss.age = 5;  // well past its entrance
    boss.p = {1300, 450};
    game.enemies.push_back(boss);
    rig.sent.clear();
    while (rig.audio.step() < 16) frame();
    EXPECT_FALSE(rig.audio.arrangement().boss);
    EXPECT_TRUE(rig.all<FadeCommand>().empty());
    EXPECT_EQ(rig.audio.tempo(), 136);
    EXPECT_NEAR(rig.audio.nextBeat(), 1.015 + 16 * stepLength, 1e-9);
    while (rig.audio.step() < 17) frame();  // until the bar start is scheduled
    EXPECT_TRUE(rig.audio.arrangement().boss);
    EXPECT_EQ(rig.audio.arrangement().mode(), "dreadnought");
    const auto fades = rig.all<FadeCommand>();
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].track, 4);
    EXPECT_NEAR(fades[0].start, 1.015 + 16 * stepLength, 1e-9);
    EXPECT_EQ(fades[0].duration, 1.1);
    // The boss theme's 148 BPM + 12 is 160: the tempo glides up by 1.2 a step.
    EXPECT_NEAR(rig.audio.tempo(), 137.2, 1e-12);
}

TEST(FlightAudioSequencer, TheWorkshopSwitchesTheModeAtTheNextBeat) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    const double times[] = {1.0, 1.1};
    for (double t : times) {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
    }
    ASSERT_EQ(rig.audio.step(), 2);  // steps 0 and 1 at 1.015 and 1.125
    game.phase = Phase::workshop;
    rig.sent.clear();
    rig.clock.now = 101.2;  // step 2: no beat, the latched state stays
    rig.audio.update(0.016, game);
    EXPECT_EQ(rig.audio.arrangement().mode(), "squadrons");
    ASSERT_EQ(rig.all<MuffleCommand>().size(), 1u);  // the muffle at once
    rig.clock.now = 101.3;                           // step 3
    rig.audio.update(0.016, game);
    EXPECT_EQ(rig.audio.tempo(), 136);
    rig.clock.now = 101.4;  // step 4, a beat
    rig.audio.update(0.016, game);
    ASSERT_EQ(rig.audio.step(), 5);
    EXPECT_EQ(rig.audio.arrangement().mode(), "upgrade");
    EXPECT_NEAR(rig.audio.tempo(), 134.8, 1e-12);  // toward 136 - 12, 1.2 a step
    EXPECT_NEAR(rig.audio.nextBeat(), 1.015 + 4 * stepLength + 60 / 134.8 / 4, 1e-9);
    EXPECT_TRUE(rig.all<FadeCommand>().empty()) << "the regular track stays";
}

TEST(FlightAudioSequencer, MutedStepsAdvanceWithoutNotes) {
    Rig rig;
    rig.audio.activate();
    rig.audio.setMuted(true);
    Combat game = flyingCombat();
    for (double t = 1.0; t < 3.0; t += 0.05) {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
    }
    EXPECT_GT(rig.audio.step(), 16);
    EXPECT_TRUE(rig.all<NoteCommand>().empty());
    EXPECT_TRUE(rig.all<PumpCommand>().empty()) << "no step is kicked";
}

TEST(FlightAudioCue, RunStateChangesPlayTheirCues) {
    struct Case {
        const char* what;
        void (*before)(Combat&);
        void (*after)(Combat&);
        std::size_t cueLayers;  // layers of cue notes sent by the second frame
    };
    auto withEnemy = [](Combat& g) {
        Enemy e;
        e.hull = Hull::manta;
        e.hp = 10;
        e.age = 1;
        e.p = {1200, 300};
        g.enemies.push_back(e);
    };
    const Case cases[] = {
        {"credit banked", [](Combat&) {}, [](Combat& g) { g.campaign.credits += 1; }, 3},
        {"last shield lost", [](Combat& g) { g.shields = 1; }, [](Combat& g) { g.shields = 0; }, 4},
        {"sector cleared", withEnemy, [](Combat& g) { g.enemies.clear(); }, 2},
        {"nothing changes", [](Combat&) {}, [](Combat&) {}, 0},
        {"credit while changing sector", [](Combat&) {},
         [](Combat& g) {
             g.campaign.wave = 4;
             g.campaign.credits += 1;
         },
         0},
        {"a boss sector's empty field", [](Combat&) {},
         [](Combat& g) {
             g.campaign.wave = 2;  // 2 mod 3 = 2 and no one in play: incoming, the klaxon
             g.enemies.clear();
         },
         5},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.audio.activate();
        Combat game = flyingCombat();
        withEnemy(game);  // a field in play, so the first frames clear nothing
        c.before(game);
        rig.clock.now = 101;
        rig.audio.update(0.016, game);
        rig.clock.now = 101.02;
        rig.audio.update(0.016, game);
        if (std::string_view(c.what) == "sector cleared")
            game.enemies.clear();
        else
            game.enemies.clear(), withEnemy(game);
        c.after(game);
        rig.sent.clear();
        rig.clock.now = 101.04;
        rig.audio.update(0.016, game);
        std::size_t layers = 0;
        for (const auto& n : rig.all<NoteCommand>())
            if (!n.note.music) ++layers;
        EXPECT_EQ(layers, c.cueLayers) << c.what;
    }
}

TEST(FlightAudioSequencer, ABeatenBossGetsItsStingerOnceOnABeat) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    Enemy boss;
    boss.hull = Hull::reaver;
    boss.hp = boss.maxHP = 1000;
    boss.age = 5;
    boss.p = {1300, 450};
    game.enemies.push_back(boss);
    double t = 1.0;
    for (; t < 3.0; t += 0.05) {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
    }
    game.enemies.clear();  // the boss falls
    rig.sent.clear();
    std::vector<double> stingerTimes;
    for (; t < 6.0; t += 0.05) {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
    }
    for (const auto& n : rig.all<NoteCommand>())
        if (n.note.music && n.note.track == -1) stingerTimes.push_back(n.time);
    // Three triads, a lead and a crash.
    EXPECT_EQ(stingerTimes.size(), 11u) << "played once, every voice";
    // It starts on a beat: a whole number of beats after the grid's start, each beat being 4
    // steps; the tempo at that point may glide, so check only that it is within the next beat.
    const double first = *std::min_element(stingerTimes.begin(), stingerTimes.end());
    EXPECT_GE(first, 3.0 - 0.05);
    EXPECT_LT(first, 3.0 + 0.1 + 4 * 60.0 / 130 / 4);
}

TEST(FlightAudioSequencer, DyingCollapsesTheTempoAndANewRunRestoresIt) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    double t = 1.0;
    for (; t < 2.0; t += 0.05) {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
    }
    ASSERT_EQ(rig.audio.tempo(), 136);
    game.phase = Phase::dying;
    const double dyingSince = t;
    rig.clock.now = 100 + t;
    rig.audio.update(0.016, game);
    t += 0.05;
    // The next step scheduled: 136 × (1 − 0.65 u), u = (T − dyingSince) / 1.1.
    while (rig.audio.nextBeat() >= t + 0.1) t += 0.01;
    const double T = rig.audio.nextBeat();
    rig.clock.now = 100 + t;
    rig.audio.update(0.016, game);
    const double u = (T - dyingSince) / 1.1;
    ASSERT_GE(u, 0);
    EXPECT_NEAR(rig.audio.tempo(), 136 * (1 - 0.65 * u), 1e-9);
    for (; t < dyingSince + 2.5; t += 0.05) {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
    }
    EXPECT_NEAR(rig.audio.tempo(), 136 * 0.35, 1e-9);
    game.phase = Phase::flight;  // a new run
    for (const double end = t + 0.5; t < end; t += 0.05) {
        rig.clock.now = 100 + t;
        rig.audio.update(0.016, game);
    }
    EXPECT_EQ(rig.audio.tempo(), 136);
}

// Flies the sequencer in frames of 10 ms (at most one step each), keeping the time every step
// was scheduled at.
struct SteppedFlight {
    Rig& rig;
    Combat& game;
    double t = 1.0;
    std::vector<double> stepTimes;

    void frame() {
        const int step = rig.audio.step();
        const double next = rig.audio.nextBeat();
        rig.clock.now = 100 + t;
        rig.audio.update(0.01, game);
        t += 0.01;
        if (rig.audio.step() > step) {
            ASSERT_EQ(rig.audio.step(), step + 1);
            // The first step of the grid is only known once the grid has started.
            stepTimes.push_back(step == 0 ? rig.audio.nextBeat() - 60 / rig.audio.tempo() / 4
                                          : next);
        }
    }
    // Until steps 0 ... n - 1 are scheduled.
    void untilStep(int n) {
        while (rig.audio.step() < n) frame();
    }
};

Enemy crownAt(double x) {
    Enemy boss;
    boss.hull = Hull::crown;
    boss.hp = boss.maxHP = 1000;
    boss.age = 5;  // past its entrance
    boss.p = {x, 450};
    return boss;
}

// Tier 3 (a full field: 35 hostile rounds, 12 ships in play) dips the pump on its kicks; when the
// workshop brings the tier down to 0 at the next beat, that beat sends a tier-0 pump even without
// a kick, so the pump bus comes back to full depth. It happens once.
TEST(FlightAudioSequencer, APumpResetsTheBusWhenTheTierFalls) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    for (int i = 0; i < 35; ++i)
        game.shots.push_back(Shot{.kind = Round::hostile, .p = {1500, 20.0 + 10 * i}});
    for (int i = 0; i < 12; ++i) {
        Enemy e;
        e.hull = Hull::fighter;
        e.hp = 10;
        e.age = 1;
        e.p = {1200, 100.0 + 50 * i};
        game.enemies.push_back(e);
    }
    SteppedFlight flight{rig, game};
    flight.untilStep(33);  // two bars at the busy tier
    ASSERT_EQ(rig.audio.tierValue(), 3);
    bool deep = false;
    for (const PumpCommand& p : rig.all<PumpCommand>()) deep = deep || p.tier == 3;
    ASSERT_TRUE(deep);

    game.phase = Phase::workshop;  // steps 33 ... 35 keep the latched state; 36 is a beat
    rig.sent.clear();
    flight.untilStep(48);
    std::vector<double> resets;
    for (const PumpCommand& p : rig.all<PumpCommand>())
        if (p.tier == 0) resets.push_back(p.time);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0], flight.stepTimes[36]);
}

// The boss track fades in over 1.1 s at a bar start, out over 2.4 s at the next, and in again at
// the bar after that, before the fade out has ended: that fade starts from the weights the tracks
// had at its start, as the mixer's own fade does. b = (T48 - T32) / 2.4 is how far the fade out
// had come.
TEST(FlightAudioSequencer, ACrossfadeChangedMidFadeStartsFromTheWeightsOfThatMoment) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    SteppedFlight flight{rig, game};
    flight.untilStep(6);
    game.enemies.push_back(crownAt(1300));
    flight.untilStep(22);
    game.enemies.clear();
    flight.untilStep(38);
    game.enemies.push_back(crownAt(1300));
    flight.untilStep(49);

    // The first fade is the fresh mixer's: the music as it is, at once.
    std::vector<FadeCommand> fades = rig.all<FadeCommand>();
    ASSERT_EQ(fades.size(), 4u);
    EXPECT_EQ(fades[0].duration, 0);
    fades.erase(fades.begin());
    EXPECT_EQ(fades[0].track, 4);
    EXPECT_EQ(fades[0].start, flight.stepTimes[16]);
    EXPECT_EQ(fades[1].track, 0);
    EXPECT_EQ(fades[1].start, flight.stepTimes[32]);
    EXPECT_EQ(fades[1].duration, 2.4);
    EXPECT_EQ(fades[2].track, 4);
    const double T48 = flight.stepTimes[48];
    EXPECT_EQ(fades[2].start, T48);
    const double b = (T48 - fades[1].start) / 2.4;
    ASSERT_GT(b, 0.5);
    ASSERT_LT(b, 0.9);

    // At its start, and halfway through the 1.1 s fade back in.
    const std::array<double, 5> atStart = rig.audio.trackWeights(T48);
    EXPECT_NEAR(atStart[0], b, 1e-12);
    EXPECT_NEAR(atStart[4], 1 - b, 1e-12);
    const std::array<double, 5> halfway = rig.audio.trackWeights(T48 + 0.55);
    EXPECT_NEAR(halfway[0], 0.5 * b, 1e-12);
    EXPECT_NEAR(halfway[4], 0.5 * (1 - b) + 0.5, 1e-12);
    for (int j : {1, 2, 3}) EXPECT_EQ(halfway[j], 0) << j;
    // Both tracks are still composed while they are heard.
    bool regular = false;
    bool boss = false;
    for (const NoteCommand& n : rig.all<NoteCommand>()) {
        if (n.time != T48 || !n.note.music) continue;
        regular = regular || n.note.track == 0;
        boss = boss || n.note.track == 4;
    }
    EXPECT_TRUE(regular);
    EXPECT_TRUE(boss);
}

// A beaten boss's stinger waits for a beat; when the fighter is lost before that beat, it never
// plays.
TEST(FlightAudioSequencer, AStingerStillWaitingWhenTheFighterIsLostIsDropped) {
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "lost before the beat" : "still flying");
        Rig rig;
        rig.audio.activate();
        Combat game = flyingCombat();
        game.enemies.push_back(crownAt(1300));
        SteppedFlight flight{rig, game};
        flight.untilStep(17);  // the next step, 17, is no beat
        game.enemies.clear();  // the boss falls
        flight.untilStep(18);
        ASSERT_TRUE(rig.audio.arrangement().boss);  // no stinger yet: no beat has come
        rig.sent.clear();
        if (dies) game.phase = Phase::dying;
        flight.untilStep(36);
        std::size_t stinger = 0;
        for (const NoteCommand& n : rig.all<NoteCommand>())
            if (n.note.music && n.note.track == -1) ++stinger;
        EXPECT_EQ(stinger, dies ? 0u : 11u);  // three triads, a lead and a crash
    }
}

// A device change while dying gives the new mixer the tape stop where it began, so the music goes
// on falling instead of starting again at full pitch.
TEST(FlightAudioLifecycle, ADeviceChangeWhileDyingSendsTheTapeStopAgain) {
    Rig rig;
    rig.audio.activate();
    Combat game = flyingCombat();
    rig.clock.now = 101;
    rig.audio.update(0.016, game);
    game.phase = Phase::dying;
    rig.clock.now = 101.5;
    rig.audio.update(0.016, game);  // the fall starts at t = 1.5
    rig.clock.now = 102;
    rig.sent.clear();
    rig.audio.handleConfigurationChange();
    const auto stops = rig.all<TapeStopCommand>();
    ASSERT_EQ(stops.size(), 1u);
    ASSERT_TRUE(stops[0].start.has_value());
    EXPECT_NEAR(*stops[0].start, 1.5, 1e-12);
    // The new mixer plays it: 0.5 s into the 1.15 s fall, 2^(-1.75 x 0.5 / 1.15).
    AudioDSP* mixer = rig.audio.mixer();
    ASSERT_NE(mixer, nullptr);
    float l, r;
    mixer->render(&l, &r, 1, 102);
    EXPECT_NEAR(mixer->tapeFactor(), std::exp2(-1.75 * 0.5 / 1.15), 1e-9);
}

TEST(FlightAudioSequencer, SteadyFlightAllocatesNothing) {
    Rig rig;
    rig.sent.reserve(1 << 16);
    rig.audio.activate();
    Combat game = flyingCombat();
    game.shots.push_back(Shot{.kind = Round::hostile, .p = {game.player.x + 500, game.player.y}});
    // A few seconds first, so every list has found its size.
    for (int i = 0; i < 400; ++i) {
        rig.clock.now += 1.0 / 60;
        rig.audio.update(1.0 / 60, game);
        rig.audio.event("laser", 400, false);
        if (rig.sent.size() > 60000) rig.sent.clear();
    }
    testing::AllocationScope scope;
    for (int i = 0; i < 240; ++i) {
        rig.clock.now += 1.0 / 60;
        rig.audio.update(1.0 / 60, game);
        rig.audio.event("laser", 400, false);
        rig.audio.event("explosion", 1200, i % 7 == 0);
        (void)rig.audio.kick();
        if (rig.sent.size() > 60000) rig.sent.clear();
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale::audio
