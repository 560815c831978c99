#pragma once

// The one controller of the program. It owns the run (Combat), the saved campaign, the
// leaderboard, the recordings and, once built, the scene; it moves the game between its phases
// and overlays, starts and ends runs and replays, saves on its schedule, exports photos, and
// publishes the heads-up snapshot and the state every view observes.
//
// Observed state: every assignment to a published property counts one announcement
// (`revision()`), as an observed object would announce it; the snapshot is published only when
// it differs (`hudRevision()`). Callbacks that outlive a call (the scene hand-back, the save
// dialog, the clipboard) hold a weak token and do nothing once the controller is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Campaign.h"
#include "engine/Clock.h"
#include "engine/Combat.h"
#include "engine/FlightReplay.h"
#include "engine/KeyBindings.h"
#include "engine/LeaderboardStore.h"
#include "engine/RunMode.h"
#include "engine/SettingsStore.h"
#include "interface/EscalationEffects.h"
#include "interface/FlightPorts.h"
#include "interface/FlightReadout.h"
#include "interface/FrameInput.h"
#include "interface/FrameLoop.h"
#include "interface/FrameTiming.h"
#include "interface/GamepadMenu.h"
#include "interface/InputCommand.h"
#include "interface/RepeatingTimer.h"
#include "interface/ScreenItems.h"
#include "interface/ScreenState.h"
#include "platform/system/FramePacer.h"
#include "platform/system/Gamepad.h"
#include "platform/system/InputEvent.h"

namespace skerryvale {

namespace platform {
class Clipboard;
class SaveDialog;
class ReduceMotion;
}  // namespace platform

// Everything the controller is built against; each must outlive it.
struct FlightServices {
    SettingsStore& defaults;
    const Clock& clock;
    IdentifierSource& identifiers;
    FlightSound& sound;
    ReplayArchive& replays;
    platform::Clipboard& clipboard;
    platform::SaveDialog& saveDialog;
    platform::ReduceMotion& reduceMotion;
    PhotoFiles& photos;
    // The gamepads (none: keyboard and pointer only), the clock that times the frame's own work
    // and the menu poll (none: the system's), and whether the frame statistics line is written
    // (SKERRYVALE_FRAME_TIMING=1).
    const platform::Gamepads* gamepads = nullptr;
    platform::MonotonicClock* monotonic = nullptr;
    bool frameTiming = false;
};

// Where the flight view shows the playfield in its window, in window points (y down).
struct PointerStage {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class FlightController : private FrameHost {
public:
    static constexpr std::string_view kNoGraphicsMessage =
        "Skerryvale needs OpenGL 4.5 graphics support.";
    static constexpr std::string_view kAutofireKey = "autofire.v1";
    static constexpr std::string_view kHighScoreKey = "highScore";
    static constexpr std::string_view kMutedKey = "muted";
    static constexpr std::int64_t kMaxPracticeSector = 30;
    // Seconds between periodic saves and between snapshot refreshes.
    static constexpr double kSaveInterval = 3.0;
    static constexpr double kRefreshInterval = 0.1;

    // Loads every stored setting, the saved campaign and the last replay, and publishes the
    // first snapshot. Never fails: unreadable values give their defaults and are kept aside.
    explicit FlightController(FlightServices services);
    ~FlightController() override;
    FlightController(const FlightController&) = delete;
    FlightController& operator=(const FlightController&) = delete;

    // ---- Start-up ---------------------------------------------------------------------------
    // The window's flight view, once per view the cockpit makes; the first one with graphics
    // starts building the scene. The view must stay alive until detach() or the controller ends.
    void attach(FlightSurface& view, SceneBuilder& builder);
    // The views over the flight (the cockpit); they must stay alive until detach() or the
    // controller ends. Without them nothing is drawn over the scene and the pointer and keys
    // reach the game alone.
    void attachViews(FlightViews& views);
    void detach();
    // The desktop's reduce-motion setting changed.
    void reduceMotionChanged();

    // ---- Saving -----------------------------------------------------------------------------
    void persist();

    // ---- Phases and overlays ----------------------------------------------------------------
    void resume();
    void pause();
    void workshop();
    void openChallenges();
    void closeChallenges();
    void openControls();
    void closeControls();
    void openLog();
    void closeLog();
    void requestReset();
    // The reset dialog's cancel: closes it without resuming the flight.
    void cancelReset();
    void deactivate();
    void syncClock();
    bool hasModalOverlay() const { return overlay_ != Overlay::none; }
    void toggleAutofire();
    void toggleSound();
    void togglePhotoMode();

    // ---- Runs -------------------------------------------------------------------------------
    void startRun(RunMode mode, std::int64_t startSector, std::optional<std::uint32_t> customSeed);
    void startPractice(std::int64_t sector);
    void startChallenge(RunMode mode);
    void startBossRush();
    // A run from a seed the player typed or pasted.
    void startCustomSeed(std::uint32_t seed);
    void startReplay();
    void stopReplay() override;
    void finalizeRecordingIfNeeded();
    void recordLeaderboardIfNeeded();
    void resetCampaign();
    // The slower cadences at the end of a frame that advanced by dt from startPhase: the
    // snapshot every 0.1 s or at once when the phase differs from the published one, a save
    // every 3 s or when the frame changed the phase, and the work a phase change brings.
    // `enteredLost` says the run was lost in this frame, also when it went on into the
    // workshop at once (a death with credits to spend): its result is recorded either way.
    void finishFrame(double dt, Phase startPhase, bool enteredLost) override;
    // Appends a frame's input to the live run's recording, in flight, while it has room.
    void recordFrame(double dt, const Control& control) override;

    // ---- Photos -----------------------------------------------------------------------------
    void copyPhotoToClipboard();
    void savePhotoPNG();

    // ---- Snapshot and effects ---------------------------------------------------------------
    void refresh(bool syncEffects);
    void updateEscalation(double dt) override;

    // ---- Frame ------------------------------------------------------------------------------
    // One display frame aimed at `targetTime` (seconds of the monotonic clock). Returns the
    // frame to present when one was drawn; after the swap, hand it to framePresented().
    std::optional<FrameReport> draw(double targetTime);
    void framePresented(const FrameReport& report, double presentedTime);
    // The display's refresh rate (frames a second) for the frame statistics.
    void setRefreshRate(int rate) { refreshRate_ = rate > 0 ? rate : 60; }

    // ---- Input ------------------------------------------------------------------------------
    // A key event of the game window; true when the game or the views took it. The game's
    // routing sees it first, the views get what it leaves.
    bool key(const platform::KeyEvent& event);
    // Text typed into the window, for the views' focused text field.
    void text(const platform::TextEvent& event);
    // A pointer event of the window: the views hit-test it first; a press or release that no
    // control takes, and every move, reach the flight view. The flight view shows the playfield
    // on `stage` (window points): a point there is mapped into the playfield, and a move off
    // it counts as the pointer leaving the view.
    void pointer(const platform::PointerEvent& event, const PointerStage& stage);
    // The same for a flight view that fills a window of `width` × `height` points.
    void pointer(const platform::PointerEvent& event, double width, double height) {
        pointer(event, PointerStage{0, 0, width, height});
    }
    // The pointer over the flight view in playfield units: a press (true), a release (false)
    // or a move (none); and the pointer leaving the view.
    void mouse(Point at, std::optional<bool> down);
    void pointerLeft();
    // Installs the workshop offer at `index` (0 ... 2).
    void installChoice(int index);
    void resetKeyBindings();
    // Forgets every held key, button and pointer, and makes fire wait for a new press.
    void clearInput();
    // The gamepads changed (connected, disconnected, used): binds the current one. Nothing is
    // bound before the first attachment of a view with graphics (which binds the current one).
    void gamepadsChanged();
    // Called on every pass of the main loop: runs the gamepad's menu poll when it is due.
    void tickGamepadMenu();
    std::optional<int> boundGamepad() const { return boundPad_; }
    bool gamepadMenuPolling() const { return padNavTimer_.running(); }

    // ---- Published state --------------------------------------------------------------------
    const Readout& hud() const { return hud_; }
    std::uint64_t hudRevision() const { return hudRevision_; }
    std::uint64_t revision() const { return revision_; }
    const std::optional<std::string>& error() const { return error_; }
    bool flightSystemsReady() const { return flightSystemsReady_; }
    // The screen showing: the game's phase, the open overlay and photo mode.
    ScreenState screen() const { return {game_.phase, overlay_, photoMode_}; }
    Overlay overlay() const { return overlay_; }
    // The items of the screen showing (what the gamepad, the keys and the views offer).
    ScreenItems items() const;
    // The items of the phase's own screen, whatever overlay lies over it (the launch panel
    // shows them beneath an overlay too).
    ScreenItems phaseItems() const;
    // Carries out a command: an item's, a key's or a button's.
    void perform(const InputCommand& command);
    bool photoMode() const { return photoMode_; }
    const std::optional<std::string>& photoStatus() const { return photoStatus_; }
    std::int64_t practiceSector() const { return practiceSector_; }
    int padFocusIndex() const { return padFocusIndex_; }
    const KeyBindings& keyBindings() const { return keyBindings_; }
    std::optional<GameAction> rebindingAction() const { return rebindingAction_; }
    bool autofire() const { return autofire_; }
    bool replaying() const override { return replaying_; }
    int replaySpeed() const override { return replaySpeed_; }
    bool hasReplay() const { return hasReplay_; }

    // What the views set directly.
    void setPracticeSector(std::int64_t sector);
    void setPadFocusIndex(int index);
    void setRebindingAction(std::optional<GameAction> action);
    void setReplaySpeed(int speed);

    // ---- Plain state ------------------------------------------------------------------------
    const LeaderboardStore& leaderboard() const { return leaderboard_; }
    Combat& game() override { return game_; }
    const Combat& game() const { return game_; }
    const Campaign& stored() const { return stored_; }
    FlightScene* arena() { return arena_.get(); }
    const HUDEscalation& escalation() const { return escalation_; }
    std::int64_t best() const { return best_; }
    bool checkpointExists() const { return checkpointExists_; }
    std::int64_t lastSave() const { return lastSave_; }
    bool resumeAfterOverlay() const { return resumeAfterOverlay_; }
    double lastTime() const override { return lastTime_; }
    double saveTime() const { return saveTime_; }
    const std::optional<FlightReplay>& activeRecording() const { return activeRecording_; }
    const std::optional<FlightReplay>& lastReplay() const { return lastReplay_; }
    const std::optional<FlightReplay>& playbackReplay() const { return playbackReplay_; }
    std::size_t playbackIndex() const { return playbackIndex_; }

private:
    // The frame loop's view of the controller.
    FlightScene* scene() override { return arena_.get(); }
    FlightSound& sound() override { return sound_; }
    void setLastTime(double seconds) override { lastTime_ = seconds; }
    bool renderOnly() const override;
    const FlightReplay* playback() const override;
    std::size_t& playbackCursor() override { return playbackIndex_; }
    Control controls(double dt) override;
    int refreshRate() const override { return refreshRate_; }

    std::optional<platform::GamepadState> padState() const;
    ScreenFacts facts() const;

    template <typename T, typename V>
    void publish(T& field, V&& value) {
        field = std::forward<V>(value);
        ++revision_;
    }
    void pauseView();
    void runView();
    void requestFrame();
    void updateGamepadMenuTimer();
    void installScene(SceneBuilder::Result result);
    void drawViews(double time) override;
    void openOverlay(Overlay overlay);
    void closeOverlay(Overlay overlay);
    void closingSteps();
    // A run started from the challenges overlay hides it (without the closing steps).
    void hideChallenges();
    void afterPhaseChange(bool enteredLost);
    void setPhotoStatus(std::string text);

    SettingsStore& defaults_;
    const Clock& clock_;
    FlightSound& sound_;
    ReplayArchive& replays_;
    platform::Clipboard& clipboard_;
    platform::SaveDialog& saveDialog_;
    platform::ReduceMotion& reduceMotion_;
    PhotoFiles& photos_;

    // Published.
    Readout hud_;
    ReadoutBuffer readouts_;
    std::uint64_t hudRevision_ = 0;
    std::uint64_t revision_ = 0;
    std::optional<std::string> error_;
    bool flightSystemsReady_ = false;
    Overlay overlay_ = Overlay::none;
    bool photoMode_ = false;
    std::optional<std::string> photoStatus_;
    std::int64_t practiceSector_ = 1;
    int padFocusIndex_ = 0;
    KeyBindings keyBindings_;
    std::optional<GameAction> rebindingAction_;
    bool autofire_ = false;
    bool replaying_ = false;
    int replaySpeed_ = 1;
    bool hasReplay_ = false;

    // Plain.
    LeaderboardStore leaderboard_;
    Campaign stored_;
    Combat game_;
    FlightSurface* view_ = nullptr;
    FlightViews* views_ = nullptr;
    bool pointerOnStage_ = false;
    std::unique_ptr<FlightScene> arena_;
    bool sceneRequested_ = false;
    FrameInput input_;
    double lastTime_ = 0;
    double hudTime_ = 0;
    double saveTime_ = 0;
    std::int64_t lastSave_ = -1;
    HUDEscalation escalation_;
    std::int64_t best_ = 0;
    bool checkpointExists_ = false;
    bool resumeAfterOverlay_ = false;
    std::optional<FlightReplay> activeRecording_;
    std::optional<FlightReplay> playbackReplay_;
    std::size_t playbackIndex_ = 0;
    std::optional<FlightReplay> lastReplay_;

    const platform::Gamepads* gamepads_;
    std::optional<int> boundPad_;
    GamepadMenu padMenu_;
    platform::SystemMonotonicClock systemClock_;
    platform::MonotonicClock& monotonic_;
    RepeatingTimer padNavTimer_{GamepadMenu::kInterval};
    FrameTiming timing_;
    FrameLoop loop_;
    int refreshRate_ = 60;

    // Held weakly by every callback that outlives its call.
    std::shared_ptr<FlightController*> alive_;
};

}  // namespace skerryvale
