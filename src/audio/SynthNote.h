#pragma once

#include <array>
#include <optional>

#include "audio/Waveform.h"

namespace skerryvale::audio {

struct ScoreVoice;

enum class ToneFilter { none, lowpass, highpass, bandpass };

// The music's tracks, each with a crossfade weight that its notes are played at.
inline constexpr int kMusicTrackCount = 5;
using TrackWeights = std::array<double, kMusicTrackCount>;

// Everything the mixer needs to play one voice: a tone or noise source with a pitch sweep, a
// swept filter, an attack-hold-decay envelope and a pan position. Times are in seconds.
struct SynthNote {
    Waveform wave = Waveform::sine;  // ignored for noise
    bool noise = false;
    double frequency = 440;     // Hz at the start
    double endFrequency = 440;  // Hz at the end of the sweep
    double sweep = 0;
    double duration = 0;
    double volume = 0;  // peak gain
    double attack = 0;
    double hold = 0;          // end of the hold, from the start
    double holdLevel = 0.72;  // share of the volume the decay starts from after a hold
    ToneFilter filter = ToneFilter::none;
    double cutoff = 1000;
    double endCutoff = 1000;
    double q = 0;  // decibels for low- and high-pass, the plain Q for band-pass
    double pan = 0;
    bool music = false;
    bool doubles = false;  // two oscillators detuned by about two cents
    bool send = false;
    bool drive = false;
    bool pump = false;
    int track = -1;  // music track 0 ... 4 whose crossfade weight applies, -1 for none

    // The patch of one composed note at the given music intensity, on the given track.
    static SynthNote fromVoice(const ScoreVoice& voice, double intensity, int track);
};

// The note made safe to play: any non-finite field rejects it; negative times become 0;
// frequencies, corners, volume, resonance and pan are held inside ranges where every formula
// of the voice stays finite; a track outside 0 ... 4 is played unweighted.
std::optional<SynthNote> playable(const SynthNote& note);

}  // namespace skerryvale::audio
