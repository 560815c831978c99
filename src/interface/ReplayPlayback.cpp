/*
 * Advances a run by one or two recorded samples and reports whether the replay is over. For each
 * sample it applies the interludes recorded at that index, checks that the run can go on, then
 * steps the run with the sample's own time step and control. The caller keeps the index between
 * calls.
 */
#include "interface/ReplayPlayback.h"

#include <algorithm>

#include "engine/FrameAdvance.h"

namespace skerryvale {

namespace {

bool inRunningPhase(const Combat& game) {
    return game.phase == Phase::flight || game.phase == Phase::dying;
}

bool interludeAt(const FlightReplay& replay, std::size_t index) {
    return std::any_of(replay.interludes.begin(), replay.interludes.end(),
                       [&](const ReplayInterlude& i) {
                           return i.sample >= 0 && static_cast<std::size_t>(i.sample) == index;
                       });
}

}  // namespace

PlaybackFrame playReplayFrame(Combat& game, const FlightReplay& replay, std::size_t& index,
                              int speed) {
    PlaybackFrame out;
    const std::size_t count = replay.samples.size();
    const int repetitions = speed >= 2 ? 2 : 1;
    for (int r = 0; r < repetitions; ++r) {
        if (index >= count) {
            out.stop = true;
            return out;
        }
        // The order matters: an interlude can bring the run back to a running phase, so the phase
        // is tested after it.
        if (!replay.applyInterludes(game, index) || !inRunningPhase(game)) {
            out.stop = true;
            return out;
        }
        const ReplaySample& sample = replay.samples[index];
        ++index;
        if (advanceFrame(game, sample.dt, sample.control())) out.enteredLost = true;
        // Interludes recorded after the last sample have no later step to precede, so they are
        // applied here.
        if (index == count && !replay.applyInterludes(game, count)) {
            out.stop = true;
            return out;
        }
        // A lost run pauses the view, so no later frame would end the replay: end it now,
        // unless the recording goes on from here.
        if (!inRunningPhase(game) && !(index < count && interludeAt(replay, index))) {
            out.stop = true;
            return out;
        }
    }
    return out;
}

}  // namespace skerryvale
