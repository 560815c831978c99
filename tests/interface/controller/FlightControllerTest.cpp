/*
 * Runs a FlightController against recording fakes and checks start-up, attaching, saving, runs,
 * replays, phases, overlays, reset, photos and the state it publishes. Stored values and the last
 * replay go into the rig before launch() or ready(), because the controller reads them as it
 * starts; launch() alone leaves it without a scene, ready() installs one. Many tests write
 * straight into flight.game(), which by itself reaches neither the HUD, the view's clock, the
 * audio nor the store: that takes a later call such as refresh(), syncClock(), finishFrame() or
 * persist(). Results are read from the controller's getters and from the fakes' counters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ControllerFakes.h"
#include "engine/CampaignCoding.h"
#include "interface/FlightController.h"

namespace skerryvale {
namespace {

using testing::ControllerRig;
using testing::recordingOf;

// Tells whether the store holds a set-aside copy of a value that could not be read: an entry named
// after the key, then ".unreadable-" and some suffix. The suffix is left open, so callers need not
// know it.
bool keptAside(const platform::MemorySettingsStore& store, std::string_view key) {
    const std::string prefix = std::string(key) + ".unreadable-";
    for (const auto& [name, bytes] : store.values()) {
        // Searching backwards from position 0 can match at the start of the name and nowhere else,
        // which makes this a starts-with test.
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// Seed 99 works as a marker: tests that later find it in the game know that the stored campaign
// was used and not a fresh one. Credits stay at their default, so a test that needs the workshop
// has to add some.
Campaign savedCampaign(std::int64_t wave) {
    Campaign c;
    c.seed = 99;
    c.wave = wave;
    c.score = 3000;
    c.lifetime = 8000;
    return c;
}

// Leaves the flight of a run with `samples` recorded frames.
void recordFrames(FlightController& flight, std::size_t samples) {
    // Calls recordFrame() alone, so the game itself does not advance: score and phase stay as the
    // test left them. The controller may still drop frames, depending on the phase and on how many
    // it holds.
    for (std::size_t i = 0; i < samples; ++i) flight.recordFrame(1.0 / 60, Control{});
}

TEST(FlightControllerStartUp, EveryStoredValueMissingValidOrUnreadable) {
    struct Case {
        const char* name;
        std::function<void(ControllerRig&)> store;
        bool checkpoint;
        std::int64_t wave;
        std::int64_t best;
        bool autofire;
        bool muted;
        bool unreadable;
    };
    // The three rows cover an empty store, readable values and unreadable ones. Key bindings and
    // leaderboard are left out of the valid row, so their defaults are expected throughout.
    const Case cases[] = {
        {"missing", [](ControllerRig&) {}, false, 1, 0, false, false, false},
        {"valid",
         [](ControllerRig& rig) {
             rig.store.setData("campaign.v1", encodeCampaign(savedCampaign(5)));
             rig.store.setData("highScore", "1234");
             rig.store.setData("autofire.v1", "true");
             rig.store.setData("muted", "true");
         },
         true, 5, 1234, true, true, false},
        {"unreadable",
         [](ControllerRig& rig) {
             // The values fail in different ways: "12x" must not be taken for 12, "yes" and "1"
             // are not accepted as true, and "{}" is well-formed JSON but no leaderboard. Each has
             // to fall back to its default without upsetting the others.
             rig.store.setData("campaign.v1", "{garbage");
             rig.store.setData("highScore", "12x");
             rig.store.setData("autofire.v1", "yes");
             rig.store.setData("muted", "1");
             rig.store.setData("keyBindings.v1", "[");
             rig.store.setData("leaderboard.v1", "{}");
         },
         false, 1, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerRig rig;
        // The store has to be filled before launch(), since the controller reads its settings
        // while it is being constructed.
        c.store(rig);
        FlightController& flight = rig.launch();
        EXPECT_EQ(flight.checkpointExists(), c.checkpoint);
        EXPECT_EQ(flight.stored().wave, c.wave);
        EXPECT_EQ(flight.game().phase, Phase::hangar);
        EXPECT_EQ(flight.best(), c.best);
        EXPECT_EQ(flight.autofire(), c.autofire);
        EXPECT_EQ(rig.sound.muted(), c.muted);
        EXPECT_EQ(flight.keyBindings(), KeyBindings::standard());
        EXPECT_TRUE(flight.leaderboard().entries().empty());
        EXPECT_FALSE(flight.hasReplay());
        EXPECT_EQ(flight.hud().sector, c.wave);
        EXPECT_EQ(flight.hud().cost, 420);
        EXPECT_EQ(flight.hud().muted, c.muted);
        EXPECT_EQ(flight.hud().launchLabel(),
                  c.checkpoint ? "CONTINUE SECTOR 5" : "LAUNCH FIGHTER");
        // An unreadable value must survive under another name and not just be replaced by a
        // default. Missing and valid values must leave no such copy.
        for (const char* key : {"campaign.v1", "highScore", "autofire.v1", "muted",
                                "keyBindings.v1", "leaderboard.v1"}) {
            EXPECT_EQ(keptAside(rig.store, key), c.unreadable) << key;
        }
    }
}

TEST(FlightControllerStartUp, CampaignLostAtItsCheckpointAndTheLastReplay) {
    ControllerRig rig;
    Campaign lost = savedCampaign(4);
    // This flag decides the start-up phase: the same kind of save without it opens in the hangar
    // with a CONTINUE label, with it the run counts as lost and the label offers a RETRY.
    lost.workshop = true;
    rig.store.setData("campaign.v1", encodeCampaign(lost));
    rig.replays.kept = recordingOf(20);
    FlightController& flight = rig.launch();
    EXPECT_EQ(flight.game().phase, Phase::lost);
    EXPECT_EQ(flight.hud().launchLabel(), "RETRY SECTOR 4");
    EXPECT_TRUE(flight.hasReplay());
    EXPECT_EQ(flight.lastReplay()->samples.size(), 20u);
}

// What became of a scene handed to the controller.
struct SceneWatch {
    bool configured = false;  // the controller set it up
    bool released = false;
};

// Reports to a SceneWatch owned by the test, which must outlive the scene because the destructor
// writes to it. The test gives up the scene itself when it hands it over, so the watch is its way
// to see what happened.
class WatchedScene final : public FlightScene {
public:
    explicit WatchedScene(SceneWatch& watch) : watch_(watch) {}
    ~WatchedScene() override { watch_.released = true; }
    void reset() override {}
    void event(const Effect&) override {}
    void cue(std::string_view, Point) override {}
    void update(const Combat&, double, double) override {}
    bool submit() override { return true; }
    // Serves as the sign of being set up, because the controller passes the reduced-motion setting
    // to a scene when it installs it.
    void setReducedMotion(bool) override { watch_.configured = true; }
    double warpClock() const override { return 0; }
    double overdriveClock() const override { return 0; }
    double music() const override { return 0; }

private:
    SceneWatch& watch_;
};

TEST(FlightControllerAttach, SceneBuiltOnceAndMessagesForMissingGraphics) {
    ControllerRig rig;
    FlightController& flight = rig.launch();
    rig.surface.graphics = false;
    flight.attach(rig.surface, rig.builder);
    EXPECT_EQ(flight.error(), "Skerryvale needs OpenGL 4.5 graphics support.");
    // Without graphics, attach() stops before it asks for a scene, which leaves a later attach()
    // free to start the build.
    EXPECT_EQ(rig.builder.builds, 0);

    rig.surface.graphics = true;  // a later view with graphics proceeds normally
    rig.reduceMotion.reduced = true;
    flight.attach(rig.surface, rig.builder);
    EXPECT_EQ(rig.builder.builds, 1);
    // The view stands still while the scene is being built; installing the scene is what starts
    // the hangar's clock.
    EXPECT_TRUE(rig.surface.paused);
    EXPECT_FALSE(flight.flightSystemsReady());
    flight.startRun(RunMode::campaign, 1, std::nullopt);  // refused: no scene yet
    EXPECT_EQ(flight.game().phase, Phase::hangar);

    rig.builder.finish();
    EXPECT_TRUE(flight.flightSystemsReady());
    // The setting is read when the scene arrives and again on reduceMotionChanged(). Changing the
    // platform value alone does not reach the scene.
    EXPECT_EQ(rig.builder.scene->reducedMotion, true);
    EXPECT_EQ(rig.sound.prepares, 1);
    EXPECT_FALSE(rig.surface.paused);  // the hangar's clock runs
    rig.reduceMotion.reduced = false;
    flight.reduceMotionChanged();
    EXPECT_EQ(rig.builder.scene->reducedMotion, false);

    // Attaching again with a scene in place must not build a second one. It asks for a single
    // frame, so that the new surface has something to show.
    const int frames = rig.surface.frameRequests;
    flight.attach(rig.surface, rig.builder);  // the cockpit rebuilt its surface
    EXPECT_EQ(rig.builder.builds, 1);
    EXPECT_EQ(rig.surface.frameRequests, frames + 1);
}

TEST(FlightControllerAttach, FailedSceneAndAHandBackAfterTheControllerIsGone) {
    ControllerRig rig;
    rig.launch().attach(rig.surface, rig.builder);
    rig.builder.fail("Missing asset: crown.glb");
    EXPECT_EQ(rig.flight->error(), "Missing asset: crown.glb");
    EXPECT_FALSE(rig.flight->flightSystemsReady());

    ControllerRig gone;
    gone.launch().attach(gone.surface, gone.builder);
    const int frames = gone.surface.frameRequests;
    // The builder still holds the completion at this point, so finish() below calls into a closure
    // whose controller has been destroyed. That closure has to notice this and let the scene go.
    gone.flight.reset();
    SceneWatch watch;
    gone.builder.finish(std::make_unique<WatchedScene>(watch));
    // Nobody installs the scene: it is released untouched, and nothing asks for sound or a frame.
    EXPECT_TRUE(watch.released);
    EXPECT_FALSE(watch.configured);
    EXPECT_EQ(gone.sound.prepares, 0);
    EXPECT_EQ(gone.surface.frameRequests, frames);
}

// A launch from the challenges overlay before the flight's systems are ready starts nothing and
// leaves the overlay open, so that it can be asked for again (closing the overlay would look as
// if it had been taken); once they are ready, the same launch starts its run.
TEST(FlightControllerAttach, OverlayLaunchesWaitForTheFlightSystems) {
    // A plain function pointer is enough here because none of the launchers captures anything. The
    // same launcher is called twice, before and after the scene arrives, so the scene is the one
    // thing that differs between refusal and start.
    struct Launch {
        const char* name;
        void (*start)(FlightController&);
        RunMode mode;
    };
    const Launch launches[] = {
        {"practice", [](FlightController& f) { f.startPractice(5); }, RunMode::practice},
        {"daily", [](FlightController& f) { f.startChallenge(RunMode::daily); }, RunMode::daily},
        {"weekly", [](FlightController& f) { f.startChallenge(RunMode::weekly); }, RunMode::weekly},
        {"boss rush", [](FlightController& f) { f.startBossRush(); }, RunMode::bossRush},
        {"seed", [](FlightController& f) { f.startCustomSeed(0xBEEF); }, RunMode::customSeed},
    };
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.name);
        ControllerRig rig;
        FlightController& flight = rig.launch();
        flight.attach(rig.surface, rig.builder);
        flight.openChallenges();
        ASSERT_EQ(flight.overlay(), Overlay::challenges);
        launch.start(flight);
        EXPECT_EQ(flight.overlay(), Overlay::challenges);
        EXPECT_EQ(flight.game().phase, Phase::hangar);

        rig.builder.finish();
        launch.start(flight);
        EXPECT_EQ(flight.overlay(), Overlay::none);
        EXPECT_EQ(flight.game().phase, Phase::flight);
        EXPECT_EQ(flight.game().runMode, launch.mode);
    }
}

// A controller with one gamepad connected.
struct PadRig : ControllerRig {
    // The base rig's launch() passes no gamepad service, so this rig builds its controller itself
    // and adds the pads as the last service.
    testing::ScriptedGamepads pads;
    FlightController& launchWithPad(int id) {
        // Both entries are needed to describe a connected pad: the identifier of the current one
        // and its state in the map under the same identifier.
        pads.currentPad = id;
        pads.pads[id] = platform::GamepadState{};
        flight = std::make_unique<FlightController>(FlightServices{store, clock, identifiers, sound,
                                                                   replays, clipboard, saveDialog,
                                                                   reduceMotion, photos, &pads});
        return *flight;
    }
};

TEST(FlightControllerAttach, TheGamepadIsBoundOnlyOnceAViewHasGraphics) {
    PadRig rig;
    FlightController& flight = rig.launchWithPad(4);
    flight.gamepadsChanged();  // not followed before the view is attached
    EXPECT_EQ(flight.boundGamepad(), std::nullopt);

    rig.surface.graphics = false;
    flight.attach(rig.surface, rig.builder);
    EXPECT_EQ(flight.boundGamepad(), std::nullopt);
    // A change notice does not bind the pad either, as long as no view with graphics has been
    // attached.
    flight.gamepadsChanged();
    EXPECT_EQ(flight.boundGamepad(), std::nullopt);
    EXPECT_FALSE(flight.gamepadMenuPolling());

    rig.surface.graphics = true;
    // Attaching now binds the pad without a further notice. The scene has not been delivered yet,
    // so binding and menu polling depend on the graphics and not on a finished scene.
    flight.attach(rig.surface, rig.builder);
    EXPECT_EQ(flight.boundGamepad(), 4);
    EXPECT_TRUE(flight.gamepadMenuPolling());  // the hangar: the menu is polled
    // The pad has to be gone from the scripted service before the notice, because the controller
    // then looks up what is connected.
    rig.pads.currentPad.reset();
    rig.pads.pads.clear();
    flight.gamepadsChanged();  // unplugged
    EXPECT_EQ(flight.boundGamepad(), std::nullopt);
    EXPECT_FALSE(flight.gamepadMenuPolling());
}

TEST(FlightControllerPersist, SavesOnlyWhatTheRulesAllow) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    // Counted after ready(), so that writes made during start-up do not blur the comparison.
    const int writes = rig.store.writeCount();
    flight.persist();  // a never-saved campaign in the hangar
    EXPECT_EQ(rig.store.writeCount(), writes);
    EXPECT_FALSE(rig.store.data("campaign.v1").has_value());

    flight.startRun(RunMode::campaign, 1, std::nullopt);
    // Starting a campaign run writes the checkpoint straight away, without waiting for the timed
    // save.
    ASSERT_TRUE(rig.store.data("campaign.v1").has_value());
    EXPECT_TRUE(flight.checkpointExists());
    EXPECT_EQ(decodeCampaign(*rig.store.data("campaign.v1")), flight.game().campaign);
    const int afterStart = rig.store.writeCount();
    flight.persist();
    flight.persist();  // no change of the save revision: nothing written
    EXPECT_EQ(rig.store.writeCount(), afterStart);

    flight.game().campaign.score = 4200;
    // persist() compares this revision with the one it saved last. A score written directly into
    // the campaign would go unsaved without the increment.
    ++flight.game().saveRevision;
    flight.persist();
    // The campaign's score of 4200 beats the best so far, which was 0, so the high score is stored
    // along with the checkpoint.
    EXPECT_EQ(rig.store.data("highScore"), "4200");
    EXPECT_EQ(flight.best(), 4200);
    EXPECT_EQ(decodeCampaign(*rig.store.data("campaign.v1")).score, 4200);
}

TEST(FlightControllerPersist, EveryThreeSecondsAndOnEveryPhaseChange) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    // Makes a change that the controller counts as worth saving: the new score, plus the revision
    // step without which a save would be skipped.
    auto change = [&flight](std::int64_t score) {
        flight.game().campaign.score = score;
        ++flight.game().saveRevision;
    };
    auto savedScore = [&rig] { return decodeCampaign(*rig.store.data("campaign.v1")).score; };
    change(10);
    // The second argument is the phase before the frame, so passing flight while the game is in
    // flight means that no phase change happened. Two steps of 1 s stay under the 3 s limit and
    // the third reaches it.
    flight.finishFrame(1.0, Phase::flight, false);
    flight.finishFrame(1.0, Phase::flight, false);
    EXPECT_EQ(savedScore(), 0);
    flight.finishFrame(1.0, Phase::flight, false);  // 3 s
    EXPECT_EQ(savedScore(), 10);
    // The save timer starts again from 0 after a save, so the next 0.5 s step is far from due.
    EXPECT_EQ(flight.saveTime(), 0);
    change(20);
    flight.finishFrame(0.5, Phase::flight, false);
    EXPECT_EQ(savedScore(), 10);
    flight.game().phase = Phase::dying;  // a phase change saves at once
    flight.finishFrame(0.5, Phase::flight, false);
    EXPECT_EQ(savedScore(), 20);
    // A direct persist() does not wait for the timer or for a phase change; a changed revision is
    // enough.
    change(30);
    flight.persist();  // on quit
    EXPECT_EQ(savedScore(), 30);
}

TEST(FlightControllerSnapshot, RefreshedEveryTenthOfASecondOrOnAPhaseChange) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    flight.game().campaign.score = 55;
    // The score was written without a refresh, so the HUD still shows 0 after 0.05 s. The second
    // step brings the total to 0.1 s and the snapshot is taken.
    flight.finishFrame(0.05, Phase::flight, false);
    EXPECT_EQ(flight.hud().score, 0);
    flight.finishFrame(0.05, Phase::flight, false);
    EXPECT_EQ(flight.hud().score, 55);
    flight.game().campaign.score = 56;
    // The frame below is just 0.01 s long and is told that the phase was already dying, so neither
    // the timer nor a change within the frame can cause the refresh. What remains is the HUD,
    // which still shows flight.
    flight.game().phase = Phase::dying;
    flight.finishFrame(0.01, Phase::dying, false);  // the published phase differs
    EXPECT_EQ(flight.hud().score, 56);
    EXPECT_EQ(flight.hud().phase, Phase::dying);
}

TEST(FlightControllerPersist, AFailedWriteIsTriedAgain) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    const std::int64_t saved = flight.lastSave();
    rig.store.setFailingWrites(true);
    flight.game().campaign.score = 777;
    ++flight.game().saveRevision;
    flight.persist();
    // A failed write must not move lastSave. If it did, the next persist() would see matching
    // revisions and the score of 777 would never be stored.
    EXPECT_EQ(flight.lastSave(), saved);
    rig.store.setFailingWrites(false);
    // No new revision is needed for the retry: the old difference is still there.
    flight.persist();
    EXPECT_EQ(flight.lastSave(), flight.game().saveRevision);
    EXPECT_EQ(decodeCampaign(*rig.store.data("campaign.v1")).score, 777);
}

TEST(FlightControllerPersist, NothingFromPracticeChallengesOrReplays) {
    struct Case {
        const char* name;
        std::function<void(FlightController&)> start;
    };
    const Case cases[] = {
        {"practice", [](FlightController& f) { f.startPractice(3); }},
        {"daily", [](FlightController& f) { f.startChallenge(RunMode::daily); }},
        {"weekly", [](FlightController& f) { f.startChallenge(RunMode::weekly); }},
        {"seed", [](FlightController& f) { f.startCustomSeed(42); }},
        {"boss rush", [](FlightController& f) { f.startBossRush(); }},
        {"replay", [](FlightController& f) { f.startReplay(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerRig rig;
        // Filled for all rows, though the replay row is the one that needs it: without a
        // recording, startReplay() would refuse.
        rig.replays.kept = recordingOf(30);
        FlightController& flight = rig.ready();
        c.start(flight);
        // Guards against an empty success: a run that never started would write nothing either.
        ASSERT_EQ(flight.game().phase, Phase::flight);
        const int writes = rig.store.writeCount();
        // In a campaign run this score and revision would lead to a new checkpoint and a new high
        // score. Here both must be held back, because the run does not belong to the campaign.
        flight.game().campaign.score = 5000;
        ++flight.game().saveRevision;
        flight.persist();
        EXPECT_EQ(rig.store.writeCount(), writes);
        EXPECT_FALSE(rig.store.data("highScore").has_value());
    }
}

// The campaign row passes sector 9 and seed 5, but the stored campaign wins with sector 6 and seed
// 99. Practice keeps the stored seed and limits the sector to 1 to 30, so 0 becomes 1 and 45
// becomes 30. Boss rush shares the daily seed of the same date and differs from the daily run by
// its mode and flag.
TEST(FlightControllerRuns, EachModeStartsWithItsSeedSectorAndFlags) {
    struct Case {
        const char* name;
        std::function<void(FlightController&)> start;
        RunMode mode;
        std::uint32_t seed;
        std::int64_t wave;
        bool practice;
        bool bossRush;
    };
    // FNV-1a of "SKERRYVALE-DAILY-2026-03-09" and "SKERRYVALE-WEEKLY-2026-W11" (9 March 2026 is
    // the Monday of ISO week 11); the stored campaign's seed is 99.
    const Case cases[] = {
        {"campaign", [](FlightController& f) { f.startRun(RunMode::campaign, 9, 5u); },
         RunMode::campaign, 99, 6, false, false},
        {"practice 0", [](FlightController& f) { f.startPractice(0); }, RunMode::practice, 99, 1,
         true, false},
        {"practice 45", [](FlightController& f) { f.startPractice(45); }, RunMode::practice, 99, 30,
         true, false},
        {"daily", [](FlightController& f) { f.startChallenge(RunMode::daily); }, RunMode::daily,
         0x7342360E, 1, false, false},
        {"weekly", [](FlightController& f) { f.startChallenge(RunMode::weekly); }, RunMode::weekly,
         0xE48DEAA4, 1, false, false},
        {"boss rush", [](FlightController& f) { f.startBossRush(); }, RunMode::bossRush, 0x7342360E,
         1, false, true},
        {"seed", [](FlightController& f) { f.startCustomSeed(0xC0FFEE); }, RunMode::customSeed,
         0xC0FFEE, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerRig rig;
        // Sector 6 and seed 99 differ from a fresh campaign and from the arguments in the table,
        // so each source of a value can be told apart.
        rig.store.setData("campaign.v1", encodeCampaign(savedCampaign(6)));
        FlightController& flight = rig.ready();
        // The seeded runs start from the challenges overlay, which they close.
        if (c.mode != RunMode::campaign) flight.openChallenges();
        c.start(flight);
        const Combat& game = flight.game();
        EXPECT_EQ(game.phase, Phase::flight);
        EXPECT_EQ(game.runMode, c.mode);
        EXPECT_EQ(game.campaign.wave, c.wave);
        EXPECT_EQ(game.practice, c.practice);
        EXPECT_EQ(game.bossRush, c.bossRush);
        EXPECT_EQ(game.campaign.seed, c.seed);
        EXPECT_EQ(flight.overlay(), Overlay::none);
        // Checked with an assertion that stops the test, as the lines below read the optional's
        // contents. The recording must carry the same mode, seed and start sector as the game,
        // since a replay starts from them.
        ASSERT_TRUE(flight.activeRecording().has_value());
        EXPECT_EQ(flight.activeRecording()->mode, c.mode);
        EXPECT_EQ(flight.activeRecording()->seed, game.campaign.seed);
        EXPECT_EQ(flight.activeRecording()->startSector, c.wave);
        EXPECT_EQ(rig.builder.scene->resets, 1);
        EXPECT_FALSE(rig.surface.paused);
        EXPECT_TRUE(rig.sound.running());
        // Starting a run takes the keyboard away from a text field in the views, such as one in
        // the overlay that was open.
        EXPECT_EQ(rig.views.textFocusReleases, 1);
        EXPECT_EQ(flight.hud().phase, Phase::flight);
    }
}

TEST(FlightControllerRuns, DailySeedChangesAtMidnightUtc) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    // The daily seed hangs on the UTC date and not on the time: one second before midnight it is
    // the same as at noon, one second later it is a different one.
    rig.clock.set(Date{1773100800.0 - 1});  // 9 March 2026, 23:59:59 UTC
    flight.startChallenge(RunMode::daily);
    EXPECT_EQ(flight.game().campaign.seed, 0x7342360Eu);
    // The code shown to players is "SV-" followed by the seed in eight hexadecimal digits.
    EXPECT_EQ(flight.game().challengeSeedCode, "SV-7342360E");
    rig.clock.set(Date{1773100800.0});  // 10 March, 00:00:00: "SKERRYVALE-DAILY-2026-03-10"
    flight.startChallenge(RunMode::daily);
    EXPECT_EQ(flight.game().campaign.seed, 0xE63F1980u);
    EXPECT_EQ(flight.game().challengeSeedCode, "SV-E63F1980");
}

TEST(FlightControllerRuns, RecordingsOfFifteenFramesAreKept) {
    struct Case {
        std::size_t samples;
        bool kept;
    };
    // The limit includes 15 itself. A recording of 14 frames reaches neither the archive nor the
    // controller's last replay.
    for (const Case c : {Case{14, false}, Case{15, true}}) {
        ControllerRig rig;
        FlightController& flight = rig.ready();
        flight.startRun(RunMode::campaign, 1, std::nullopt);
        recordFrames(flight, c.samples);
        // Set after the frames were recorded, so finding 640 in the replay shows that the final
        // score is taken when the recording is closed.
        flight.game().campaign.score = 640;
        flight.startRun(RunMode::campaign, 1, std::nullopt);  // the next run closes it
        EXPECT_EQ(flight.hasReplay(), c.kept) << c.samples;
        EXPECT_EQ(rig.replays.saves, c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(rig.replays.kept->samples.size(), 15u);
            EXPECT_EQ(rig.replays.kept->finalScore, 640);
            EXPECT_EQ(*flight.lastReplay(), *rig.replays.kept);
        }
    }
}

TEST(FlightControllerRuns, OnlyFramesInFlightAreRecordedUpToTheCap) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    // One frame more than the cap: the extra one is dropped and the recording goes on holding the
    // first 18000, which is 300 s at 60 frames a second.
    recordFrames(flight, 18001);
    EXPECT_EQ(flight.activeRecording()->samples.size(), 18000u);
    // Starting again closes the long recording and hands it to the archive, where the last line of
    // the test finds it, and opens an empty one for the frames below.
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    // Neither a paused nor a dying game adds frames, so the new recording stays empty.
    flight.pause();
    recordFrames(flight, 3);
    flight.game().phase = Phase::dying;
    recordFrames(flight, 3);
    EXPECT_TRUE(flight.activeRecording()->samples.empty());
    EXPECT_EQ(rig.replays.kept->samples.size(), 18000u);
}

TEST(FlightControllerRuns, RunStartWithoutSceneDoesNothing) {
    ControllerRig rig;
    FlightController& flight = rig.launch();
    flight.startPractice(7);
    EXPECT_EQ(flight.game().phase, Phase::hangar);
    EXPECT_FALSE(flight.activeRecording().has_value());
    // The run is refused, but the chosen sector is remembered all the same.
    EXPECT_EQ(flight.practiceSector(), 7);
}

TEST(FlightControllerReplay, StartsAndStopsBackAtTheCheckpoint) {
    ControllerRig rig;
    rig.store.setData("campaign.v1", encodeCampaign(savedCampaign(3)));
    FlightController& flight = rig.ready();

    flight.startReplay();  // no last replay
    EXPECT_FALSE(flight.replaying());

    flight.startRun(RunMode::campaign, 1, std::nullopt);
    recordFrames(flight, 20);
    flight.pause();
    ASSERT_EQ(flight.game().phase, Phase::paused);
    // Put into the archive after start-up, and without samples, so it gives the controller nothing
    // to play. The run's own 20 frames do not count as a last replay before their recording is
    // closed.
    rig.replays.kept = recordingOf(0);
    flight.startReplay();  // still nothing to play
    EXPECT_FALSE(flight.replaying());
    // A refused replay must leave the interrupted run's recording in place, so that the run can go
    // on.
    EXPECT_TRUE(flight.activeRecording().has_value());

    // A second rig is needed because the archive has to hold its recording before the controller
    // starts.
    ControllerRig played;
    played.replays.kept = recordingOf(40);
    played.store.setData("campaign.v1", encodeCampaign(savedCampaign(3)));
    FlightController& f = played.ready();
    f.startRun(RunMode::campaign, 1, std::nullopt);
    recordFrames(f, 20);
    f.pause();
    f.startReplay();  // drops the interrupted run's recording unsaved
    EXPECT_TRUE(f.replaying());
    EXPECT_EQ(f.replaySpeed(), 1);
    EXPECT_FALSE(f.activeRecording().has_value());
    // 20 frames would have been enough to keep the recording, so the missing save shows that the
    // replay discarded it on purpose.
    EXPECT_EQ(played.replays.saves, 0);
    EXPECT_EQ(f.game().phase, Phase::flight);
    // Seed 77 comes from recordingOf(), while the stored campaign has 99: the game now flies the
    // recorded run.
    EXPECT_EQ(f.game().campaign.seed, 77u);
    EXPECT_EQ(f.playbackReplay()->samples.size(), 40u);
    f.setReplaySpeed(2);
    EXPECT_EQ(f.replaySpeed(), 2);
    // An unsupported speed is ignored and not limited to the nearest one, so the earlier 2 stays.
    f.setReplaySpeed(7);
    EXPECT_EQ(f.replaySpeed(), 2);

    f.workshop();  // refused while a replay plays
    EXPECT_EQ(f.game().phase, Phase::flight);
    f.pause();  // ends the replay instead
    EXPECT_FALSE(f.replaying());
    EXPECT_EQ(f.game().phase, Phase::hangar);
    // The game goes back to the stored checkpoint, not to the run that the replay interrupted, and
    // the playback position returns to 0.
    EXPECT_EQ(f.game().campaign.wave, f.stored().wave);
    EXPECT_EQ(f.stored().seed, 99u);
    EXPECT_EQ(f.playbackIndex(), 0u);
    EXPECT_EQ(played.builder.scene->resets, 3);  // run, replay, stop
}

// Every operation the phase rules guard, from every phase of a campaign run with credits to
// spend (and sound muted, so that unmuting shows when it starts the audio). Before each, the clock
// and the audio are what the phase gives them: running in hangar, flight, workshop and dying,
// audible in flight, workshop and dying. A refused call does nothing at all.
TEST(FlightControllerPhases, GuardedOperationsActOnlyInTheirPhase) {
    // What is expected after one call. The first four members have no default, so every rule has
    // to state them; the rest start at the values of a call that leaves photo mode, overlays and
    // audio starts alone.
    struct Outcome {
        // True also where the phase stays the same, as when an overlay opens over the hangar.
        // False demands that both revisions, the number of audio suspensions and the number of
        // store writes stay put.
        bool acts;
        Phase to;
        bool viewRuns;  // the flight view's clock
        bool audioOn;
        bool photo = false;
        Overlay overlay = Overlay::none;
        bool resumeAfterOverlay = false;
        int activations = 0;  // calls to start the audio (also when it plays already)
    };
    using Op = std::function<void(FlightController&)>;
    using Rule = std::function<Outcome(Phase)>;
    auto runs = [](Phase p) {
        return p == Phase::hangar || p == Phase::flight || p == Phase::workshop ||
               p == Phase::dying;
    };
    auto audible = [](Phase p) {
        return p == Phase::flight || p == Phase::workshop || p == Phase::dying;
    };
    auto unchanged = [&](Phase p) { return Outcome{false, p, runs(p), audible(p)}; };
    // An overlay opens from every phase; it pauses a flight and stops the clock and the audio.
    auto opens = [](Overlay overlay, bool remembers) {
        // Makes the rule for one overlay. Just a flight is paused and can be marked for resuming;
        // the other phases stay, though their clock and audio stop too. The reset dialog passes
        // false for remembers, so a flight it interrupts is not marked.
        return [overlay, remembers](Phase p) {
            const bool flying = p == Phase::flight;
            return Outcome{true,    flying ? Phase::paused : p, false, false, false,
                           overlay, remembers && flying};
        };
    };
    struct Operation {
        const char* name;
        Op op;
        Rule rule;
    };
    const Operation operations[] = {
        {"pause", [](FlightController& f) { f.pause(); },
         [&](Phase p) {
             // A refused call keeps the clock and audio that the phase already had, which is what
             // unchanged() works out.
             return p == Phase::flight ? Outcome{true, Phase::paused, false, false} : unchanged(p);
         }},
        {"resume", [](FlightController& f) { f.resume(); },
         [&](Phase p) {
             return p == Phase::paused
                        ? Outcome{true, Phase::flight, true, true, false, Overlay::none, false, 1}
                        : unchanged(p);
         }},
        {"photo mode", [](FlightController& f) { f.togglePhotoMode(); },
         [&](Phase p) {
             // A flight is paused first, so the frame to be photographed stands still. Workshop
             // and dying refuse, and the remaining phases enter photo mode without changing phase.
             if (p == Phase::flight) return Outcome{true, Phase::paused, false, false, true};
             if (p == Phase::workshop || p == Phase::dying) return unchanged(p);
             return Outcome{true, p, runs(p), audible(p), true};
         }},
        {"workshop", [](FlightController& f) { f.workshop(); },
         [&](Phase p) {
             // Out of the workshop to the phase it was opened from (a flight here); into it from
             // every phase but dying.
             if (p == Phase::dying) return unchanged(p);
             const Phase to = p == Phase::workshop ? Phase::flight : Phase::workshop;
             return Outcome{true, to, true, true, false, Overlay::none, false, 1};
         }},
        {"unmute", [](FlightController& f) { f.toggleSound(); },
         [&](Phase p) {
             Outcome o{true, p, runs(p), audible(p)};
             // Dying is audible but does not count here: its audio is running already, and
             // unmuting makes no further call to start it. In flight and in the workshop the call
             // is made even though the audio plays.
             o.activations = p == Phase::flight || p == Phase::workshop ? 1 : 0;
             return o;
         }},
        {"challenges", [](FlightController& f) { f.openChallenges(); },
         opens(Overlay::challenges, true)},
        {"controls", [](FlightController& f) { f.openControls(); }, opens(Overlay::controls, true)},
        {"log", [](FlightController& f) { f.openLog(); }, opens(Overlay::log, true)},
        {"reset dialog", [](FlightController& f) { f.requestReset(); },
         opens(Overlay::reset, false)},
        {"deactivate", [](FlightController& f) { f.deactivate(); },
         [](Phase p) {
             // Clock and audio stop in every phase, even in the hangar, whose clock normally runs;
             // a flight is the one case where the phase changes as well.
             return Outcome{true, p == Phase::flight ? Phase::paused : p, false, false};
         }},
    };
    for (const Operation& operation : operations) {
        for (Phase from : {Phase::hangar, Phase::flight, Phase::paused, Phase::workshop,
                           Phase::dying, Phase::lost}) {
            SCOPED_TRACE(std::string(operation.name) + " from phase " +
                         std::to_string(static_cast<int>(from)));
            const Outcome expected = operation.rule(from);
            ControllerRig rig;
            Campaign rich = savedCampaign(2);
            // The workshop refuses to open without credits, which would hide the rule that depends
            // on the phase.
            rich.credits = 3;
            rig.store.setData("campaign.v1", encodeCampaign(rich));
            rig.store.setData("muted", "true");
            FlightController& flight = rig.ready();
            flight.startRun(RunMode::campaign, 1, std::nullopt);
            // Writing the phase directly skips the controller's own transitions. The return phase
            // is what leaving the workshop goes back to; syncClock() then brings clock and audio
            // into line, and refresh() publishes the phase. Without these steps a refused call
            // could start from a stale state.
            flight.game().phase = from;
            flight.game().returnPhase = Phase::flight;
            flight.syncClock();
            flight.refresh(false);
            // Confirms the starting state first, so that a wrong result below can be blamed on the
            // operation and not on the preparation.
            ASSERT_EQ(rig.surface.paused, !runs(from));
            ASSERT_EQ(rig.sound.running(), audible(from));
            const auto hud = flight.hudRevision();
            const auto announced = flight.revision();
            const int activations = rig.sound.activations;
            const int suspensions = rig.sound.suspensions;
            const int writes = rig.store.writeCount();

            operation.op(flight);
            EXPECT_EQ(flight.game().phase, expected.to);
            EXPECT_EQ(rig.surface.paused, !expected.viewRuns);
            EXPECT_EQ(rig.sound.running(), expected.audioOn);
            EXPECT_EQ(flight.photoMode(), expected.photo);
            EXPECT_EQ(flight.overlay(), expected.overlay);
            EXPECT_EQ(flight.resumeAfterOverlay(), expected.resumeAfterOverlay);
            EXPECT_EQ(rig.sound.activations, activations + expected.activations);
            // A refused call must leave no trace, not even an announcement with unchanged values
            // or a repeated suspend().
            if (!expected.acts) {
                EXPECT_EQ(flight.hudRevision(), hud);
                EXPECT_EQ(flight.revision(), announced);
                EXPECT_EQ(rig.sound.suspensions, suspensions);
                EXPECT_EQ(rig.store.writeCount(), writes);
            }
            if (expected.acts && expected.to != from) {
                EXPECT_EQ(flight.hud().phase, expected.to);  // republished at once
            }
            // A resumed flight starts without an earlier frame time, so that the length of the
            // pause cannot turn into one huge step.
            if (expected.to == Phase::flight && from == Phase::paused) {
                EXPECT_EQ(flight.lastTime(), 0);
            }
        }
    }
}

TEST(FlightControllerPhases, ClockAndAudioFollowThePhase) {
    struct Case {
        Phase phase;
        bool clockRuns;
        bool audioOn;
    };
    const Case cases[] = {
        {Phase::hangar, true, false},  {Phase::flight, true, true}, {Phase::paused, false, false},
        {Phase::workshop, true, true}, {Phase::dying, true, true},  {Phase::lost, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        ControllerRig rig;
        FlightController& flight = rig.ready();
        flight.game().phase = c.phase;
        rig.surface.paused = c.clockRuns;  // the opposite of what should come
        const int frames = rig.surface.frameRequests;
        flight.syncClock();
        EXPECT_EQ(rig.surface.paused, !c.clockRuns);
        EXPECT_EQ(rig.sound.running(), c.audioOn);
        // A view whose clock stops gets one more frame, so that it shows the state it stopped in.
        // A running clock needs no such request.
        EXPECT_EQ(rig.surface.frameRequests, frames + (c.clockRuns ? 0 : 1));  // one still frame
        EXPECT_EQ(flight.lastTime(), 0);
    }

    ControllerRig modal;  // with an overlay open, or before the scene exists, nothing moves
    FlightController& flight = modal.ready();
    // The log is opened in the hangar and the phase is then forced to flight, which alone would
    // start clock and audio. The open overlay has to outweigh it.
    flight.openLog();
    flight.game().phase = Phase::flight;
    flight.syncClock();
    EXPECT_TRUE(modal.surface.paused);
    EXPECT_FALSE(modal.sound.running());
    ControllerRig early;
    // The scene is never delivered here, so even a flight must not start the clock or the audio.
    early.launch().attach(early.surface, early.builder);
    early.flight->game().phase = Phase::flight;
    early.flight->syncClock();
    EXPECT_TRUE(early.surface.paused);
    EXPECT_EQ(early.sound.activations, 0);
}

TEST(FlightControllerPhases, UnmutingStartsTheAudioOnlyInFlightOrWorkshop) {
    for (Phase phase : {Phase::hangar, Phase::flight, Phase::paused, Phase::workshop, Phase::dying,
                        Phase::lost}) {
        ControllerRig rig;
        rig.store.setData("muted", "true");
        FlightController& flight = rig.ready();
        // No syncClock() follows, so the audio is not brought into line first and toggleSound()
        // has to decide from the phase alone.
        flight.game().phase = phase;
        const int activations = rig.sound.activations;
        flight.toggleSound();
        const bool starts = phase == Phase::flight || phase == Phase::workshop;
        EXPECT_EQ(rig.sound.activations, activations + (starts ? 1 : 0)) << static_cast<int>(phase);
        flight.toggleSound();  // muting never starts it
        EXPECT_EQ(rig.sound.activations, activations + (starts ? 1 : 0));
        // Two toggles lead from muted back to muted, and the store must follow both of them.
        EXPECT_EQ(rig.store.data("muted"), "true");
    }
}

TEST(FlightControllerPhases, WorkshopOpensWithCreditsAndReturnsDiscardingTheOffer) {
    ControllerRig rig;
    Campaign rich = savedCampaign(2);
    rich.credits = 3;
    rig.store.setData("campaign.v1", encodeCampaign(rich));
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    // Opened from a paused game, the workshop has to remember that phase itself and go back to it,
    // not to flight.
    flight.pause();
    flight.workshop();
    ASSERT_EQ(flight.game().phase, Phase::workshop);
    EXPECT_FALSE(flight.game().choices.empty());
    EXPECT_EQ(flight.hud().phase, Phase::workshop);
    EXPECT_TRUE(rig.sound.running());
    flight.workshop();
    EXPECT_EQ(flight.game().phase, Phase::paused);
    // The offer goes when the workshop closes, so nothing is left over for the phase behind it.
    EXPECT_TRUE(flight.game().choices.empty());

    ControllerRig poor;
    // A new campaign has no credits, so the call is refused in a phase that would otherwise allow
    // it.
    FlightController& f = poor.ready();
    f.startRun(RunMode::campaign, 1, std::nullopt);
    const auto revision = f.hudRevision();
    f.workshop();  // no credits: no workshop, nothing else happens
    EXPECT_EQ(f.game().phase, Phase::flight);
    EXPECT_EQ(f.hudRevision(), revision);
}

TEST(FlightControllerOverlays, InterruptedFlightResumesOnlyWithKeyWindow) {
    for (bool key : {true, false}) {
        ControllerRig rig;
        FlightController& flight = rig.ready();
        flight.startRun(RunMode::campaign, 1, std::nullopt);
        flight.openChallenges();
        EXPECT_EQ(flight.overlay(), Overlay::challenges);
        EXPECT_EQ(flight.game().phase, Phase::paused);
        EXPECT_TRUE(flight.resumeAfterOverlay());
        EXPECT_TRUE(rig.surface.paused);
        // Set between opening and closing: what counts is whether the window has the keyboard at
        // the moment the overlay closes.
        rig.surface.keyWindow = key;
        flight.closeChallenges();
        EXPECT_EQ(flight.game().phase, key ? Phase::flight : Phase::paused);
        // The mark is used up either way. A flight that stayed paused because the window lacked
        // the keyboard must be resumed by hand.
        EXPECT_FALSE(flight.resumeAfterOverlay());
        EXPECT_EQ(rig.surface.paused, !key);
    }
}

TEST(FlightControllerOverlays, HangarRunsAgainAfterAnOverlayWithSilence) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.openControls();
    EXPECT_TRUE(rig.surface.paused);
    // Closing brings back what the phase calls for and not simply everything that was stopped: the
    // hangar gets its clock but no sound.
    flight.closeControls();
    EXPECT_EQ(flight.game().phase, Phase::hangar);
    EXPECT_FALSE(rig.surface.paused);
    EXPECT_FALSE(rig.sound.running());
}

TEST(FlightControllerOverlays, OneOverlayAtATime) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    flight.openChallenges();
    flight.openControls();  // refused over the challenges
    EXPECT_EQ(flight.overlay(), Overlay::challenges);
    flight.openLog();  // replaces the challenges
    EXPECT_EQ(flight.overlay(), Overlay::log);
    EXPECT_FALSE(flight.resumeAfterOverlay());  // taken from the now paused phase
    flight.requestReset();                      // refused over the log
    EXPECT_EQ(flight.overlay(), Overlay::log);
    flight.closeLog();
    // Opening the log over the challenges lost the mark for resuming, so the flight stays paused
    // even though it was running before the first overlay.
    EXPECT_EQ(flight.game().phase, Phase::paused);

    flight.resume();
    flight.requestReset();
    EXPECT_EQ(flight.overlay(), Overlay::reset);
    EXPECT_EQ(flight.game().phase, Phase::paused);
    flight.cancelReset();  // never resumes
    EXPECT_EQ(flight.overlay(), Overlay::none);
    EXPECT_EQ(flight.game().phase, Phase::paused);
    EXPECT_TRUE(rig.surface.paused);
}

TEST(FlightControllerOverlays, PhotoModeNeverHidesAnOpenOverlay) {
    using Op = std::function<void(FlightController&)>;
    struct Opener {
        const char* name;
        Op open;
        Overlay shown;
    };
    const Opener overlays[] = {
        {"challenges", [](FlightController& f) { f.openChallenges(); }, Overlay::challenges},
        {"controls", [](FlightController& f) { f.openControls(); }, Overlay::controls},
        {"log", [](FlightController& f) { f.openLog(); }, Overlay::log},
        {"reset", [](FlightController& f) { f.requestReset(); }, Overlay::reset},
    };
    for (const Opener& overlay : overlays) {
        // These are the phases in which photo mode starts without a change of phase. A flight
        // would be paused by it, and workshop and dying refuse it.
        for (Phase phase : {Phase::hangar, Phase::paused, Phase::lost}) {
            SCOPED_TRACE(std::string(overlay.name) + " " + std::to_string(static_cast<int>(phase)));
            ControllerRig rig;
            FlightController& flight = rig.ready();
            flight.startRun(RunMode::campaign, 1, std::nullopt);
            flight.game().phase = phase;
            flight.togglePhotoMode();
            // Without this the check after opening the overlay could pass although photo mode had
            // never been on.
            ASSERT_TRUE(flight.photoMode());
            // Opening an overlay from photo mode ends photo mode.
            overlay.open(flight);
            EXPECT_EQ(flight.overlay(), overlay.shown);
            EXPECT_FALSE(flight.photoMode());
            // With the overlay open photo mode cannot start.
            flight.togglePhotoMode();
            EXPECT_FALSE(flight.photoMode());
            EXPECT_EQ(flight.overlay(), overlay.shown);
        }
    }
}

TEST(FlightControllerOverlays, RebindingEndsWhenTheOverlayChanges) {
    using Op = std::function<void(FlightController&)>;
    const Op changes[] = {
        [](FlightController& f) { f.openLog(); },
        [](FlightController& f) { f.requestReset(); },
        [](FlightController& f) { f.closeControls(); },
    };
    for (const Op& change : changes) {
        ControllerRig rig;
        FlightController& flight = rig.ready();
        flight.openControls();
        // An action waiting for its new key must not outlast the controls overlay, or a later key
        // press could be bound to it unseen.
        flight.setRebindingAction(GameAction::fire);
        change(flight);
        EXPECT_EQ(flight.rebindingAction(), std::nullopt);
    }
}

TEST(FlightControllerOverlays, DeactivationPausesSavesAndSilences) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    flight.game().campaign.score = 120;
    ++flight.game().saveRevision;
    // Losing the focus saves at once: no frame has passed since the score changed, so the timed
    // save cannot have done it.
    flight.deactivate();
    EXPECT_EQ(flight.game().phase, Phase::paused);
    EXPECT_TRUE(rig.surface.paused);
    EXPECT_FALSE(rig.sound.running());
    EXPECT_EQ(decodeCampaign(*rig.store.data("campaign.v1")).score, 120);

    ControllerRig replay;
    replay.replays.kept = recordingOf(30);
    FlightController& f = replay.ready();
    f.startReplay();
    f.deactivate();  // the replay ends; the checkpoint's hangar stays
    EXPECT_FALSE(f.replaying());
    EXPECT_EQ(f.game().phase, Phase::hangar);
    // The hangar's clock would normally run, but a deactivated window keeps its view still
    // whatever the phase.
    EXPECT_TRUE(replay.surface.paused);
}

TEST(FlightControllerSettings, SoundAndAutofireAreStored) {
    ControllerRig rig;
    rig.store.setData("muted", "true");
    FlightController& flight = rig.ready();
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    flight.pause();
    // Taken while paused, so the counts below cover the resume and the toggles but not the start
    // of the run.
    const int activations = rig.sound.activations;
    flight.toggleSound();  // unmuted while paused: the audio stays off
    EXPECT_FALSE(rig.sound.muted());
    EXPECT_EQ(rig.store.data("muted"), "false");
    EXPECT_EQ(rig.sound.activations, activations);
    EXPECT_FALSE(flight.hud().muted);
    flight.resume();
    flight.toggleSound();
    flight.toggleSound();  // unmuted in flight: the audio starts
    // One of the two starts comes from resume() and one from the second toggle; the first toggle
    // mutes and starts nothing.
    EXPECT_EQ(rig.sound.activations, activations + 2);
    EXPECT_TRUE(rig.sound.running());

    flight.toggleAutofire();
    EXPECT_TRUE(flight.autofire());
    EXPECT_EQ(rig.store.data("autofire.v1"), "true");
}

TEST(FlightControllerReset, RemovesTheCampaignAndNothingElse) {
    ControllerRig rig;
    rig.replays.kept = recordingOf(30);
    FlightController& flight = rig.ready();
    flight.startChallenge(RunMode::daily);
    // A lost daily run supplies the leaderboard row that the reset must spare. It has no recorded
    // frames, so the replay from the archive stays the last one.
    flight.game().campaign.score = 300;
    flight.game().phase = Phase::lost;
    flight.finishFrame(1.0 / 60, Phase::dying, true);  // a leaderboard row
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    flight.game().campaign.score = 900;
    ++flight.game().saveRevision;
    flight.persist();
    flight.toggleAutofire();
    flight.requestReset();
    // Taken after the dialog is open, so that a save made on the way there is part of the
    // comparison. From here on the reset must remove one entry and touch no other.
    const auto before = rig.store.values();
    flight.resetCampaign();

    EXPECT_FALSE(rig.store.data("campaign.v1").has_value());
    auto after = rig.store.values();
    auto expected = before;
    expected.erase("campaign.v1");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(flight.overlay(), Overlay::none);
    EXPECT_FALSE(flight.checkpointExists());
    // -1 means that nothing has been saved, so the next campaign run writes its checkpoint
    // whatever its revision.
    EXPECT_EQ(flight.lastSave(), -1);
    EXPECT_EQ(flight.game().phase, Phase::hangar);
    EXPECT_EQ(flight.stored().wave, 1);
    // The best score survives although the campaign that earned it is gone.
    EXPECT_EQ(flight.best(), 900);
    EXPECT_TRUE(flight.hasReplay());
    EXPECT_EQ(flight.leaderboard().entries().size(), 1u);

    const int writes = rig.store.writeCount();
    flight.persist();  // a fresh campaign in the hangar is not written
    EXPECT_EQ(rig.store.writeCount(), writes);
    flight.startRun(RunMode::campaign, 1, std::nullopt);
    EXPECT_TRUE(rig.store.data("campaign.v1").has_value());
}

TEST(FlightControllerLoss, ARunLostIntoTheWorkshopStillCountsItsResult) {
    struct Case {
        Phase endsIn;
        bool audioOn;
        bool viewPaused;
    };
    // The result must be counted whether the lost run ends on the lost screen or goes on into the
    // workshop. What differs between the rows is the clock and the audio, which follow the phase.
    for (const Case c : {Case{Phase::lost, false, true}, Case{Phase::workshop, true, false}}) {
        ControllerRig rig;
        FlightController& flight = rig.ready();
        flight.startChallenge(RunMode::weekly);
        // One frame more than a recording needs to be kept, so the loss leaves a replay behind.
        recordFrames(flight, 16);
        flight.game().campaign.score = 2500;
        flight.game().phase = c.endsIn;
        // The phase before the frame was dying and the last argument reports the loss. That
        // argument leads to the leaderboard row and closes the recording, since the phase alone
        // would not tell in the workshop case.
        flight.finishFrame(1.0 / 60, Phase::dying, true);
        ASSERT_EQ(flight.leaderboard().entries().size(), 1u);
        const ChallengeEntry& row = flight.leaderboard().entries().front();
        EXPECT_EQ(row.mode, RunMode::weekly);
        EXPECT_EQ(row.score, 2500);
        EXPECT_EQ(row.seedCode, "SV-E48DEAA4");
        EXPECT_EQ(row.hull, "Interceptor");
        EXPECT_FALSE(flight.activeRecording().has_value());
        EXPECT_TRUE(flight.hasReplay());
        EXPECT_EQ(rig.sound.running(), c.audioOn);
        EXPECT_EQ(rig.surface.paused, c.viewPaused);
    }
}

TEST(FlightControllerPhotos, CopyAndSaveReportWhatHappened) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    // The sector goes into the file name that the save dialog is offered.
    flight.game().campaign.wave = 12;

    flight.copyPhotoToClipboard();
    // The copy finishes later, through a callback, and pump() delivers it; the status is therefore
    // read after the pump.
    rig.clipboard.pump();
    EXPECT_EQ(flight.photoStatus(), "Copied frame to clipboard");
    EXPECT_EQ(rig.clipboard.images.size(), 1u);
    rig.clipboard.failImageCopies = true;
    flight.copyPhotoToClipboard();
    rig.clipboard.pump();
    EXPECT_EQ(flight.photoStatus(), "Copy failed");

    using Outcome = platform::SaveChoice::Outcome;
    struct Case {
        platform::SaveChoice choice;
        bool failWrite;
        // The text "unchanged" is a marker for this table and no real status: a cancelled dialog
        // has to leave the previous message standing.
        std::optional<std::string> status;
    };
    // A file the user chose is reported by its name, while one that went to the fallback folder is
    // reported with its full path, as the user did not pick that place.
    const Case cases[] = {
        {{Outcome::chosen, "/home/pilot/shots/Skerryvale-Sector12.png"},
         false,
         "Saved Skerryvale-Sector12.png"},
        {{Outcome::chosen, "/home/pilot/x.png"}, true, "Save failed"},
        {{Outcome::fallback, "/home/pilot/Pictures/Skerryvale-Sector12.png"},
         false,
         "Saved /home/pilot/Pictures/Skerryvale-Sector12.png"},
        {{Outcome::failed, {}}, false, "Save failed"},
        {{Outcome::cancelled, {}}, false, "unchanged"},
    };
    for (const Case& c : cases) {
        const auto before = flight.photoStatus();
        rig.photos.failWrites = c.failWrite;
        rig.saveDialog.answers.push_back(c.choice);
        flight.savePhotoPNG();
        ASSERT_EQ(rig.saveDialog.askedNames.back(), "Skerryvale-Sector12.png");
        rig.saveDialog.pump();
        EXPECT_EQ(flight.photoStatus(), *c.status == "unchanged" ? before : c.status);
    }
    // Of the five answers, the first and the fallback produce a file. The failed write is not
    // recorded, and a failed or cancelled dialog never gets as far as writing.
    EXPECT_EQ(rig.photos.written.size(), 2u);
    EXPECT_EQ(rig.photos.written.front().second, "\x89PNG frame");

    // An empty capture ends the save before the dialog opens, so the number of names asked for
    // stays the same.
    rig.surface.capture.reset();  // nothing captured: nothing asked
    const auto asked = rig.saveDialog.askedNames.size();
    flight.savePhotoPNG();
    EXPECT_EQ(rig.saveDialog.askedNames.size(), asked);

    rig.surface.capture = "png";
    flight.savePhotoPNG();
    // The answer names a file and writing works by now, so the missing controller is all that can
    // keep a third file from being written.
    rig.saveDialog.answers.push_back({Outcome::chosen, "/tmp/late.png"});
    rig.flight.reset();  // the answer arrives after the controller is gone
    rig.saveDialog.pump();
    EXPECT_EQ(rig.photos.written.size(), 2u);
}

TEST(FlightControllerSnapshot, PublishesOnlyChangesAndAnnouncesEveryAssignment) {
    ControllerRig rig;
    FlightController& flight = rig.ready();
    // Two counters are at work: hudRevision() moves when the snapshot differs from the published
    // one, revision() moves with each assignment, even of an equal value.
    const auto hud = flight.hudRevision();
    flight.refresh(true);
    flight.refresh(false);
    EXPECT_EQ(flight.hudRevision(), hud);
    flight.game().campaign.score = 10;
    flight.refresh(false);
    // The second refresh finds the score of 10 already published, so both calls together count as
    // one change.
    flight.refresh(false);
    EXPECT_EQ(flight.hudRevision(), hud + 1);
    EXPECT_EQ(flight.hud().score, 10);

    const auto announced = flight.revision();
    flight.setPadFocusIndex(0);  // the same value is still announced
    EXPECT_EQ(flight.revision(), announced + 1);
}

}  // namespace
}  // namespace skerryvale
