#include <gtest/gtest.h>

#include "../platform/system/TemporaryFolder.h"
#include "engine/StateDigest.h"
#include "platform/system/ReplayFile.h"
#include "sim/HeadlessRun.h"

namespace skerryvale::sim {
namespace {

// Scripted runs recorded, saved, read back from the file and played: the same run, bit for bit.
TEST(HeadlessReplay, ARecordedRunPlaysBackFromItsFileToTheSameDigest) {
    struct Case {
        const char* name;
        RunMode mode;
        std::uint32_t seed;
        double seconds;
        std::optional<std::uint32_t> jitter;
        bool shops;  // the run goes through the workshop
    };
    const Case cases[] = {
        {"campaign, time up", RunMode::campaign, 0x1234, 40, std::nullopt, true},
        {"campaign, shot down", RunMode::campaign, 0x99, 200, 7, true},
        {"boss rush with its credits", RunMode::bossRush, 5, 60, std::nullopt, true},
        {"daily", RunMode::daily, 0xBEEF, 30, 3, true},
        // Practice cannot die: the recording fills up and the recorded run ends there.
        {"practice, a full recording", RunMode::practice, 0x42, 400, std::nullopt, false},
    };
    testing::TemporaryFolder tmp;
    for (const Case& c : cases) {
        FixedClock clock(Date::fromReferenceSeconds(794707800));
        RunOptions options;
        options.mode = c.mode;
        options.seed = c.seed;
        options.seconds = c.seconds;
        options.jitter = c.jitter;
        options.record = true;
        HeadlessRun live(options, clock);
        live.run();
        const RunResult recorded = live.result();
        ASSERT_TRUE(live.recording());
        EXPECT_EQ(recorded.creditsSpent > 0, c.shops) << c.name;
        EXPECT_EQ(live.recording()->interludes.empty(), !c.shops) << c.name;
        if (c.mode == RunMode::practice) {
            EXPECT_EQ(recorded.frames, 18000) << c.name;
        }

        const auto file = tmp.path() / "Skerryvale" / "last-replay.json";
        ASSERT_TRUE(platform::saveReplayFile(file, *live.recording())) << c.name;
        const auto replay = platform::loadReplayFile(file, 0);
        ASSERT_TRUE(replay) << c.name;
        EXPECT_EQ(replay->finalScore, recorded.score) << c.name;
        EXPECT_EQ(replay->finalSector, recorded.sector) << c.name;

        FixedClock later(Date::fromReferenceSeconds(900000000));  // another day: no matter
        const PlaybackResult played = playBack(*replay, later);
        EXPECT_TRUE(played.matched) << c.name;
        EXPECT_EQ(played.run.digest, recorded.digest) << c.name;
        EXPECT_EQ(played.run.frames, recorded.frames) << c.name;
        EXPECT_EQ(played.run.simulatedSeconds, recorded.simulatedSeconds) << c.name;
        EXPECT_EQ(played.run.phase, recorded.phase) << c.name;
        EXPECT_EQ(played.run.score, recorded.score) << c.name;
        EXPECT_EQ(played.run.kills, recorded.kills) << c.name;
        EXPECT_EQ(played.run.creditsSpent, recorded.creditsSpent) << c.name;

        // The installs are what make it exact.
        if (c.shops) {
            FlightReplay bare = *replay;
            bare.interludes.clear();
            EXPECT_NE(playBack(bare, later).run.digest, recorded.digest) << c.name;
        }
    }
}

// A step too small to add to the total (or none at all) still ends the run: after the frames the
// run would take at the shortest accepted step of 0.0001 s, 0.001 s / 0.0001 s = 10, with the
// rounding room of one in a thousand and two frames more: 12.
TEST(HeadlessRun, AStepThatCannotAdvanceTimeStillEndsTheRun) {
    struct Case {
        const char* name;
        double dt;
        std::int64_t frames;
    };
    const Case cases[] = {
        {"no step", 0.0, 12},
        {"1e-18", 1e-18, 12},
        {"the shortest step", kMinFrameStep, 10},
        {"a step of 0.0004", 0.0004, 3},  // 0.0004, 0.0008, 0.0012
    };
    for (const Case& c : cases) {
        FixedClock clock(Date::fromReferenceSeconds(794707800));
        RunOptions options;
        options.mode = RunMode::practice;
        options.seconds = 0.001;
        options.dt = c.dt;
        options.pilot = Pilot::idle;
        HeadlessRun run(options, clock);
        run.run();
        EXPECT_EQ(run.result().frames, c.frames) << c.name;
        EXPECT_FALSE(run.frame()) << c.name;
    }
}

}  // namespace
}  // namespace skerryvale::sim
