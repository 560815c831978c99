/*
 * Tests recorded runs from capture to playback: the JSON form, the limits its reader enforces, and
 * whether a replay ends in the same state as the live run. begin captures the start state, record
 * adds one sample per frame, and noteInstall and noteRelease mark what happens between frames.
 * Playback calls startOn, then applyInterludes ahead of advanceFrame for each sample, and
 * applyInterludes once more after the last. Tests that edit a file start from a valid document, so
 * the edit alone decides whether decodeReplay accepts it or throws DecodingError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Combat.h"
#include "engine/FlightReplay.h"
#include "engine/FrameAdvance.h"
#include "engine/StateDigest.h"
#include "engine/StoredJson.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

ReplaySample sample(double dt, double ax, double ay, std::optional<double> px,
                    std::optional<double> py, bool held, bool pressed) {
    ReplaySample s;
    s.dt = dt;
    s.ax = ax;
    s.ay = ay;
    s.px = px;
    s.py = py;
    s.held = held;
    s.pressed = pressed;
    return s;
}

// The first dt, 0.1 + 0.2, needs 17 digits to survive as text, which suits the writer test. It
// also lies past the reader's limit of 0.1, so tests that decode this replay must replace it
// first. One sample has no target and the other has one, which covers both forms.
FlightReplay smallReplay() {
    FlightReplay r;
    r.seed = 4096;
    r.mode = RunMode::daily;
    r.startSector = 2;
    r.bossRush = false;
    r.practice = false;
    r.startBuild.levels = {{"cannon", 3}};
    r.lifetime = 50;
    r.recordedAt = Date::fromReferenceSeconds(794707800.5);
    r.finalScore = 1200;
    r.finalSector = 3;
    r.samples = {sample(0.1 + 0.2, -1, 0.5, std::nullopt, std::nullopt, true, false),
                 sample(0.05, 0, 0, 300.25, 450, false, true)};
    return r;
}

// The text is compared whole, so member order counts. Whole numbers are written without a
// fraction, and absent optionals such as px or startCredits are left out instead of being written
// as null.
TEST(FlightReplay, WritesTheFileForm) {
    EXPECT_EQ(encodeReplay(smallReplay()),
              R"({"seed":4096,"mode":"daily","startSector":2,"bossRush":false,"practice":false,)"
              R"("startBuild":{"levels":{"cannon":3}},"lifetime":50,"recordedAt":794707800.5,)"
              R"("finalScore":1200,"finalSector":3,"samples":[{"dt":0.30000000000000004,"ax":-1,)"
              R"("ay":0.5,"held":true,"pressed":false},{"dt":0.05,"ax":0,"ay":0,"px":300.25,)"
              R"("py":450,"held":false,"pressed":true}]})");
}

TEST(FlightReplay, RoundTripsEveryField) {
    FlightReplay r = smallReplay();
    r.samples[0].dt = 0.1;  // 0.3 is no recorded step
    r.startEntryBuild = Loadout{{{"cannon", 2}}};
    r.startBossWear = 0.125;
    // One third has no finite decimal or binary form, so equality after reading needs a writer
    // that keeps enough digits.
    r.startThreat = ThreatBasis{2, 1.0 / 3.0, 17.5, 0.125};
    r.startScore = 99;
    r.startRank = 4;
    r.startResearch = 321;
    r.startCredits = 4096;
    r.startSeen = Campaign::Stamps{{"laser", 3}, {"cannon", 100000}};
    r.interludes = {{0, std::nullopt}, {1, "laser"}, {2, std::nullopt}};
    EXPECT_EQ(decodeReplay(encodeReplay(r)), r);

    FlightReplay old = smallReplay();
    old.samples[0].dt = 0.0;
    old.samples[0].ax = -0.0;
    FlightReplay back = decodeReplay(encodeReplay(old));
    EXPECT_EQ(back, old);
    // -0.0 == 0.0, so the comparison above would pass even with the sign lost.
    EXPECT_TRUE(std::signbit(back.samples[0].ax));
    EXPECT_EQ(encodeReplay(back).find("interludes"), std::string::npos);
}

TEST(FlightReplay, TargetsNeedBothCoordinates) {
    FlightReplay r = smallReplay();
    r.samples[0].dt = 0.02;
    StoredJson doc = storedjson::parse(encodeReplay(r));
    // Half a target is still a readable file: px is kept as stored, and it is control() that drops
    // the target when a coordinate is absent.
    doc["samples"][1].erase("py");
    FlightReplay read = decodeReplay(storedjson::write(doc));
    EXPECT_EQ(read.samples[1].px, std::optional<double>(300.25));
    EXPECT_FALSE(read.samples[1].py);
    EXPECT_FALSE(read.samples[1].control().target);
    EXPECT_EQ(r.samples[1].control().target, std::optional<Point>(Point{300.25, 450}));

    Control c;
    c.axis = {0.5, -0.25};
    c.held = true;
    ReplaySample s = ReplaySample::of(0.016, c);
    EXPECT_FALSE(s.px);
    EXPECT_FALSE(s.py);
    EXPECT_EQ(s.control(), c);
}

// A valid file as a document to edit.
StoredJson validDocument() {
    FlightReplay r = smallReplay();
    // The first step of smallReplay is over the reader's limit and would make edited documents
    // fail for the wrong reason.
    r.samples[0].dt = 0.02;
    return storedjson::parse(encodeReplay(r));
}

// Each key is tried on a fresh document, once removed and once set to the string x. For mode a
// string is the right type, so there it fails as an unknown name.
TEST(FlightReplay, RejectsMissingOrMistypedMembers) {
    for (const char* key : {"seed", "mode", "startSector", "bossRush", "practice", "startBuild",
                            "lifetime", "recordedAt", "finalScore", "finalSector", "samples"}) {
        StoredJson doc = validDocument();
        doc.erase(key);
        EXPECT_THROW(decodeReplay(storedjson::write(doc)), DecodingError) << key;
        doc = validDocument();
        doc[key] = "x";
        EXPECT_THROW(decodeReplay(storedjson::write(doc)), DecodingError) << key;
    }
    // px and py are not in this list because a sample may leave them out.
    for (const char* key : {"dt", "ax", "ay", "held", "pressed"}) {
        StoredJson doc = validDocument();
        doc["samples"][0].erase(key);
        EXPECT_THROW(decodeReplay(storedjson::write(doc)), DecodingError) << key;
    }
    StoredJson doc = validDocument();
    doc["comment"] = {{"any", "thing"}};
    EXPECT_NO_THROW(decodeReplay(storedjson::write(doc)));
    // Broken JSON and valid JSON of the wrong shape must end in the same DecodingError, so a
    // caller has one exception type to handle.
    for (const char* text : {"", "[]", "{}", "{\"seed\":1", "null"}) {
        EXPECT_THROW(decodeReplay(text), DecodingError) << text;
    }
}

// Limits are inclusive: dt 0.1 passes and 0.1000001 fails, sector 9999 passes and 10000 fails,
// seed 4294967295 passes and 4294967296 fails. A value out of range makes the whole file fail; it
// is not clamped, as Combat does with a stored campaign.
TEST(FlightReplay, BoundsEveryNumber) {
    using Edit = std::function<void(StoredJson&)>;
    struct Case {
        const char* name;
        Edit edit;
        bool accepted;
    };
    const Case cases[] = {
        {"dt at 0.1", [](StoredJson& d) { d["samples"][0]["dt"] = 0.1; }, true},
        {"dt past 0.1", [](StoredJson& d) { d["samples"][0]["dt"] = 0.1000001; }, false},
        {"negative dt", [](StoredJson& d) { d["samples"][0]["dt"] = -0.01; }, false},
        {"axis at -1", [](StoredJson& d) { d["samples"][0]["ay"] = -1; }, true},
        {"axis past 1", [](StoredJson& d) { d["samples"][0]["ax"] = 1.5; }, false},
        {"target on the far edge",
         [](StoredJson& d) {
             d["samples"][1]["px"] = 1600;
             d["samples"][1]["py"] = 900;
         },
         true},
        {"target past the field", [](StoredJson& d) { d["samples"][1]["px"] = 1600.5; }, false},
        {"target above the field", [](StoredJson& d) { d["samples"][1]["py"] = -1; }, false},
        {"held as a number", [](StoredJson& d) { d["samples"][0]["held"] = 1; }, false},
        {"sector 0", [](StoredJson& d) { d["startSector"] = 0; }, false},
        {"sector 9999", [](StoredJson& d) { d["finalSector"] = 9999; }, true},
        {"sector 10000", [](StoredJson& d) { d["finalSector"] = 10000; }, false},
        {"score past the cap", [](StoredJson& d) { d["finalScore"] = 1000000000001LL; }, false},
        {"negative lifetime", [](StoredJson& d) { d["lifetime"] = -1; }, false},
        {"fractional lifetime", [](StoredJson& d) { d["lifetime"] = 0.5; }, false},
        {"seed past 32 bits", [](StoredJson& d) { d["seed"] = 4294967296LL; }, false},
        {"largest seed", [](StoredJson& d) { d["seed"] = 4294967295LL; }, true},
        {"mode in another case", [](StoredJson& d) { d["mode"] = "Daily"; }, false},
        {"every mode", [](StoredJson& d) { d["mode"] = "customSeed"; }, true},
        {"level past its cap", [](StoredJson& d) { d["startBuild"]["levels"]["laser"] = 21; },
         false},
        {"negative level", [](StoredJson& d) { d["startBuild"]["levels"]["mystery"] = -1; }, false},
        {"build without levels", [](StoredJson& d) { d["startBuild"] = StoredJson::object(); },
         false},
        {"date far away", [](StoredJson& d) { d["recordedAt"] = 1e12; }, false},
        {"boss wear", [](StoredJson& d) { d["startBossWear"] = 0.6; }, false},
        {"threat sector",
         [](StoredJson& d) {
             d["startThreat"] = {{"wave", 0}, {"levels", 1}, {"damageRate", 1}};
         },
         false},
        {"threat",
         [](StoredJson& d) {
             d["startThreat"] = {{"wave", 2}, {"levels", 1}, {"damageRate", 1}};
         },
         true},
        {"credits", [](StoredJson& d) { d["startCredits"] = 4097; }, false},
        {"rank", [](StoredJson& d) { d["startRank"] = 1000; }, false},
        {"seen outside the catalog",
         [](StoredJson& d) {
             d["startSeen"] = {{"multishot", 1}};
         },
         false},
        {"seen past its bound",
         [](StoredJson& d) {
             d["startSeen"] = {{"laser", 100001}};
         },
         false},
        {"interlude past the samples",
         [](StoredJson& d) {
             // The valid document has two samples, so interlude positions run from 0 to 2, where 2
             // means after the last frame. Playback would never reach position 3.
             d["interludes"] = {{{"sample", 3}}};
         },
         false},
        {"interlude after the last sample",
         [](StoredJson& d) {
             d["interludes"] = {{{"sample", 2}, {"key", "laser"}}};
         },
         true},
        {"interludes out of order",
         [](StoredJson& d) {
             // Playback moves forward through the samples, so positions may not go down. They may
             // repeat, as the 200 equal ones in the longest recording below do.
             d["interludes"] = {{{"sample", 1}}, {{"sample", 0}}};
         },
         false},
        {"install outside the catalog",
         [](StoredJson& d) {
             d["interludes"] = {{{"sample", 1}, {"key", "multishot"}}};
         },
         false},
    };
    for (const Case& c : cases) {
        StoredJson doc = validDocument();
        c.edit(doc);
        if (c.accepted) {
            EXPECT_NO_THROW(decodeReplay(storedjson::write(doc))) << c.name;
        } else {
            EXPECT_THROW(decodeReplay(storedjson::write(doc)), DecodingError) << c.name;
        }
    }
}

TEST(FlightReplay, BoundsTheSampleCountAndTheFileSize) {
    StoredJson doc = validDocument();
    StoredJson one = doc["samples"][0];
    doc["samples"] = StoredJson::array();
    for (int i = 0; i < 18000; ++i) doc["samples"].push_back(one);
    EXPECT_EQ(decodeReplay(storedjson::write(doc)).samples.size(), 18000u);
    doc["samples"].push_back(one);
    EXPECT_THROW(decodeReplay(storedjson::write(doc)), DecodingError);

    // The longest recording the game makes still reads.
    FlightReplay full = smallReplay();
    // Thirds, sevenths and 1/60 need long decimals, which makes the text of this full recording
    // large. The byte limit has to leave room for it, so raising kMaxSamples may call for a larger
    // kMaxFileBytes.
    full.samples.assign(FlightReplay::kMaxSamples,
                        sample(1.0 / 60, -1.0 / 3, 2.0 / 3, 1000.0 / 3, 1000.0 / 7, true, false));
    full.interludes.assign(200, ReplayInterlude{18000, "cannon"});
    EXPECT_EQ(decodeReplay(encodeReplay(full)), full);

    std::string huge = storedjson::write(validDocument());
    // The pad goes in just before the closing brace and leaves valid JSON. An unknown member is
    // otherwise ignored, so size is the sole ground for refusal.
    huge.insert(huge.size() - 1,
                ",\"pad\":\"" + std::string(FlightReplay::kMaxFileBytes, 'x') + "\"");
    EXPECT_THROW(decodeReplay(huge), DecodingError);
}

TEST(FlightReplay, RecordingStopsAtTheSampleLimit) {
    FlightReplay r;
    Control c;
    for (std::size_t i = 0; i < FlightReplay::kMaxSamples; ++i) ASSERT_TRUE(r.record(0.016, c));
    // At the limit record reports false and adds nothing, which keeps the recording within the
    // count the reader accepts.
    EXPECT_FALSE(r.record(0.016, c));
    EXPECT_EQ(r.samples.size(), 18000u);
}

TEST(FlightReplay, RecordingAFrameAllocatesNothing) {
    FixedClock clock;
    Combat game(Campaign{}, clock);
    game.start(Campaign{}, false);
    FlightReplay r = FlightReplay::begin(game, Campaign{}, RunMode::campaign, clock.now());
    Control c;
    c.target = Point{100, 200};
    // The scope opens after begin, so room for the full sample count has to be set aside by then;
    // growth inside record would give a nonzero count.
    testing::AllocationScope scope;
    for (std::size_t i = 0; i < FlightReplay::kMaxSamples; ++i) r.record(1.0 / 60, c);
    EXPECT_EQ(scope.count(), 0u);
}

// Seed, sector, lifetime and build come from members the file must have. The rest stays at the
// Campaign defaults, except the entry build, which takes the start build when the file gives none.
TEST(FlightReplay, AFileWithoutTheStartStatePlaysFromAFreshCampaign) {
    FlightReplay r = decodeReplay(storedjson::write(validDocument()));
    Campaign c = r.startCampaign();
    Campaign expected;
    expected.seed = 4096;
    expected.wave = 2;
    expected.lifetime = 50;
    expected.build.levels = {{"cannon", 3}};
    expected.entryBuild = expected.build;
    EXPECT_EQ(c, expected);
}

// Everything a run's state holds that the input can change.
void expectSameState(const Combat& a, const Combat& b) {
    // Doubles such as elapsed are compared exactly, with no tolerance, because playback repeats
    // the same arithmetic on the same input. A new Combat member that input can change belongs in
    // this list too.
    EXPECT_EQ(a.campaign, b.campaign);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.player, b.player);
    EXPECT_EQ(a.drones, b.drones);
    EXPECT_EQ(a.shields, b.shields);
    EXPECT_EQ(a.combo, b.combo);
    EXPECT_EQ(a.kills, b.kills);
    EXPECT_EQ(a.elapsed, b.elapsed);
    EXPECT_EQ(a.enemies, b.enemies);
    EXPECT_EQ(a.shots, b.shots);
    EXPECT_EQ(a.pickups, b.pickups);
    EXPECT_EQ(a.mounts, b.mounts);
    EXPECT_EQ(a.clocks, b.clocks);
    EXPECT_EQ(a.rng.seed, b.rng.seed);
    EXPECT_EQ(a.nextID, b.nextID);
    EXPECT_EQ(a.fireHeld, b.fireHeld);
    EXPECT_EQ(a.fireBlocked, b.fireBlocked);
    EXPECT_EQ(a.bestCombo, b.bestCombo);
}

// Input depends on the frame number alone, so a failure repeats. Three credits are spread over two
// workshop visits, and the run also has a pause, targets and uneven frame lengths.
TEST(FlightReplay, AScriptedRunWithWorkshopInstallsPlaysBackExactly) {
    FixedClock clock(Date::fromReferenceSeconds(794707800));
    Campaign given;
    given.seed = 20260309;
    given.credits = 3;
    given.rank = 2;
    given.research = 40;
    given.score = 700;
    given.lifetime = 260000;
    given.build.levels = {{"cannon", 2}};
    given.entryBuild = given.build;
    given.bossWear = 0.1;

    Combat live(given, clock);
    live.start(given, false);
    FlightReplay recording = FlightReplay::begin(live, given, RunMode::campaign, clock.now());
    int installs = 0;
    for (int frame = 0; frame < 1500 && live.phase == Phase::flight; ++frame) {
        if ((frame == 200 || frame == 640) && live.campaign.credits >= 1) {
            // One visit, two cards when there are credits for them, then the workshop closes.
            live.openWorkshop();
            for (int card = 0; card < 2 && live.phase == Phase::workshop; ++card) {
                // The key is read before install is called, since choices may differ afterwards.
                // The next line installs the same last card by its index.
                recording.noteInstall(live.choices.back().key);
                live.install(static_cast<std::int64_t>(live.choices.size()) - 1);
                ++installs;
            }
            // After two cards the workshop may still be open and is closed by hand. On the second
            // visit the single credit is spent, the phase has already changed, and this block is
            // skipped.
            if (live.phase == Phase::workshop) {
                live.phase = live.returnPhase;
                live.choices.clear();
            }
            live.releaseFire();
        }
        // Fire is held for the first 90 of every 120 frames, and 420 % 120 is 60, so this release
        // falls in the middle of a hold.
        if (frame == 420) {  // a pause: the fire input is released
            live.releaseFire();
            recording.noteRelease();
        }
        Control c;
        c.axis = {std::sin(frame * 0.05), std::cos(frame * 0.031)};
        if (frame % 300 > 240) c.target = Point{500.0 + frame % 7, 300.0 + frame % 11};
        c.held = frame % 120 < 90;
        c.pressed = frame % 120 == 0;
        // Frames last 0.05 s at multiples of 97, 0.021 s at other multiples of 13 and 1/60 s
        // elsewhere, all within the reader's limit of 0.1 s.
        const double dt = frame % 97 == 0 ? 0.05 : frame % 13 == 0 ? 0.021 : 1.0 / 60;
        // Interludes are noted before this frame's sample is added, which matches playback, where
        // they are applied just ahead of the sample with that index.
        recording.record(dt, c);
        advanceFrame(live, dt, c);
    }
    ASSERT_EQ(installs, 3);  // two at the first visit, the last credit at the second
    // The second visit comes at frame 640, so more than 700 samples prove that the run outlived
    // it.
    ASSERT_GT(recording.samples.size(), 700u);
    recording.finalScore = live.campaign.score;
    recording.finalSector = live.campaign.wave;

    // The decoded file is what gets played, so a value altered on its way through text would show
    // up as a different run.
    const FlightReplay replay = decodeReplay(encodeReplay(recording));
    ASSERT_EQ(replay, recording);
    auto play = [&](const FlightReplay& r, Combat& game) {
        r.startOn(game);
        for (std::size_t i = 0; i < r.samples.size(); ++i) {
            if (!r.applyInterludes(game, i)) return false;
            advanceFrame(game, r.samples[i].dt, r.samples[i].control());
        }
        // An interlude noted after the last frame has the index samples.size(), which the loop
        // does not reach.
        return r.applyInterludes(game, r.samples.size());
    };
    Combat played(Campaign{}, clock);
    ASSERT_TRUE(play(replay, played));
    expectSameState(played, live);
    EXPECT_EQ(stateDigest(played), stateDigest(live));
    EXPECT_NE(played.campaign.build, given.build);

    // Without what happened between frames the run comes out otherwise.
    FlightReplay bare = replay;
    bare.interludes.clear();
    Combat other(Campaign{}, clock);
    play(bare, other);
    EXPECT_NE(other.campaign.build, live.campaign.build);
}

TEST(FlightReplay, ARecordingStartsFromTheStartedGame) {
    FixedClock clock(Date::fromReferenceSeconds(794707800));
    Campaign stored;
    stored.seed = 77;
    stored.credits = 40;  // the checkpoint's credits play no part in a boss rush
    Combat game(stored, clock);
    // The run's seed 0xBEEF differs from the checkpoint's 77, so the expectations below tell
    // whether begin reads the started game or the stored campaign.
    game.startMode(stored, RunMode::bossRush, 3, 0xBEEF, std::nullopt);
    FlightReplay r = FlightReplay::begin(game, stored, RunMode::bossRush, clock.now());
    EXPECT_EQ(r.seed, 0xBEEFu);
    EXPECT_EQ(r.mode, RunMode::bossRush);
    EXPECT_EQ(r.startSector, 3);
    EXPECT_TRUE(r.bossRush);
    EXPECT_FALSE(r.practice);
    EXPECT_EQ(r.startBuild, game.campaign.build);
    EXPECT_EQ(r.lifetime, game.campaign.lifetime);
    EXPECT_EQ(r.recordedAt, clock.now());
    EXPECT_EQ(r.finalScore, 0);
    // The final values begin as the start position; whoever records fills them in when the run
    // ends, as the scripted run above does.
    EXPECT_EQ(r.finalSector, 3);
    EXPECT_TRUE(r.samples.empty());
    EXPECT_EQ(r.startCredits, std::optional<std::int64_t>(game.campaign.credits));
    EXPECT_FALSE(r.startThreat);  // only campaign runs carry the checkpoint's threat

    // Played back, the run starts as the recording did, credits included.
    Combat played(Campaign{}, clock);
    decodeReplay(encodeReplay(r)).startOn(played);
    EXPECT_EQ(played.campaign, game.campaign);
    EXPECT_EQ(played.phase, game.phase);
    EXPECT_EQ(played.enemies, game.enemies);
    EXPECT_EQ(played.rng.seed, game.rng.seed);
}

// With no credits the noted install cannot happen. applyInterludes then returns false and leaves
// the game in flight, and the playback loop must stop there instead of going on with a different
// build.
TEST(FlightReplay, AnInstallThatIsNotOfferedStopsThePlayback) {
    FixedClock clock;
    FlightReplay r;
    r.seed = 5;
    r.startCredits = 0;  // nothing to spend: the workshop stays shut
    r.samples = {sample(0.016, 0, 0, std::nullopt, std::nullopt, false, false)};
    r.interludes = {{0, "laser"}};
    Combat game(Campaign{}, clock);
    r.startOn(game);
    EXPECT_FALSE(r.applyInterludes(game, 0));
    EXPECT_EQ(game.phase, Phase::flight);
}

// A frame of 1/60 s fits two sub-steps, while 0.04 s is 4.8 times 1/120 s and so needs at least
// five. 0.3 is cut to 0.1, and a negative or NaN length adds no time. elapsed is a sum of rounded
// sub-steps, hence the tolerance.
TEST(FlightReplay, AdvanceFrameSubSteps) {
    struct Case {
        double dt;
        double elapsed;
    };
    // Equal sub-steps of at most 1/120 s, over at most 0.1 s.
    const Case cases[] = {
        {1.0 / 60, 1.0 / 60}, {0.04, 0.04}, {0.3, 0.1}, {-1, 0}, {std::nan(""), 0}};
    for (const Case& c : cases) {
        FixedClock clock;
        Combat game(Campaign{}, clock);
        game.start(Campaign{}, false);
        advanceFrame(game, c.dt, Control{});
        EXPECT_NEAR(game.elapsed, c.elapsed, 1e-12) << c.dt;
    }
}

// The reader refuses such samples, but one built in memory has not passed through it, so control()
// applies bounds of its own. Axes are clamped to -1..1, with NaN read as 0. A target is clamped to
// the field, (2000, -5) becoming (1600, 0), but is dropped when a coordinate is absent or NaN.
TEST(FlightReplay, ASampleControlIsBroughtIntoRange) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        ReplaySample sample;
        Control control;
    } cases[] = {
        {"in range",
         {0.01, 0.5, -0.25, 800.0, 450.0, true, false},
         {{0.5, -0.25}, Point{800, 450}, true, false}},
        {"axes beyond one", {0.01, 3, -2, {}, {}, false, true}, {{1, -1}, {}, false, true}},
        {"axes not numbers", {0.01, nan, nan, {}, {}, false, false}, {{0, 0}, {}, false, false}},
        {"target outside",
         {0.01, 0, 0, 2000.0, -5.0, false, false},
         {{0, 0}, Point{1600, 0}, false, false}},
        {"one coordinate only", {0.01, 0, 0, 100.0, {}, false, false}, {{0, 0}, {}, false, false}},
        {"target not a number", {0.01, 0, 0, nan, 10.0, false, false}, {{0, 0}, {}, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.sample.control(), c.control) << c.name;
}

}  // namespace
}  // namespace skerryvale
