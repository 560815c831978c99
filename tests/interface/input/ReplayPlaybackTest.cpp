#include <gtest/gtest.h>

#include <cmath>

#include "engine/Clock.h"
#include "engine/FrameAdvance.h"
#include "engine/StateDigest.h"
#include "interface/ReplayPlayback.h"

namespace skerryvale {
namespace {

// A run flown frame by frame as the live frame loop flies it (dt capped at 0.05 s), with a
// workshop visit and a pause between frames, recorded as it goes.
struct RecordedRun {
    FixedClock clock{Date::fromReferenceSeconds(800000000)};
    Campaign given;
    Combat live{Campaign{}, clock};
    FlightReplay recording;

    RecordedRun() {
        given.seed = 4242;
        given.credits = 2;
        live = Combat(given, clock);
        live.start(given, false);
        recording = FlightReplay::begin(live, given, RunMode::campaign, clock.now());
        for (int frame = 0; frame < 900 && live.phase == Phase::flight; ++frame) {
            if (frame == 300) {  // the workshop between two frames: one card
                live.openWorkshop();
                if (live.phase == Phase::workshop) {
                    recording.noteInstall(live.choices.front().key);
                    live.install(0);
                    if (live.phase == Phase::workshop) {
                        live.phase = live.returnPhase;
                        live.choices.clear();
                    }
                    live.releaseFire();
                }
            }
            if (frame == 500) {  // a pause
                live.releaseFire();
                recording.noteRelease();
            }
            Control c;
            c.axis = {std::sin(frame * 0.04), std::cos(frame * 0.027)};
            if (frame % 200 > 150) c.target = Point{400.0 + frame % 9, 350.0 + frame % 5};
            c.held = frame % 90 < 70;
            c.pressed = frame % 90 == 0;
            // Mostly 60 Hz, with frames a hair long (three sub-steps) and hitches.
            const double dt = frame % 61 == 0   ? 0.2
                              : frame % 7 == 0  ? 1.0 / 60 + 1e-6
                              : frame % 11 == 0 ? 0.04
                                                : 1.0 / 60;
            const double d = std::min(dt, kMaxFrameDelta);
            recording.record(d, c);
            advanceFrame(live, d, c);
            live.events.clear();
            live.soundCues.clear();
        }
    }
};

TEST(ReplayPlayback, PlaysBackToTheRecordedStateAtBothSpeeds) {
    RecordedRun run;
    ASSERT_EQ(run.recording.samples.size(), 900u);
    ASSERT_EQ(run.recording.interludes.size(), 2u);
    const std::uint64_t recorded = stateDigest(run.live);
    // Saved and read back, as the archive does.
    const FlightReplay replay = decodeReplay(encodeReplay(run.recording));

    // At 1× every frame plays one sample; the frame after the last ends it. At 2× 450 frames
    // play all 900 and the 451st ends it.
    const struct {
        int speed;
        int framesToStop;
    } cases[] = {{1, 901}, {2, 451}};
    for (const auto& c : cases) {
        Combat game(Campaign{}, run.clock);
        replay.startOn(game);
        std::size_t index = 0;
        int frames = 0;
        PlaybackFrame frame;
        while (!frame.stop && frames < 2000) {
            frame = playReplayFrame(game, replay, index, c.speed);
            game.events.clear();
            game.soundCues.clear();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToStop) << c.speed;
        EXPECT_EQ(index, 900u) << c.speed;
        EXPECT_EQ(stateDigest(game), recorded) << c.speed;
    }
}

FlightReplay samples(std::size_t n, double dt = 1.0 / 60) {
    FlightReplay r;
    for (std::size_t i = 0; i < n; ++i)
        r.samples.push_back(ReplaySample{dt, 0, 0, {}, {}, false, false});
    return r;
}

TEST(ReplayPlayback, WhenAReplayEnds) {
    FixedClock clock;
    const struct {
        const char* name;
        FlightReplay replay;
        Phase phase;
        int speed;
        int frames;               // frames played
        std::vector<bool> stops;  // stop, frame by frame
        std::size_t index;        // at the end
    } cases[] = {
        {"no samples", samples(0), Phase::flight, 1, 1, {true}, 0},
        {"five at 1x",
         samples(5),
         Phase::flight,
         1,
         6,
         {false, false, false, false, false, true},
         5},
        {"five at 2x", samples(5), Phase::flight, 2, 3, {false, false, true}, 5},
        {"four at 2x", samples(4), Phase::flight, 2, 3, {false, false, true}, 4},
        {"the run is paused", samples(5), Phase::paused, 1, 1, {true}, 0},
        {"the run is in the hangar", samples(5), Phase::hangar, 2, 1, {true}, 0},
    };
    for (const auto& c : cases) {
        Combat game(Campaign{}, clock);
        game.start(Campaign{}, false);
        game.phase = c.phase;
        std::size_t index = 0;
        std::vector<bool> stops;
        for (int f = 0; f < c.frames; ++f) {
            stops.push_back(playReplayFrame(game, c.replay, index, c.speed).stop);
        }
        EXPECT_EQ(stops, c.stops) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(ReplayPlayback, InstallNotOnOfferStops) {
    FixedClock clock;
    Combat game(Campaign{}, clock);
    game.start(Campaign{}, false);
    FlightReplay replay = samples(3);
    replay.interludes.push_back(ReplayInterlude{1, std::string("no-such-card")});
    std::size_t index = 0;
    EXPECT_FALSE(playReplayFrame(game, replay, index, 1).stop);
    EXPECT_TRUE(playReplayFrame(game, replay, index, 1).stop);
    EXPECT_EQ(index, 1u);
}

TEST(ReplayPlayback, LosingEndsTheReplayInTheSameFrame) {
    // Dying with 0.03 s left: the first 1/60 s sample leaves 0.0133 s, the second loses the run.
    // Without credits it stays lost; with some it goes on to the workshop. Either way the
    // replay ends in that frame, as the lost panel pauses the view.
    for (const std::int64_t credits : {0, 2}) {
        FixedClock clock;
        Campaign given;
        given.credits = credits;
        Combat game(given, clock);
        game.start(given, false);
        game.phase = Phase::dying;
        game.deathTime = 0.03;
        const FlightReplay replay = samples(10);
        std::size_t index = 0;
        const PlaybackFrame first = playReplayFrame(game, replay, index, 1);
        EXPECT_FALSE(first.stop) << credits;
        EXPECT_FALSE(first.enteredLost) << credits;
        const PlaybackFrame second = playReplayFrame(game, replay, index, 1);
        EXPECT_TRUE(second.stop) << credits;
        EXPECT_TRUE(second.enteredLost) << credits;
        EXPECT_EQ(game.phase, credits > 0 ? Phase::workshop : Phase::lost) << credits;
        EXPECT_EQ(index, 2u) << credits;
    }
}

TEST(ReplayPlayback, UntrustedSamplesStayInRange) {
    FixedClock clock;
    Combat game(Campaign{}, clock);
    game.start(Campaign{}, false);
    const double nan = std::nan("");
    FlightReplay replay;
    replay.samples = {
        ReplaySample{nan, nan, nan, nan, nan, true, true},
        ReplaySample{50.0, 9, -9, 1e9, -1e9, true, false},
        ReplaySample{-1.0, 0, 0, {}, {}, false, false},
    };
    std::size_t index = 0;
    for (int f = 0; f < 3; ++f) EXPECT_FALSE(playReplayFrame(game, replay, index, 1).stop);
    EXPECT_EQ(game.phase, Phase::flight);
    EXPECT_FALSE(std::isnan(game.player.x));
    EXPECT_FALSE(std::isnan(game.player.y));
    EXPECT_TRUE(playReplayFrame(game, replay, index, 1).stop);
}

}  // namespace
}  // namespace skerryvale
