/*
 * Runs FrameLoop::draw against fakes that note what they were asked to do. A Rig joins the loop to
 * a Host, which owns a real Combat, a recording scene and a sound. A live frame takes its step
 * from the target time and the host's last time, reads the controls, advances the run, passes its
 * events and cues on, then updates and submits the scene, lays the views over it and finishes the
 * frame. In a replay the recorded samples take the place of the controls. The tests set the Host's
 * plain fields before a draw and read its logs afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/StateDigest.h"
#include "interface/FrameLoop.h"
#include "support/AllocationCounter.h"
#include "support/ScriptedPlatform.h"

namespace skerryvale {
namespace {

// Events and submits are only counted, while cues, steps and beats are kept in order, so a test
// can check both how often the scene was updated and with which dt. The clocks and the music level
// stay at zero.
class RecordingScene final : public FlightScene {
public:
    void reset() override {}
    void event(const Effect&) override { ++events; }
    void cue(std::string_view name, Point) override { cues.emplace_back(name); }
    void update(const Combat&, double dt, double beat) override {
        updates.push_back(dt);
        beats.push_back(beat);
    }
    // The comma counts the attempt before returning draws, so a scene that reports nothing drawn
    // still shows up in submits.
    bool submit() override { return ++submits, draws; }
    void setReducedMotion(bool) override {}
    double warpClock() const override { return 0; }
    double overdriveClock() const override { return 0; }
    double music() const override { return 0; }

    bool draws = true;
    int events = 0;
    int submits = 0;
    std::vector<std::string> cues;
    std::vector<double> updates;
    std::vector<double> beats;
};

// The default kick, intensity and tier are all above zero, so a beat of zero must come from the
// phase, the muting or the stopped sound, not from the fake's own values.
class PulsingSound final : public FlightSound {
public:
    bool muted() const override { return mutedFlag; }
    void setMuted(bool m) override { mutedFlag = m; }
    void prepare() override {}
    void activate() override {}
    void suspend() override {}
    void event(std::string_view cue, double, bool) override { cues.emplace_back(cue); }
    void update(double, const Combat&) override { ++updates; }
    double kick() const override { return kickValue; }
    double intensityValue() const override { return intensity; }
    int tierValue() const override { return tier; }
    bool running() const override { return isRunning; }

    bool mutedFlag = false;
    bool isRunning = true;
    double kickValue = 0.8;
    double intensity = 0.5;
    int tier = 2;
    int updates = 0;
    std::vector<std::string> cues;
};

// The controller's side of the frame, kept in plain fields the tests set and read.
class Host final : public FrameHost {
public:
    explicit Host(const Clock& clock) : combat(Campaign{}, clock) {}

    Combat& game() override { return combat; }
    // Null stands for a host that has no scene yet; draw must then leave the run and the last time
    // alone.
    FlightScene* scene() override { return hasScene ? &sceneFake : nullptr; }
    FlightSound& sound() override { return soundFake; }
    double lastTime() const override { return last; }
    void setLastTime(double t) override { last = t; }
    bool renderOnly() const override { return overlay; }
    bool replaying() const override { return playing; }
    // Points into the optional, so the pointer is dead once stopReplay() resets it. It is null
    // when no replay is loaded, even if playing is still true.
    const FlightReplay* playback() const override { return replay ? &*replay : nullptr; }
    // Returned by reference so that the position moved during one draw is still there for the
    // next.
    std::size_t& playbackCursor() override { return index; }
    int replaySpeed() const override { return speed; }
    // Clearing playing is what ends the playback loop in the tests, and the counter shows that the
    // stop came exactly once.
    void stopReplay() override {
        playing = false;
        replay.reset();
        ++stops;
    }
    // Logs the step on each call, so an empty controlDts proves that a frame read no input.
    Control controls(double dt) override {
        controlDts.push_back(dt);
        return control;
    }
    void recordFrame(double dt, const Control& c) override {
        // Samples are taken only while the run is in flight, with the very dt and Control handed
        // over.
        if (recording && combat.phase == Phase::flight) recording->record(dt, c);
    }
    void updateEscalation(double dt) override { escalationDts.push_back(dt); }
    // Copies the counters as they stand at this moment; comparing them later proves the order of
    // submit, views and finish, which final totals alone could not.
    void drawViews(double time) override {
        // What the scene had been asked for when the views were laid over it.
        viewDraws.push_back({time, sceneFake.submits, sceneFake.updates.size(), finished.size()});
    }
    void finishFrame(double dt, Phase start, bool lost) override {
        finished.push_back({dt, start, lost});
    }
    int refreshRate() const override { return 60; }

    struct Finish {
        double dt;
        Phase start;
        bool enteredLost;
    };
    struct ViewDraw {
        double time;
        int submits;
        std::size_t updates;
        std::size_t finished;
    };
    Combat combat;
    RecordingScene sceneFake;
    PulsingSound soundFake;
    bool hasScene = true;
    double last = 0;
    bool overlay = false;
    bool playing = false;
    std::optional<FlightReplay> replay;
    std::optional<FlightReplay> recording;
    std::size_t index = 0;
    int speed = 1;
    int stops = 0;
    Control control;
    std::vector<double> controlDts;
    std::vector<double> escalationDts;
    std::vector<Finish> finished;
    std::vector<ViewDraw> viewDraws;
};

// The member order matters: the loop is built from monotonic and timing, and the host from date,
// so those must be declared, and thereby constructed, first.
struct Rig {
    FixedClock date;
    testing::ScriptedClock monotonic;
    FrameTiming timing{false, nullptr};
    FrameLoop loop{monotonic, timing};
    Host host{date};

    // Starts a run and empties both outboxes, so that anything start() queued does not mix with
    // what a test puts in.
    void fly() {
        host.combat.start(Campaign{}, false);
        host.combat.events.clear();
        host.combat.soundCues.clear();
    }
};

TEST(FrameLoop, TimeStepsAndWhatMoves) {
    // (last target, this target) → the dt handed to the input, the scene and the cadences.
    const struct {
        const char* name;
        double last, target;
        double dt;
    } cases[] = {
        {"first frame after a restart", 0, 50.0, 1.0 / 60},
        {"one 60 Hz frame", 50.0, 50.0 + 1.0 / 60, 50.0 + 1.0 / 60 - 50.0},
        {"a 0.2 s hitch is capped", 50.0, 50.2, 0.05},
        {"a target before the last", 50.0, 49.0, 0},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.fly();
        rig.host.last = c.last;
        const double elapsed = rig.host.combat.elapsed;
        rig.loop.draw(rig.host, c.target);
        // The last time follows the target even when the step was capped or the target went back,
        // so the time cut off is not made up in the next frame.
        EXPECT_EQ(rig.host.last, c.target) << c.name;
        ASSERT_EQ(rig.host.controlDts.size(), 1u) << c.name;
        EXPECT_EQ(rig.host.controlDts[0], c.dt) << c.name;
        EXPECT_NEAR(rig.host.combat.elapsed - elapsed, c.dt, 1e-12) << c.name;
        ASSERT_EQ(rig.host.finished.size(), 1u) << c.name;
        EXPECT_EQ(rig.host.finished[0].dt, c.dt) << c.name;
        EXPECT_EQ(rig.host.finished[0].start, Phase::flight) << c.name;
        EXPECT_EQ(rig.host.sceneFake.updates, std::vector<double>{c.dt}) << c.name;
        EXPECT_EQ(rig.host.escalationDts, std::vector<double>{c.dt}) << c.name;
        EXPECT_EQ(rig.host.sceneFake.submits, 1) << c.name;
    }
}

TEST(FrameLoop, NoSceneAndRenderOnlyFrames) {
    Rig rig;
    rig.fly();
    rig.host.hasScene = false;
    rig.host.last = 10;
    EXPECT_FALSE(rig.loop.draw(rig.host, 10.5));
    EXPECT_EQ(rig.host.last, 10);  // not even the time moves
    EXPECT_TRUE(rig.host.viewDraws.empty());

    rig.host.hasScene = true;
    rig.host.overlay = true;
    // The digest is compared after the draw to show that a render-only frame leaves the run's
    // state unchanged.
    const std::uint64_t digest = stateDigest(rig.host.combat);
    EXPECT_TRUE(rig.loop.draw(rig.host, 10.5));
    EXPECT_EQ(rig.host.last, 10.5);
    EXPECT_EQ(rig.host.sceneFake.submits, 1);  // redrawn
    EXPECT_TRUE(rig.host.sceneFake.updates.empty());
    EXPECT_TRUE(rig.host.controlDts.empty());
    EXPECT_TRUE(rig.host.finished.empty());  // no cadence grows
    EXPECT_EQ(stateDigest(rig.host.combat), digest);
    // The overlays are views: they are laid over the redrawn scene.
    ASSERT_EQ(rig.host.viewDraws.size(), 1u);
    EXPECT_EQ(rig.host.viewDraws[0].time, 10.5);
    EXPECT_EQ(rig.host.viewDraws[0].submits, 1);

    // A scene that draws nothing: not presented, no views over it, but the frame still runs.
    rig.host.overlay = false;
    rig.host.sceneFake.draws = false;
    // The return value tells whether an image was submitted, not whether the run advanced:
    // finished grows to 1 while viewDraws keeps the single entry of the overlay frame.
    EXPECT_FALSE(rig.loop.draw(rig.host, 10.52));
    EXPECT_EQ(rig.host.finished.size(), 1u);
    EXPECT_EQ(rig.host.viewDraws.size(), 1u);
}

TEST(FrameLoop, ViewsAreDrawnOverTheSubmittedSceneBeforeTheCadences) {
    Rig rig;
    rig.fly();
    rig.host.last = 20;
    ASSERT_TRUE(rig.loop.draw(rig.host, 20.02));
    ASSERT_EQ(rig.host.viewDraws.size(), 1u);
    const Host::ViewDraw& drawn = rig.host.viewDraws[0];
    EXPECT_EQ(drawn.time, 20.02);   // the frame's target time
    EXPECT_EQ(drawn.updates, 1u);   // after the scene followed the run
    EXPECT_EQ(drawn.submits, 1);    // and submitted its image
    EXPECT_EQ(drawn.finished, 0u);  // before the snapshot and the save
    EXPECT_EQ(rig.host.finished.size(), 1u);
}

// The factors are intensity 0.5, kick 0.8, and a tier part that grows from 0.35 at tier 0 to 1 at
// tier 3. Muting zeroes the product through the intensity, whatever the kick is.
TEST(FrameLoop, BeatFollowsTheMusicInFlightOnly) {
    // 0.5 × 0.8 × (0.65 × 2 ÷ 3 + 0.35) = 0.4 × 0.78333 = 0.31333.
    const struct {
        const char* name;
        Phase phase;
        bool muted, running;
        double beat;
    } cases[] = {
        {"flight", Phase::flight, false, true, 0.4 * (0.65 * 2 / 3 + 0.35)},
        {"muted: tier and intensity 0", Phase::flight, true, true, 0},
        {"sound not running", Phase::flight, false, false, 0},
        {"dying", Phase::dying, false, true, 0},
        {"hangar", Phase::hangar, false, true, 0},
    };
    for (const auto& c : cases) {
        PulsingSound sound;
        sound.mutedFlag = c.muted;
        sound.isRunning = c.running;
        EXPECT_NEAR(FrameLoop::beat(c.phase, sound), c.beat, 1e-12) << c.name;
    }
}

TEST(FrameLoop, OutboxesReachTheSceneAndTheSoundAndEmpty) {
    Rig rig;
    rig.fly();
    rig.host.combat.soundCues.push_back(SoundCue{"upgrade", Point{10, 20}, false});
    rig.host.combat.soundCues.push_back(SoundCue{"boom", Point{30, 40}, true});
    rig.host.combat.events.resize(3);
    rig.host.combat.phase = Phase::paused;  // nothing advances; the outboxes still drain
    // The last time is still 0, so the first-frame step would be 1/60 s; the scene gets 0 all the
    // same because the run is paused.
    rig.loop.draw(rig.host, 1.0);
    EXPECT_EQ(rig.host.sceneFake.events, 3);
    EXPECT_EQ(rig.host.sceneFake.cues, (std::vector<std::string>{"upgrade", "boom"}));
    EXPECT_EQ(rig.host.soundFake.cues, (std::vector<std::string>{"upgrade", "boom"}));
    EXPECT_TRUE(rig.host.combat.events.empty());
    EXPECT_TRUE(rig.host.combat.soundCues.empty());
    EXPECT_EQ(rig.host.soundFake.updates, 0);                         // paused: no audio update
    EXPECT_EQ(rig.host.sceneFake.updates, std::vector<double>{0.0});  // frozen scene
    EXPECT_TRUE(rig.host.controlDts.empty());
}

// The 0.05 s step outlasts the 0.03 s left on the death timer, so the phase changes inside one
// draw. With 2 credits the run ends in the workshop, with none in lost, and enteredLost is true
// for both: it marks the end of the run, not the phase it lands in.
TEST(FrameLoop, DyingRunsOutWithinTheFrame) {
    for (const std::int64_t credits : {0, 2}) {
        Rig rig;
        Campaign given;
        given.credits = credits;
        rig.host.combat = Combat(given, rig.date);
        rig.host.combat.start(given, false);
        rig.host.combat.phase = Phase::dying;
        rig.host.combat.deathTime = 0.03;
        rig.host.last = 5.0;
        rig.loop.draw(rig.host, 5.05);  // 0.05 s: past the death timer
        ASSERT_EQ(rig.host.finished.size(), 1u);
        // The start phase is the one before the run advanced, which lets the host tell a change
        // made within this frame.
        EXPECT_EQ(rig.host.finished[0].start, Phase::dying);
        EXPECT_TRUE(rig.host.finished[0].enteredLost) << credits;
        EXPECT_EQ(rig.host.combat.phase, credits > 0 ? Phase::workshop : Phase::lost);
    }
}

TEST(FrameLoop, RecordAndPlayBackThroughTheLoop) {
    // A live run of 600 frames through the loop, recorded; then the saved recording played back
    // through the same loop at 1× and 2×: the same state at the end.
    Rig live;
    live.fly();
    live.host.recording =
        FlightReplay::begin(live.host.combat, Campaign{}, RunMode::campaign, live.date.now());
    double target = 100;
    for (int frame = 0; frame < 600 && live.host.combat.phase == Phase::flight; ++frame) {
        live.host.control.axis = {std::sin(frame * 0.05), std::cos(frame * 0.03)};
        live.host.control.held = frame % 60 < 45;
        live.host.control.pressed = frame % 60 == 0;
        // Uneven steps on purpose: a 0.2 s hitch at frames 50, 100 and so on, recorded as 0.05 s,
        // and a microsecond extra on other multiples of nine. A playback that used its own clock
        // instead of the recorded steps would end in another state.
        target += frame % 50 == 0 ? 0.2 : frame % 9 == 0 ? 1.0 / 60 + 1e-6 : 1.0 / 60;
        live.loop.draw(live.host, target);
    }
    // A full 600 also shows that the run was still in flight throughout, as the loop above would
    // have ended early otherwise.
    ASSERT_EQ(live.host.recording->samples.size(), 600u);
    const std::uint64_t recorded = stateDigest(live.host.combat);
    // Plays back the decoded copy, so a value lost in encoding would show up as a different
    // digest.
    const FlightReplay saved = decodeReplay(encodeReplay(*live.host.recording));

    for (const int speed : {1, 2}) {
        Rig play;
        play.host.replay = saved;
        play.host.playing = true;
        play.host.speed = speed;
        // Puts the fresh combat into the recording's starting state, which is why fly() is not
        // called here.
        saved.startOn(play.host.combat);
        double t = 0;
        int frames = 0;
        std::uint64_t digestAtStop = 0;
        // The limit of 1000 frames keeps a replay that never stops from hanging the test.
        while (play.host.playing && frames < 1000) {
            // The digest just before the stop: stopping hands the run back to the campaign.
            digestAtStop = stateDigest(play.host.combat);
            play.loop.draw(play.host, t += 1.0 / 60);
            ++frames;
        }
        // One draw uses as many samples as the speed, and one more draw finds none left and stops:
        // 600 ÷ 1 + 1 = 601 and 600 ÷ 2 + 1 = 301.
        EXPECT_EQ(frames, speed == 1 ? 601 : 301) << speed;
        EXPECT_EQ(play.host.stops, 1) << speed;
        EXPECT_EQ(digestAtStop, recorded) << speed;
        EXPECT_TRUE(play.host.controlDts.empty()) << speed;  // no input is read
    }
}

// The first sample's 1/60 s is longer than the 0.01 s on the death timer, so the run is lost with
// samples still left. The replay stops there, and enteredLost stays false so that a watched loss
// is not handled as a played one.
TEST(FrameLoop, AReplayLostRunStopsTheReplayAndRecordsNothing) {
    Rig rig;
    Campaign given;
    given.credits = 0;
    rig.host.combat = Combat(given, rig.date);
    rig.host.combat.start(given, false);
    rig.host.combat.phase = Phase::dying;
    rig.host.combat.deathTime = 0.01;
    FlightReplay replay;
    replay.samples.assign(5, ReplaySample{1.0 / 60, 0, 0, {}, {}, false, false});
    rig.host.replay = replay;
    rig.host.playing = true;
    rig.loop.draw(rig.host, 1.0);
    EXPECT_EQ(rig.host.stops, 1);
    ASSERT_EQ(rig.host.finished.size(), 1u);
    EXPECT_FALSE(rig.host.finished[0].enteredLost);

    // Replaying with the replay's record gone: stopped at once.
    Rig lostRecord;
    lostRecord.fly();
    // Playing is set but no replay is loaded, so playback() gives null and the loop has no samples
    // to take.
    lostRecord.host.playing = true;
    lostRecord.loop.draw(lostRecord.host, 1.0);
    EXPECT_EQ(lostRecord.host.stops, 1);
}

TEST(FrameLoop, SteadyFlightAllocatesNothing) {
    Rig rig;
    rig.fly();
    double t = 1;
    // Two seconds of warm-up let buffers reach their working size before anything is counted.
    for (int frame = 0; frame < 120; ++frame) rig.loop.draw(rig.host, t += 1.0 / 60);
    rig.host.controlDts.clear();
    // The fakes log by push_back, so their vectors need room up front or their own growth would be
    // counted. The 120 warm-up and 60 measured frames make 180 entries, well under 400.
    rig.host.controlDts.reserve(200);
    rig.host.escalationDts.reserve(400);
    rig.host.finished.reserve(400);
    rig.host.viewDraws.reserve(400);
    rig.host.sceneFake.updates.reserve(400);
    rig.host.sceneFake.beats.reserve(400);
    testing::AllocationScope scope;
    for (int frame = 0; frame < 60; ++frame) rig.loop.draw(rig.host, t += 1.0 / 60);
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale
