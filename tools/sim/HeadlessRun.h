#pragma once

// Flies one run without a display, frame by frame, the way the game's frame loop does: each
// frame goes through the engine's frame advance (engine/FrameAdvance.h), as the game's frames
// and the replay playback do. A pilot supplies the input: idle (nothing), scripted (weaves, fires,
// buys the first card whenever it can, retries after a loss when asked to) or random (seeded draws
// of the axis, a pointer goal now and then and the fire input; it shops like the scripted pilot).

#include <cstdint>
#include <optional>

#include "engine/Clock.h"
#include "engine/Combat.h"
#include "engine/FlightRandom.h"
#include "engine/FlightReplay.h"
#include "engine/FrameAdvance.h"
#include "engine/RunMode.h"

namespace skerryvale::sim {

enum class Pilot { idle, scripted, random };

// The fixed frame steps a run takes: a 10 kHz frame rate at the least (ten times the fastest
// display the game paces), the game's longest frame at the most.
inline constexpr double kMinFrameStep = 0.0001;
inline constexpr double kMaxFrameStep = kMaxFrameDelta;

struct RunOptions {
    RunMode mode = RunMode::campaign;
    std::optional<std::uint32_t> seed;  // the campaign's seed, or the run's custom seed
    std::int64_t sector = 1;
    double seconds = 60;
    double dt = 1.0 / 60;                 // fixed frame step ...
    std::optional<std::uint32_t> jitter;  // ... or steps drawn in 0 ... 0.05 s from this seed
    Pilot pilot = Pilot::scripted;
    std::uint32_t inputSeed = 1;  // the random pilot's draws
    bool retry = false;           // after a loss, start the same run again (the soak test's pilot)
    // Leave each frame's effects and sound cues in the outboxes for the caller to drain (as the
    // game's frame loop hands them to the scene and the audio); otherwise they are dropped.
    bool keepOutboxes = false;
    // Record the run as the game does (flight frames and workshop installs). A recorded run ends
    // when its recording closes: when it leaves flight, or when the recording is full.
    bool record = false;
};

struct RunResult {
    RunMode mode = RunMode::campaign;
    std::uint32_t seed = 0;
    std::int64_t startSector = 1;
    double simulatedSeconds = 0;
    std::int64_t frames = 0;
    Phase phase = Phase::hangar;
    std::int64_t sector = 1;
    std::int64_t score = 0;
    std::int64_t kills = 0;
    std::int64_t creditsSpent = 0;
    std::uint64_t digest = 0;
};

class HeadlessRun {
public:
    HeadlessRun(const RunOptions& options, const Clock& clock);

    // Advances one frame; false once the run is over (time is up, or a loss without retry).
    bool frame();
    // Flies frames until the run is over.
    void run();

    Combat& combat() { return combat_; }
    // The campaign the run started from (and starts again from after a loss).
    const Campaign& startCampaign() const { return initial_; }
    const Combat& combat() const { return combat_; }
    RunResult result() const;
    // The time step of the last frame, and the seconds flown so far.
    double lastDt() const { return lastDt_; }
    double simulatedSeconds() const { return simulated_; }
    // The recording (with its final score and sector once the run is over); none unless asked for.
    const std::optional<FlightReplay>& recording() const { return recording_; }

private:
    void start();
    Control input();
    void shop();

    RunOptions options_;
    const Clock& clock_;
    Combat combat_;
    Campaign initial_;
    FlightRandom jitter_;
    FlightRandom pilotRandom_;
    Control heldControl_;
    double simulated_ = 0;
    double lastDt_ = 0;
    std::int64_t frames_ = 0;
    // The run ends after this many frames whatever its clock says: the frames it would take if
    // every one were the shortest accepted step, with room for rounding. A step too small to add
    // to the total (or a caller's step of 0) can then never fly it forever.
    std::int64_t frameLimit_ = 0;
    std::int64_t kills_ = 0;
    std::int64_t creditsSpent_ = 0;
    bool over_ = false;
    std::optional<FlightReplay> recording_;
};

// Plays a replay back headless, frame by frame as the game's playback does, and reports it as a
// live run. Stops early when the run no longer matches the recording (`matched` false).
struct PlaybackResult {
    RunResult run;
    bool matched = true;
};
PlaybackResult playBack(const FlightReplay& replay, const Clock& clock);

// The phase as the tool prints it.
const char* phaseName(Phase phase);

}  // namespace skerryvale::sim
