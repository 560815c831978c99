#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SynthNote.h"

namespace skerryvale::audio {

// One layer of a battle cue: a tone, or a filtered noise burst, with its own sweep and envelope.
struct CueLayer {
    std::string_view source;  // "tone" or "noise"
    double frequency;         // Hz; for noise the filter corner at the start
    double end;               // pitch (or corner) at the end
    double duration;
    double volume;
    double delay;  // after the cue starts
    double hold;
    double attack;
    Waveform wave;  // sine for noise, where it has no effect
    ToneFilter filter;

    bool operator==(const CueLayer&) const = default;
};

struct Cue {
    double gap;  // least time between two plays, seconds
    std::vector<CueLayer> layers;
};

// The whole sound palette of a battle: every cue the simulation or the music can name.
class BattleCues {
public:
    // Built once on first use (safely from any thread), never changed afterwards.
    static const std::map<std::string, Cue, std::less<>>& all();

    // The cue of that name, or none.
    static const Cue* find(std::string_view name);

    // The voice that plays one layer with the cue's pitch factor (tones only) and pan.
    static SynthNote layerNote(const CueLayer& layer, double pitch, double pan);
};

}  // namespace skerryvale::audio
