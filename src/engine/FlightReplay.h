#pragma once

// The record of one run, enough to play it back exactly: how it started, when, how it ended, the
// input of every recorded frame, and what happened between frames that the input does not show
// (an upgrade installed in the workshop, fire released by a pause). Stored as one JSON file,
// "last-replay.json".
//
// The file is untrusted: the reader bounds its size, the number of samples and every number, and
// gives either the whole replay or none at all.
//
// Recording: `begin` right after the run starts; `record` every frame in flight; `noteInstall`
// for every card installed from the workshop and `noteRelease` whenever the fire input is
// released between frames (a pause, a workshop visit that installed nothing). Playback:
// `startOn` a Combat, then for each sample i `applyInterludes(game, i)` and `advanceFrame`
// (FrameAdvance.h) with the sample's dt and control, and finally
// `applyInterludes(game, samples.size())`.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Campaign.h"
#include "engine/Clock.h"
#include "engine/FlightRecords.h"
#include "engine/Loadout.h"
#include "engine/RunMode.h"

namespace skerryvale {

class Combat;

// The input of one frame with its time step.
struct ReplaySample {
    double dt = 0;
    double ax = 0;
    double ay = 0;
    std::optional<double> px;
    std::optional<double> py;
    bool held = false;
    bool pressed = false;

    static ReplaySample of(double dt, const Control& control);
    // The frame's control, brought into range whatever the sample holds: each axis into -1 ... 1
    // (not a number gives 0), the target into the playfield, and only when both coordinates
    // are present and numbers.
    Control control() const;

    friend bool operator==(const ReplaySample&, const ReplaySample&) = default;
};

// Something done to the run between two frames, before the sample at `sample` was played: an
// upgrade installed from the workshop (`key`; several at one sample are one visit), or, without
// a key, the fire input released (a pause, a workshop visit that installed nothing). Every
// interlude ends with the workshop closed and the fire input released, as the controller does.
struct ReplayInterlude {
    std::int64_t sample = 0;
    std::optional<std::string> key;

    friend bool operator==(const ReplayInterlude&, const ReplayInterlude&) = default;
};

struct FlightReplay {
    static constexpr std::size_t kMaxSamples = 18000;
    // A full recording with pointer targets in every frame is about 2.3 MB.
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
    // A recording shorter than this is dropped, not kept as the last replay.
    static constexpr std::size_t kMinKeptSamples = 15;

    std::uint32_t seed = 0;
    RunMode mode = RunMode::campaign;
    std::int64_t startSector = 1;
    bool bossRush = false;
    bool practice = false;
    Loadout startBuild;
    std::int64_t lifetime = 0;
    Date recordedAt;
    std::int64_t finalScore = 0;
    std::int64_t finalSector = 1;
    std::vector<ReplaySample> samples;

    // The rest of the start campaign, which the build, sector and lifetime above do not give.
    // Files from before these were recorded lack them and play from a fresh campaign as before.
    std::optional<Loadout> startEntryBuild;
    std::optional<double> startBossWear;
    std::optional<ThreatBasis> startThreat;
    std::optional<std::int64_t> startScore;
    std::optional<std::int64_t> startRank;
    std::optional<std::int64_t> startResearch;
    std::optional<std::int64_t> startCredits;
    std::optional<Campaign::Stamps> startSeen;
    std::vector<ReplayInterlude> interludes;

    // A new recording for a run that has just been started on `game` in `mode`; `given` is the
    // campaign the start was given. Room for every sample is reserved here.
    static FlightReplay begin(const Combat& game, const Campaign& given, RunMode mode, Date now);

    // Appends one frame, unless the recording is full. Returns whether it was recorded.
    bool record(double dt, const Control& control);
    // An upgrade installed between frames (call once per card of a workshop visit), or the fire
    // input released (a pause, a visit without an install).
    void noteInstall(std::string_view key);
    void noteRelease();

    // The campaign the run started from.
    Campaign startCampaign() const;
    // Starts the recorded run on `game`, as the recording did.
    void startOn(Combat& game) const;
    // Applies the interludes recorded before sample `index` (call before playing that sample).
    // Returns false when the run no longer matches the recording (an install that is not on
    // offer): the playback should stop.
    bool applyInterludes(Combat& game, std::size_t index) const;

    friend bool operator==(const FlightReplay&, const FlightReplay&) = default;
};

std::string encodeReplay(const FlightReplay& replay);
// Throws DecodingError: a replay is read whole or not at all.
FlightReplay decodeReplay(std::string_view bytes);

}  // namespace skerryvale
