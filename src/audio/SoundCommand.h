#pragma once

#include <optional>
#include <variant>

#include "audio/SynthNote.h"

namespace skerryvale::audio {

// What the game side can ask of the mixer. Every time is on the music clock: seconds since the
// host time set by the latest `OriginCommand`.
struct NoteCommand {
    SynthNote note;
    double time = 0;  // start
};

struct OriginCommand {
    double epoch = 0;  // host seconds of music-clock zero
};

struct MasterCommand {
    double level = 0.6;
};

// Crossfades the five music-track weights toward one track.
struct FadeCommand {
    int track = 0;  // 0 ... 4
    double start = 0;
    double duration = 0;
};

// Ducks the music: down to `depth` in 18 ms, held until 55 ms, back over about `duration`.
struct DuckCommand {
    double depth = 0.3;
    double time = 0;
    double duration = 0.34;
};

// One dip of the pump bus; the tier sets its depth.
struct PumpCommand {
    int tier = 0;
    double time = 0;
};

// Retargets the low-pass over the music.
struct MuffleCommand {
    double hz = 18000;
    double smoothing = 0.09;  // seconds
};

// Starts the tape-stop fall of the music's pitch at a time, or ends it (none).
struct TapeStopCommand {
    std::optional<double> start;
};

using SoundCommand = std::variant<NoteCommand, OriginCommand, MasterCommand, FadeCommand,
                                  DuckCommand, PumpCommand, MuffleCommand, TapeStopCommand>;

}  // namespace skerryvale::audio
