/*
 * Steps a Combat with scripted input until the time budget, the frame limit or the game itself
 * ends the run, then sums up the outcome. Each frame picks a step length, asks the pilot for
 * input, records both if wanted, advances the game and then shops. Playback feeds a recording
 * through a fresh Combat, with the purchases applied between samples, and fills the same kind of
 * result, so the two digests can be compared.
 */
#include "sim/HeadlessRun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Numerics.h"
#include "engine/StateDigest.h"

namespace skerryvale::sim {

namespace {
// The sector is clamped, so a request of 0 starts at 1. Without a seed option, the seed from
// Campaign::fresh stays.
Campaign initialCampaign(const RunOptions& options, const Clock& clock) {
    Campaign campaign = Campaign::fresh(clock.now());
    if (options.seed) campaign.seed = *options.seed;
    campaign.wave = std::clamp<std::int64_t>(options.sector, 1, Campaign::kMaxSector);
    return campaign;
}
}  // namespace

const char* phaseName(Phase phase) {
    switch (phase) {
        case Phase::hangar:
            return "hangar";
        case Phase::flight:
            return "flight";
        case Phase::paused:
            return "paused";
        case Phase::workshop:
            return "workshop";
        case Phase::dying:
            return "dying";
        case Phase::lost:
            return "lost";
    }
    // Reached only by a value outside the cases above. With no default label, compilers that check
    // switches can point out a newly added phase.
    return "hangar";
}

// The frame limit is the number of kMinFrameStep steps in the requested seconds, plus 0.1 percent
// and two frames of slack for rounding. If the step were 0.01, 5 seconds would give 500.5, cut to
// 500, plus 2, so 502.
HeadlessRun::HeadlessRun(const RunOptions& options, const Clock& clock)
    : options_(options),
      clock_(clock),
      combat_(Campaign{}, clock),
      initial_(initialCampaign(options, clock)),
      jitter_{options.jitter.value_or(1)},
      pilotRandom_{options.inputSeed},
      frameLimit_(truncateTo<std::int64_t>(options.seconds / kMinFrameStep * 1.001) + 2) {
    start();
}

void HeadlessRun::start() {
    // A campaign already carries its seed inside initial_; the other modes get it as an argument.
    const std::optional<std::uint32_t> custom =
        options_.mode == RunMode::campaign ? std::nullopt : options_.seed;
    combat_.startMode(initial_, options_.mode, options_.sector, custom, std::nullopt);
    if (options_.record && !recording_) {
        recording_ = FlightReplay::begin(combat_, initial_, options_.mode, clock_.now());
    }
}

Control HeadlessRun::input() {
    Control control;
    if (options_.pilot == Pilot::idle) return control;
    if (options_.pilot == Pilot::random) {
        // A new intent about every fifth of a second, held in between.
        if (frames_ % 12 == 0 || frames_ == 0) {
            // Draw order decides the whole run for a given inputSeed. Braced lists evaluate left
            // to right, so x is drawn before y.
            FlightRandom& r = pilotRandom_;
            heldControl_.axis = {r.range(-1, 1), r.range(-1, 1)};
            heldControl_.target.reset();
            if (r.chance(0.2)) heldControl_.target = Point{r.range(64, 960), r.range(90, 690)};
            heldControl_.held = r.chance(0.75);
        }
        control = heldControl_;
        // Drawn on each flight frame, not held like the rest, so presses are independent of the
        // current intent.
        control.pressed = pilotRandom_.chance(0.08);
        return control;
    }
    // Game time drives the weave: one axis repeats about every 9 seconds, the other flips about
    // every 2.4.
    const double t = combat_.elapsed;
    // Weave up and down the field, drift back and forth, tap fire every 0.3 s and hold it.
    control.axis = {0.6 * std::sin(0.7 * t), std::sin(1.3 * t) > 0 ? 1.0 : -1.0};
    control.held = true;
    control.pressed = frames_ % 18 == 0;
    return control;
}

void HeadlessRun::shop() {
    if (options_.pilot == Pilot::idle) return;
    // Tells a workshop opened here from one already open, since only the former may need a release
    // noted.
    const bool wasOpen = combat_.phase == Phase::workshop;
    if (combat_.phase == Phase::flight || combat_.phase == Phase::lost) combat_.openWorkshop();
    const bool opened = !wasOpen && combat_.phase == Phase::workshop;
    bool installed = false;
    while (combat_.phase == Phase::workshop) {
        const std::int64_t before = combat_.campaign.credits;
        // The key is copied before installing, because the purchase may change the list of
        // choices.
        const std::string key = combat_.choices.empty() ? std::string() : combat_.choices[0].key;
        combat_.install(0);
        if (combat_.campaign.credits < before) {
            ++creditsSpent_;
            installed = true;
            if (recording_) recording_->noteInstall(key);
        }
        // Credits that did not drop mean nothing was bought, and trying again would loop forever.
        if (combat_.phase == Phase::workshop && combat_.campaign.credits >= before) break;
    }
    // Opening the workshop released the fire input even when nothing was bought.
    if (opened && !installed && recording_) recording_->noteRelease();
}

bool HeadlessRun::frame() {
    if (over_) return false;
    double dt = options_.dt;
    if (options_.jitter) dt = kMaxFrameDelta * jitter_.unit();
    dt = liveFrameDelta(dt);
    lastDt_ = dt;

    const std::int64_t killsBefore = combat_.kills;
    if (combat_.phase == Phase::flight) {
        const Control control = input();
        // Input is recorded before the step it drives. A refused sample is neither simulated nor
        // counted.
        if (recording_ && !recording_->record(dt, control)) {
            // The recording is full: the recorded run ends before this frame.
            over_ = true;
            recording_->finalScore = combat_.campaign.score;
            recording_->finalSector = combat_.campaign.wave;
            return false;
        }
        advanceFrame(combat_, dt, control);
        shop();
    } else if (combat_.phase == Phase::dying) {
        advanceFrame(combat_, dt, Control{});
    }
    // A workshop that the scripted pilot does not shop in is closed without installing.
    if (combat_.phase == Phase::workshop) {
        shop();
        combat_.closeWorkshop();
    }
    // Adding per-frame differences carries the total across retries. Going from 7 to 9 adds 2; a
    // drop adds nothing.
    kills_ += std::max<std::int64_t>(combat_.kills - killsBefore, 0);

    if (!options_.keepOutboxes) {
        combat_.events.clear();
        combat_.soundCues.clear();
    }
    simulated_ += dt;
    ++frames_;

    if (recording_ && combat_.phase != Phase::flight) {
        over_ = true;  // nothing more is recorded once the run leaves flight
    } else if (combat_.phase == Phase::lost) {
        // Time and frame totals are not reset, so all attempts share one budget.
        if (options_.retry) {
            initial_ = combat_.campaign;  // the checkpoint: same sector, worn boss, bought cards
            start();
        } else {
            over_ = true;
        }
    }
    if (simulated_ >= options_.seconds || frames_ >= frameLimit_) over_ = true;
    if (over_ && recording_) {
        recording_->finalScore = combat_.campaign.score;
        recording_->finalSector = combat_.campaign.wave;
    }
    return !over_;
}

void HeadlessRun::run() {
    while (frame()) {
    }
}

RunResult HeadlessRun::result() const {
    RunResult r;
    r.mode = options_.mode;
    r.seed = combat_.campaign.seed;
    r.startSector = options_.sector;
    r.simulatedSeconds = simulated_;
    r.frames = frames_;
    r.phase = combat_.phase;
    r.sector = combat_.campaign.wave;
    r.score = combat_.campaign.score;
    r.kills = kills_;
    r.creditsSpent = creditsSpent_;
    r.digest = stateDigest(combat_);
    return r;
}

PlaybackResult playBack(const FlightReplay& replay, const Clock& clock) {
    PlaybackResult result;
    Combat game(Campaign{}, clock);
    replay.startOn(game);
    std::int64_t kills = 0;
    std::int64_t spent = 0;
    double simulated = 0;
    // Measures spending around the purchases due before the sample at this index.
    auto interlude = [&](std::size_t index) {
        const std::int64_t credits = game.campaign.credits;
        const bool ok = replay.applyInterludes(game, index);
        spent += std::max<std::int64_t>(credits - game.campaign.credits, 0);
        return ok;
    };
    std::size_t index = 0;
    for (; index < replay.samples.size(); ++index) {
        if (!interlude(index)) break;
        if (game.phase != Phase::flight && game.phase != Phase::dying) break;
        const ReplaySample& sample = replay.samples[index];
        const std::int64_t before = game.kills;
        advanceFrame(game, sample.dt, sample.control());
        kills += std::max<std::int64_t>(game.kills - before, 0);
        simulated += sample.dt;
        game.events.clear();
        game.soundCues.clear();
    }
    // Purchases made after the last frame sit one past the final sample: 100 samples use indexes 0
    // to 99, then 100. After an early stop the first test fails, so no interlude is applied twice.
    result.matched = index == replay.samples.size() && interlude(index);
    // The closing interlude may have queued more since the loop last cleared these.
    game.events.clear();
    game.soundCues.clear();

    RunResult& r = result.run;
    r.mode = replay.mode;
    r.seed = game.campaign.seed;
    r.startSector = replay.startSector;
    r.simulatedSeconds = simulated;
    // After an early stop, index counts only the samples actually played.
    r.frames = static_cast<std::int64_t>(index);
    r.phase = game.phase;
    r.sector = game.campaign.wave;
    r.score = game.campaign.score;
    r.kills = kills;
    r.creditsSpent = spent;
    r.digest = stateDigest(game);
    return result;
}

}  // namespace skerryvale::sim
