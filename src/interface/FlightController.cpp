/*
 * Runs the flight from start-up to a lost game, holding the live game, the stored campaign, the
 * recording in progress and the replay being shown. Keys and the gamepad menu become an
 * InputCommand, perform calls the matching action, and the actions bring the view clock, the sound
 * and the menu timer into line with the new phase. After a frame, finishFrame refreshes the
 * readout, saves and reacts to a phase change. Runs and replays need the scene, so they do nothing
 * until attach has asked for it and installScene has received it.
 */
#include "interface/FlightController.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/CampaignCoding.h"
#include "engine/ChallengeSeed.h"
#include "engine/Playfield.h"
#include "interface/KeyRouting.h"
#include "platform/system/Clipboard.h"
#include "platform/system/ReduceMotion.h"
#include "platform/system/SaveDialog.h"

namespace skerryvale {

namespace {

// Scalar settings are stored as text: "true" or "false", and decimal integers. A value that
// reads as neither is kept aside and the default used.
bool readBool(SettingsStore& store, std::string_view key) {
    const auto bytes = store.data(key);
    // A missing key is an ordinary first start, so the default is returned and nothing is kept
    // aside.
    if (!bytes) return false;
    if (*bytes == "true") return true;
    if (*bytes == "false") return false;
    store.keepAside(key);
    return false;
}

std::int64_t readInteger(SettingsStore& store, std::string_view key) {
    const auto bytes = store.data(key);
    if (!bytes) return 0;
    std::int64_t value = 0;
    const char* end = bytes->data() + bytes->size();
    const auto [stop, status] = std::from_chars(bytes->data(), end, value);
    // The whole text must be one number: "12x" stops before the end, and a number too large for 64
    // bits reports an error, so both are kept aside and read as 0.
    if (status == std::errc() && stop == end && !bytes->empty()) return value;
    store.keepAside(key);
    return 0;
}

void writeBool(SettingsStore& store, std::string_view key, bool value) {
    store.setData(key, value ? "true" : "false");
}

// The modes whose results go to the leaderboard; recordLeaderboardIfNeeded turns campaign and
// practice runs away with this.
bool challengeMode(RunMode mode) {
    return mode == RunMode::daily || mode == RunMode::weekly || mode == RunMode::customSeed ||
           mode == RunMode::bossRush;
}

}  // namespace

// The game starts on a fresh campaign and is rebuilt below if a saved one loads. alive_ holds a
// pointer to this object; callbacks keep weak references to it, so one that arrives after the
// controller is gone finds nothing and returns.
FlightController::FlightController(FlightServices services)
    : defaults_(services.defaults),
      clock_(services.clock),
      sound_(services.sound),
      replays_(services.replays),
      clipboard_(services.clipboard),
      saveDialog_(services.saveDialog),
      reduceMotion_(services.reduceMotion),
      photos_(services.photos),
      keyBindings_(KeyBindings::load(services.defaults)),
      autofire_(readBool(services.defaults, kAutofireKey)),
      leaderboard_(services.defaults, services.identifiers),
      stored_(Campaign::fresh(services.clock.now())),
      game_(stored_, services.clock),
      gamepads_(services.gamepads),
      monotonic_(services.monotonic ? *services.monotonic : systemClock_),
      timing_(services.frameTiming),
      loop_(monotonic_, timing_),
      alive_(std::make_shared<FlightController*>(this)) {
    if (auto saved = loadCampaign(defaults_)) {
        stored_ = std::move(*saved);
        checkpointExists_ = true;
        // game_ was built from the fresh campaign, so it has to be made again from the loaded one.
        game_ = Combat(stored_, clock_);
    }
    lastReplay_ = replays_.load();
    hasReplay_ = lastReplay_.has_value();
    best_ = readInteger(defaults_, kHighScoreKey);
    sound_.setMuted(readBool(defaults_, kMutedKey));
    refresh(true);
}

FlightController::~FlightController() = default;

// ---- Start-up -------------------------------------------------------------------------------

void FlightController::attach(FlightSurface& view, SceneBuilder& builder) {
    view_ = &view;
    // Without graphics nothing else happens: no scene and no gamepad.
    if (!view.hasGraphics()) {
        publish(error_, std::string(kNoGraphicsMessage));
        return;
    }
    view.setPaused(true);
    // The scene is asked for once only. A view attached later takes up the existing state and
    // needs a frame of its own to show it.
    if (sceneRequested_) {
        syncClock();
        view.requestFrame();
        return;
    }
    sceneRequested_ = true;
    std::weak_ptr<FlightController*> owner = alive_;
    builder.build([owner](SceneBuilder::Result result) {
        if (auto self = owner.lock()) (*self)->installScene(std::move(result));
    });
    // Has to follow the setting of sceneRequested_, because gamepadsChanged returns at once while
    // that is false.
    gamepadsChanged();
}

void FlightController::attachViews(FlightViews& views) {
    views_ = &views;
}

// Both are plain pointers to objects owned elsewhere, so this must run before they are destroyed.
// Afterwards pauseView, runView and requestFrame do nothing.
void FlightController::detach() {
    view_ = nullptr;
    views_ = nullptr;
}

void FlightController::installScene(SceneBuilder::Result result) {
    if (!result.scene) {
        publish(error_, result.error.empty() ? std::string("The scene could not be built.")
                                             : std::move(result.error));
        return;
    }
    arena_ = std::move(result.scene);
    arena_->setReducedMotion(reduceMotion_.reduceMotion());
    sound_.prepare();
    // Must come before syncClock, which returns early until the flight's systems are marked ready.
    publish(flightSystemsReady_, true);
    syncClock();
    requestFrame();
}

void FlightController::reduceMotionChanged() {
    if (arena_) arena_->setReducedMotion(reduceMotion_.reduceMotion());
}

// ---- Saving ---------------------------------------------------------------------------------

void FlightController::persist() {
    // Only the player's own campaign reaches the store. A replay, a challenge or a practice run is
    // left out, as is a hangar without a checkpoint, and a revision that was already written is
    // not written again.
    if (replaying_) return;
    if (game_.runMode != RunMode::campaign || game_.practice) return;
    if (game_.phase == Phase::hangar && !checkpointExists_) return;
    const std::int64_t revision = game_.saveRevision;
    if (revision == lastSave_) return;
    stored_ = game_.campaign;
    // Marked only once the write succeeded, so a failed save is tried again.
    if (saveCampaign(defaults_, stored_)) {
        lastSave_ = revision;
        checkpointExists_ = true;
    }
    // Reached only past the checks above, so the best score moves with campaign scores alone;
    // challenge and practice results never raise it.
    best_ = std::max(best_, stored_.score);
    defaults_.setData(kHighScoreKey, std::to_string(best_));
}

// ---- View clock -----------------------------------------------------------------------------

void FlightController::pauseView() {
    if (view_ != nullptr) view_->setPaused(true);
}

void FlightController::runView() {
    if (view_ != nullptr) view_->setPaused(false);
}

void FlightController::requestFrame() {
    if (view_ != nullptr) view_->requestFrame();
}

void FlightController::updateGamepadMenuTimer() {
    if (menuPollWanted(boundPad_.has_value(), screen())) {
        // A running timer is left alone, so the many callers of this method cannot keep restarting
        // it.
        if (!padNavTimer_.running()) {
            const auto pad = padState();
            // The button that paused the flight may still be down when polling starts, so the menu
            // is told of it at the outset.
            padMenu_.reset(pad && pad->buttonMenu.pressed);
            padNavTimer_.start(monotonic_.now());
        }
        return;
    }
    padNavTimer_.stop();
    padMenu_.reset();
}

// ---- Phases and overlays --------------------------------------------------------------------

void FlightController::resume() {
    // Callable from any phase, since all but paused are turned away; closingSteps relies on that
    // when the flight it interrupted no longer exists.
    if (game_.phase != Phase::paused) return;
    publish(photoMode_, false);
    game_.resume();
    clearInput();
    sound_.activate();
    runView();
    // Drops the time of the last frame, as syncClock, startRun and startReplay do too, so the time
    // spent paused is not counted as flight.
    lastTime_ = 0;
    refresh(true);
    updateGamepadMenuTimer();
}

// Does nothing outside flight, which lets openOverlay, deactivate and togglePhotoMode call it
// freely. The first two repeat the silencing and the stopping of the view themselves, because this
// may have returned early.
void FlightController::pause() {
    if (game_.phase != Phase::flight) return;
    // A replay cannot be paused: it ends, and the campaign takes its place.
    if (replaying_) {
        stopReplay();
        return;
    }
    game_.pause();
    publish(padFocusIndex_, 0);
    clearInput();
    sound_.suspend();
    pauseView();
    persist();
    refresh(true);
    updateGamepadMenuTimer();
}

// A toggle: the same command opens the workshop and closes it.
void FlightController::workshop() {
    if (replaying_) return;
    if (game_.phase == Phase::workshop) {
        game_.closeWorkshop();
    } else {
        game_.openWorkshop();
        // The game may refuse to open the workshop; the phase tells, and then focus, input and
        // save stay untouched.
        if (game_.phase != Phase::workshop) return;
    }
    publish(padFocusIndex_, 0);
    clearInput();
    persist();
    syncClock();
    refresh(true);
    updateGamepadMenuTimer();
}

void FlightController::openChallenges() {
    openOverlay(Overlay::challenges);
}

void FlightController::openControls() {
    openOverlay(Overlay::controls);
}

void FlightController::openLog() {
    openOverlay(Overlay::log);
}

void FlightController::requestReset() {
    openOverlay(Overlay::reset);
}

// Every opener: it pauses a running flight (and remembers that it interrupted one, except the
// reset dialog, whose cancel never resumes), ends photo mode and a rebinding, silences the
// audio, stops the clock and moves the gamepad's focus to the overlay's first item (the log
// has none of its own and leaves it).
void FlightController::openOverlay(Overlay overlay) {
    if (!overlayOpens(overlay_, overlay)) return;
    // Read before pause(), which turns flight into paused and would hide that there was a flight
    // to go back to.
    if (overlay != Overlay::reset) resumeAfterOverlay_ = game_.phase == Phase::flight;
    pause();
    // The overlay must be seen: photo mode would hide it with no way back.
    publish(photoMode_, false);
    publish(rebindingAction_, std::nullopt);
    clearInput();
    sound_.suspend();
    publish(overlay_, overlay);
    if (overlay != Overlay::log) publish(padFocusIndex_, 0);
    pauseView();
    updateGamepadMenuTimer();
}

void FlightController::closingSteps() {
    // With the window in the background the flight stays paused for the player to resume. The flag
    // is cleared either way, so a later closing cannot resume a flight it never interrupted.
    if (resumeAfterOverlay_ && view_ != nullptr && view_->isKeyWindow()) resume();
    resumeAfterOverlay_ = false;
    // Callers take the overlay down first, because syncClock returns while a modal one is open.
    syncClock();
    updateGamepadMenuTimer();
}

// Closes `overlay` when it is the one open; a closer of another overlay does nothing, so it
// cannot resume a flight under the overlay that still shows.
void FlightController::closeOverlay(Overlay overlay) {
    if (overlay_ != overlay) return;
    publish(rebindingAction_, std::nullopt);
    publish(overlay_, Overlay::none);
    closingSteps();
}

void FlightController::closeLog() {
    closeOverlay(Overlay::log);
}

void FlightController::closeChallenges() {
    closeOverlay(Overlay::challenges);
}

void FlightController::closeControls() {
    closeOverlay(Overlay::controls);
}

// Leaves out closingSteps and its resume: a flight that was paused for this dialog stays paused
// until the player goes on.
void FlightController::cancelReset() {
    if (overlay_ != Overlay::reset) return;
    publish(overlay_, Overlay::none);
    publish(rebindingAction_, std::nullopt);
    syncClock();
    updateGamepadMenuTimer();
}

// A replay is stopped first, because persist refuses to save during one. The steps after pause()
// are repeated for the phases in which it returns early, such as the workshop or dying.
void FlightController::deactivate() {
    if (replaying_) stopReplay();
    pause();
    clearInput();
    sound_.suspend();
    persist();
    pauseView();
}

// Fits the view clock and the sound to the current phase. It can be called repeatedly, but has no
// effect before the scene is installed or under a modal overlay, so an action that closes an
// overlay calls it afterwards.
void FlightController::syncClock() {
    if (!flightSystemsReady_ || hasModalOverlay()) return;
    lastTime_ = 0;
    switch (game_.phase) {
        case Phase::hangar:
            runView();
            sound_.suspend();
            break;
        case Phase::flight:
        case Phase::workshop:
        case Phase::dying:
            runView();
            sound_.activate();
            break;
        case Phase::paused:
        case Phase::lost:
            pauseView();
            // The view stands still in these phases, so one frame is asked for to show the new
            // state.
            requestFrame();
            sound_.suspend();
            break;
    }
    updateGamepadMenuTimer();
}

void FlightController::toggleAutofire() {
    publish(autofire_, !autofire_);
    writeBool(defaults_, kAutofireKey, autofire_);
}

void FlightController::toggleSound() {
    sound_.setMuted(!sound_.muted());
    writeBool(defaults_, kMutedKey, sound_.muted());
    // Under an overlay the sound stays suspended: only the setting flips, and closing the
    // overlay lets the phase start the sound again.
    if ((game_.phase == Phase::flight || game_.phase == Phase::workshop) && !sound_.muted() &&
        !hasModalOverlay()) {
        sound_.activate();
    }
    refresh(true);
}

void FlightController::togglePhotoMode() {
    if (hasModalOverlay()) return;
    if (photoMode_) {
        publish(photoMode_, false);
        publish(photoStatus_, std::nullopt);
        refresh(true);
        return;
    }
    if (game_.phase == Phase::flight) pause();
    // Read again after pause(), which may have paused the flight or ended a replay. In the
    // workshop and while dying, photo mode does not start.
    const Phase phase = game_.phase;
    if (phase == Phase::hangar || phase == Phase::paused || phase == Phase::lost) {
        publish(photoMode_, true);
        publish(photoStatus_, std::nullopt);
        requestFrame();
    }
}

// ---- Runs -----------------------------------------------------------------------------------

void FlightController::startRun(RunMode mode, std::int64_t startSector,
                                std::optional<std::uint32_t> customSeed) {
    if (!arena_) return;
    // Must run while game_ still holds the finished run, since the recording takes its final score
    // and sector from it.
    finalizeRecordingIfNeeded();
    // Remembered because replaying_ is cleared next and would no longer hold persist back: without
    // this, a replayed campaign flight could be saved over the player's own.
    const bool wasReplaying = replaying_;
    publish(replaying_, false);
    playbackReplay_.reset();
    playbackIndex_ = 0;
    publish(photoMode_, false);
    if (!wasReplaying) persist();
    clearInput();
    if (mode == RunMode::campaign) {
        game_.start(stored_, false);
    } else {
        game_.startMode(stored_, mode, startSector, customSeed, std::nullopt);
    }
    // Begun only after the game has been started, because the recording is made from the game's
    // new state.
    activeRecording_ = FlightReplay::begin(game_, stored_, mode, clock_.now());
    arena_->reset();
    escalation_.reset();
    sound_.activate();
    lastTime_ = 0;
    saveTime_ = 0;
    runView();
    if (views_ != nullptr) views_->releaseTextFocus();
    refresh(true);
    // Saves a second time, now out of the hangar: for a first campaign the earlier call had no
    // checkpoint and returned, so this is the one that can create it.
    persist();
    updateGamepadMenuTimer();
}

void FlightController::hideChallenges() {
    if (overlay_ == Overlay::challenges) publish(overlay_, Overlay::none);
}

void FlightController::startPractice(std::int64_t sector) {
    publish(practiceSector_, std::clamp<std::int64_t>(sector, 1, kMaxPracticeSector));
    // Until the flight's systems are ready no run starts: the overlay stays, so the launch can
    // be asked for again instead of seeming taken.
    if (!arena_) return;
    hideChallenges();
    startRun(RunMode::practice, practiceSector_, std::nullopt);
}

void FlightController::startChallenge(RunMode mode) {
    if (!arena_) return;
    hideChallenges();
    const Date now = clock_.now();
    // Any mode but weekly gets the day's seed; perform passes only daily and weekly.
    const std::uint32_t seed =
        mode == RunMode::weekly ? ChallengeSeed::weeklySeed(now) : ChallengeSeed::dailySeed(now);
    startRun(mode, 1, seed);
}

void FlightController::startBossRush() {
    if (!arena_) return;
    hideChallenges();
    // Shares the day's seed with the daily challenge; the leaderboard is given the mode along with
    // the code.
    startRun(RunMode::bossRush, 1, ChallengeSeed::dailySeed(clock_.now()));
}

void FlightController::startCustomSeed(std::uint32_t seed) {
    if (!arena_) return;
    hideChallenges();
    startRun(RunMode::customSeed, 1, seed);
}

// Ends the running recording and makes it the last replay. It is taken out of activeRecording_
// first, so a second call finds nothing. One with too few samples is dropped, and the previous
// replay stays available.
void FlightController::finalizeRecordingIfNeeded() {
    if (!activeRecording_) return;
    FlightReplay recording = std::move(*activeRecording_);
    activeRecording_.reset();
    if (recording.samples.size() < FlightReplay::kMinKeptSamples) return;
    recording.finalScore = game_.campaign.score;
    recording.finalSector = game_.campaign.wave;
    lastReplay_ = std::move(recording);
    publish(hasReplay_, true);
    replays_.save(*lastReplay_);
}

void FlightController::recordLeaderboardIfNeeded() {
    if (replaying_) return;
    const RunMode mode = game_.runMode;
    if (!challengeMode(mode)) return;
    // A run without a seed code of its own is listed under the code derived from its campaign's
    // seed.
    const std::string code = game_.challengeSeedCode ? *game_.challengeSeedCode
                                                     : ChallengeSeed::seedCode(game_.campaign.seed);
    leaderboard_.record(mode, code, game_.campaign.score, game_.campaign.wave,
                        game_.campaign.build.hull(), clock_.now());
}

void FlightController::startReplay() {
    // Without a scene, or with a replay that has no samples, nothing is touched, not even an open
    // overlay.
    if (!arena_ || !lastReplay_ || lastReplay_->samples.empty()) return;
    if (overlay_ == Overlay::challenges || overlay_ == Overlay::controls) {
        publish(overlay_, Overlay::none);
    }
    publish(rebindingAction_, std::nullopt);
    publish(photoMode_, false);
    clearInput();
    publish(replaying_, true);
    publish(replaySpeed_, 1);
    // Plays a copy, so stopping the playback leaves lastReplay_ whole for another showing.
    playbackReplay_ = lastReplay_;
    playbackIndex_ = 0;
    // A recording still in progress is dropped here, not finalized, so it cannot replace the last
    // replay.
    activeRecording_.reset();
    playbackReplay_->startOn(game_);
    arena_->reset();
    escalation_.reset();
    sound_.activate();
    lastTime_ = 0;
    runView();
    refresh(true);
    updateGamepadMenuTimer();
}

// Harmless when no replay runs. Clearing replaying_ comes first, so the steps below act for the
// player's game again.
void FlightController::stopReplay() {
    if (!replaying_) return;
    publish(replaying_, false);
    playbackReplay_.reset();
    playbackIndex_ = 0;
    sound_.suspend();
    // The replay ran in game_ itself, so the player's game is rebuilt from stored_, the campaign
    // as last taken over.
    game_ = Combat(stored_, clock_);
    if (arena_) arena_->reset();
    escalation_.reset();
    syncClock();
    refresh(true);
    updateGamepadMenuTimer();
}

void FlightController::resetCampaign() {
    if (overlay_ == Overlay::reset) publish(overlay_, Overlay::none);
    publish(rebindingAction_, std::nullopt);
    // Comes before game_ is replaced, so an interrupted run still becomes the last replay with its
    // own score and sector.
    finalizeRecordingIfNeeded();
    clearInput();
    sound_.suspend();
    stored_ = Campaign::fresh(clock_.now());
    game_ = Combat(stored_, clock_);
    // With this false, persist skips the hangar, so the save removed below is not written straight
    // back by the next call.
    checkpointExists_ = false;
    // Forgets the revision last written, since persist skips a game whose revision equals it.
    lastSave_ = -1;
    // Only the campaign is removed; the best score, both in memory and in the store, outlives a
    // reset.
    defaults_.remove(kCampaignStoreKey);
    escalation_.reset();
    if (arena_) arena_->reset();
    syncClock();
    refresh(true);
    updateGamepadMenuTimer();
}

// Closes a frame. startPhase is the phase the frame began in; enteredLost is passed separately and
// brings on the end-of-run steps even if the phase at the end of the frame is not lost.
void FlightController::finishFrame(double dt, Phase startPhase, bool enteredLost) {
    hudTime_ += dt;
    saveTime_ += dt;
    // The readout is refreshed at an interval, but at once when it still shows another phase, so a
    // screen does not wait for the timer.
    if (hudTime_ >= kRefreshInterval || game_.phase != hud_.phase) {
        refresh(false);
        hudTime_ = 0;
    }
    const bool changed = game_.phase != startPhase;
    if (saveTime_ >= kSaveInterval || changed) {
        persist();
        saveTime_ = 0;
    }
    if (changed || enteredLost) afterPhaseChange(enteredLost);
}

void FlightController::afterPhaseChange(bool enteredLost) {
    // Runs before the recording is finalized, so the release of held controls still goes into it.
    clearInput();
    if (enteredLost || game_.phase == Phase::lost) {
        // After a replay neither call has an effect: the leaderboard refuses replays, and
        // startReplay dropped the active recording.
        recordLeaderboardIfNeeded();
        finalizeRecordingIfNeeded();
    }
    if (game_.phase == Phase::lost) {
        sound_.suspend();
        pauseView();
        updateGamepadMenuTimer();
    }
    if (game_.phase == Phase::workshop) {
        sound_.activate();
        updateGamepadMenuTimer();
    }
}

// Samples are taken from live flight only, so workshop time leaves none; installs and releases get
// into the recording through noteInstall and noteRelease.
void FlightController::recordFrame(double dt, const Control& control) {
    if (replaying_ || game_.phase != Phase::flight || !activeRecording_) return;
    activeRecording_->record(dt, control);
}

// ---- Photos ---------------------------------------------------------------------------------

void FlightController::setPhotoStatus(std::string text) {
    publish(photoStatus_, std::move(text));
}

void FlightController::copyPhotoToClipboard() {
    if (view_ == nullptr || !arena_) return;
    auto png = view_->capturePng();
    if (!png) return;
    // The answer may come after the controller is gone, so the callback holds a weak reference and
    // checks it first.
    std::weak_ptr<FlightController*> owner = alive_;
    clipboard_.copyPng(std::move(*png), [owner](bool copied) {
        auto self = owner.lock();
        if (!self) return;
        (*self)->setPhotoStatus(copied ? "Copied frame to clipboard" : "Copy failed");
    });
}

void FlightController::savePhotoPNG() {
    if (view_ == nullptr || !arena_) return;
    auto png = view_->capturePng();
    if (!png) return;
    // The picture is taken before the dialog opens, so the file shows the frame the player asked
    // for. Copies of the callback share the one buffer.
    auto bytes = std::make_shared<const std::string>(std::move(*png));
    // In sector 7 the suggested name is Skerryvale-Sector7.png.
    const std::string name = "Skerryvale-Sector" + std::to_string(game_.campaign.wave) + ".png";
    std::weak_ptr<FlightController*> owner = alive_;
    saveDialog_.askForPng(name, [owner, bytes](const platform::SaveChoice& choice) {
        auto self = owner.lock();
        if (!self) return;
        FlightController& controller = **self;
        using Outcome = platform::SaveChoice::Outcome;
        switch (choice.outcome) {
            case Outcome::cancelled:
                // Cancelling leaves the status line as it was.
                return;
            case Outcome::failed:
                controller.setPhotoStatus("Save failed");
                return;
            case Outcome::chosen:
            case Outcome::fallback: {
                if (!controller.photos_.write(choice.path, *bytes)) {
                    controller.setPhotoStatus("Save failed");
                    return;
                }
                // Without a dialog the player did not choose the place: say where it went.
                const std::string shown = choice.outcome == Outcome::chosen
                                              ? choice.path.filename().string()
                                              : choice.path.string();
                controller.setPhotoStatus("Saved " + shown);
                return;
            }
        }
    });
}

// ---- Snapshot and effects -------------------------------------------------------------------

void FlightController::refresh(bool syncEffects) {
    // A time step of 0 brings the alerts and the combo meter up to date without running down the
    // pop's hold.
    if (syncEffects) updateEscalation(0);
    Readout& next =
        readouts_.refill(game_, {best_, stored_.lifetime, sound_.muted(), checkpointExists_});
    // An equal readout keeps its revision, so a comparison of revisions finds nothing new.
    if (next == hud_) return;
    // The buffer goes on with the old snapshot's storage.
    std::swap(hud_, next);
    ++hudRevision_;
}

// Before the scene exists its clocks count as 0, so neither the warp flag nor the overdrive alert
// can show.
void FlightController::updateEscalation(double dt) {
    const double warp = arena_ ? arena_->warpClock() : 0;
    const double overdrive = arena_ ? arena_->overdriveClock() : 0;
    const double music = arena_ ? arena_->music() : 0;
    escalation_.update(game_, dt, warp, overdrive, music);
}

// ---- Input ----------------------------------------------------------------------------------

void FlightController::clearInput() {
    input_.clear(padState());
    game_.releaseFire();
    if (activeRecording_ && !replaying_) activeRecording_->noteRelease();
}

// ---- Frame ----------------------------------------------------------------------------------

std::optional<FrameReport> FlightController::draw(double targetTime) {
    return loop_.draw(*this, targetTime);
}

void FlightController::framePresented(const FrameReport& report, double presentedTime) {
    timing_.presented(report, presentedTime);
}

void FlightController::drawViews(double time) {
    if (views_ != nullptr) views_->draw(time);
}

// A paused view can still be given single frames through requestFrame, so it counts here just as a
// modal overlay does.
bool FlightController::renderOnly() const {
    return hasModalOverlay() || (view_ != nullptr && view_->isPaused());
}

// Points into playbackReplay_, so it is good only until stopReplay, startRun or startReplay resets
// or replaces that.
const FlightReplay* FlightController::playback() const {
    return playbackReplay_ ? &*playbackReplay_ : nullptr;
}

Control FlightController::controls(double dt) {
    // Read before a possible pause, so this frame's control is returned as it was even though
    // pause() clears the input.
    const FrameControl frame = input_.controls(dt, keyBindings_, padState(), autofire_);
    // The gamepad's menu button pauses the flight; the menu poll takes it from there.
    if (frame.menuPressed) pause();
    return frame.control;
}

// ---- Keys, pointer and gamepad --------------------------------------------------------------

bool FlightController::key(const platform::KeyEvent& event) {
    KeyContext context;
    context.screen = screen();
    context.facts = facts();
    context.rebinding = rebindingAction_.has_value();
    context.textFocus = views_ != nullptr && views_->hasTextFocus();
    context.replaying = replaying_;
    context.bindings = &keyBindings_;
    const InputCommand command = routeKey(event, context);
    perform(command);
    if (command.handled) return true;
    return views_ != nullptr && views_->key(event);
}

void FlightController::text(const platform::TextEvent& event) {
    if (views_ != nullptr) views_->text(event);
}

void FlightController::pointer(const platform::PointerEvent& event, const PointerStage& stage) {
    using Kind = platform::PointerEvent::Kind;
    // The views see each event first. What they take is kept from firing, but a move still reaches
    // the flight, so aiming goes on beneath them.
    const bool taken = views_ != nullptr && views_->pointer(event);
    // Scrolling is only the views' (the flight log's list).
    if (event.kind == Kind::scrolled) return;
    if (event.kind == Kind::left) {
        // Cleared so that a later move off the stage does not report the pointer as leaving a
        // second time.
        pointerOnStage_ = false;
        pointerLeft();
        return;
    }
    if (event.kind == Kind::entered) return;
    // Mapped through the stage; a stage without area (a minimised window) maps nothing.
    const auto at = playfieldPoint(event.x - stage.x, event.y - stage.y, stage.width, stage.height);
    if (!at) return;
    // The stage's far edges are its own: its bottom-right corner is the playfield's (1600, 900).
    const bool onStage = at->x >= 0 && at->x <= kFieldWidth && at->y >= 0 && at->y <= kFieldHeight;
    if (event.kind == Kind::moved) {
        if (onStage) {
            pointerOnStage_ = true;
            mouse(*at, std::nullopt);
        } else if (pointerOnStage_) {
            // Onto the letterbox: the pointer left the flight view.
            pointerOnStage_ = false;
            pointerLeft();
        }
        return;
    }
    // Only the primary button fires.
    if (event.button != 1) return;
    if (event.kind == Kind::pressed) {
        if (!taken && onStage) mouse(*at, true);
        return;
    }
    // A release always reaches a press the flight holds, or fire would stay held (off the
    // stage too: the point is clamped to the flight box).
    if ((!taken && onStage) || input_.mouseHeld()) mouse(*at, false);
}

void FlightController::mouse(Point at, std::optional<bool> down) {
    // An empty `down` marks a plain move. Outside live flight the pointer changes nothing, so
    // clicks on menus or in a replay never become fire.
    if (game_.phase != Phase::flight || replaying_ || hasModalOverlay() || photoMode_) return;
    input_.pointer(at, down);
}

void FlightController::pointerLeft() {
    input_.pointerLeft();
}

void FlightController::installChoice(int index) {
    // The index comes from a key or a menu, so it is checked against the current offers before it
    // is used.
    if (game_.phase != Phase::workshop || index < 0 ||
        static_cast<std::size_t>(index) >= game_.choices.size()) {
        return;
    }
    // Key and credits are read before install, which may change both; a difference in credits then
    // shows that the card was bought.
    const std::string card = game_.choices[static_cast<std::size_t>(index)].key;
    const std::int64_t credits = game_.campaign.credits;
    game_.install(index);
    // Only an install that happened goes into the recording, or the replay would part ways.
    if (activeRecording_ && !replaying_ && game_.campaign.credits != credits) {
        activeRecording_->noteInstall(card);
    }
    clearInput();
    persist();
    syncClock();
    refresh(true);
    updateGamepadMenuTimer();
}

void FlightController::resetKeyBindings() {
    // A pending rebinding ends too, or the next key pressed would be bound over the restored set.
    publish(rebindingAction_, std::nullopt);
    publish(keyBindings_, KeyBindings::standard());
    keyBindings_.save(defaults_);
}

// Empty both without a gamepad service and without a bound pad, so callers need only one check.
std::optional<platform::GamepadState> FlightController::padState() const {
    if (gamepads_ == nullptr || !boundPad_) return std::nullopt;
    return gamepads_->state(*boundPad_);
}

void FlightController::gamepadsChanged() {
    // Gamepads are followed from the first attachment with graphics on.
    if (!sceneRequested_) return;
    boundPad_ = gamepads_ != nullptr ? gamepads_->current() : std::nullopt;
    updateGamepadMenuTimer();
}

// Gathered anew on each call. Key routing and the gamepad's menu both use it, so they judge the
// screen by the same facts.
ScreenFacts FlightController::facts() const {
    ScreenFacts facts;
    facts.flightSystemsReady = flightSystemsReady_;
    facts.hasReplay = hasReplay_;
    facts.autofire = autofire_;
    facts.hasCheckpoint = checkpointExists_;
    facts.sector = game_.campaign.wave;
    facts.practiceSector = practiceSector_;
    facts.offers = game_.choices;
    return facts;
}

ScreenItems FlightController::items() const {
    return screenItems(screen(), facts());
}

// The items of the phase itself, as if no overlay covered it.
ScreenItems FlightController::phaseItems() const {
    return screenItems(ScreenState{game_.phase, Overlay::none, false}, facts());
}

void FlightController::tickGamepadMenu() {
    const double now = monotonic_.now();
    if (!padNavTimer_.due(now)) return;
    // The pad can be read whichever window is in front, so its presses are ignored while this one
    // is not.
    if (view_ == nullptr || !view_->isKeyWindow()) return;
    const auto pad = padState();
    if (!pad) return;
    const GamepadMenu::Poll poll = padMenu_.poll(*pad, now);
    // Each step reads the screen again: the one before may have changed it.
    if (poll.move != 0) {
        setPadFocusIndex(movedFocus(padFocusIndex_, poll.move, items().focusCount()));
    }
    if (poll.activate) perform(items().select(padFocusIndex_));
    if (poll.cancel) perform(items().back());
    if (poll.menu) perform(menuButtonCommand(screen()));
}

// The one place where commands from keys and from the gamepad's menu become actions. The actions
// check their own preconditions, so a command that no longer fits the phase mostly just returns.
void FlightController::perform(const InputCommand& command) {
    switch (command.command) {
        case Command::none:
            break;
        case Command::rebind:
            if (rebindingAction_) {
                // The change is made on a copy, so publish gets the old and the new bindings as
                // separate values; the result is then saved at once.
                KeyBindings bindings = keyBindings_;
                bindings.rebind(*rebindingAction_, command.code);
                publish(keyBindings_, std::move(bindings));
                keyBindings_.save(defaults_);
            }
            publish(rebindingAction_, std::nullopt);
            break;
        case Command::endRebinding:
            publish(rebindingAction_, std::nullopt);
            break;
        case Command::togglePhotoMode:
            togglePhotoMode();
            break;
        case Command::closeLog:
            closeLog();
            break;
        case Command::closeChallenges:
            closeChallenges();
            break;
        case Command::closeControls:
            closeControls();
            break;
        case Command::cancelReset:
            cancelReset();
            break;
        case Command::toggleReplaySpeed:
            setReplaySpeed(replaySpeed_ == 1 ? 2 : 1);
            break;
        case Command::stopReplay:
            stopReplay();
            break;
        case Command::releaseKey:
            input_.releaseKey(command.code);
            break;
        case Command::holdKey:
            input_.holdKey(command.code, command.fire);
            break;
        case Command::toggleSound:
            toggleSound();
            break;
        case Command::workshop:
            workshop();
            break;
        case Command::installChoice:
            installChoice(command.index);
            break;
        case Command::resume:
            resume();
            break;
        case Command::pause:
            pause();
            break;
        case Command::startCampaign:
            // The sector has no effect here: startRun passes it on only for the other modes, and a
            // campaign goes on from stored_.
            startRun(RunMode::campaign, 1, std::nullopt);
            break;
        case Command::openChallenges:
            openChallenges();
            break;
        case Command::startPractice:
            startPractice(practiceSector_);
            break;
        case Command::openControls:
            openControls();
            break;
        case Command::startReplay:
            startReplay();
            break;
        case Command::requestReset:
            requestReset();
            break;
        case Command::resetCampaign:
            resetCampaign();
            break;
        case Command::startDaily:
            startChallenge(RunMode::daily);
            break;
        case Command::startWeekly:
            startChallenge(RunMode::weekly);
            break;
        case Command::startBossRush:
            startBossRush();
            break;
        case Command::toggleAutofire:
            toggleAutofire();
            break;
        case Command::copyPhoto:
            copyPhotoToClipboard();
            break;
        case Command::beginRebinding:
            // An index outside the table of actions is ignored, so no rebinding begins.
            if (command.index >= 0 &&
                static_cast<std::size_t>(command.index) < kAllGameActions.size()) {
                setRebindingAction(kAllGameActions[static_cast<std::size_t>(command.index)]);
            }
            break;
    }
}

// ---- Set by the views -----------------------------------------------------------------------

void FlightController::setPracticeSector(std::int64_t sector) {
    // Held within 1 and kMaxPracticeSector: a request for 0 gives 1.
    publish(practiceSector_, std::clamp<std::int64_t>(sector, 1, kMaxPracticeSector));
}

void FlightController::setPadFocusIndex(int index) {
    // Only the lower end is held here; tickGamepadMenu passes the item count to movedFocus for the
    // upper one.
    publish(padFocusIndex_, std::max(index, 0));
}

void FlightController::setRebindingAction(std::optional<GameAction> action) {
    publish(rebindingAction_, action);
}

void FlightController::setReplaySpeed(int speed) {
    // Just two speeds exist: 5 becomes 2, and 0 or a negative number becomes 1.
    publish(replaySpeed_, speed >= 2 ? 2 : 1);
}

}  // namespace skerryvale
