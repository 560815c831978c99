/*
 * Turns a cue's name into synth voices. A table built on first use maps each name to a least
 * repeat gap and a list of layers, and related cues take their layers from two shared recipes
 * inside the builder. A caller looks a cue up by name, turns each layer into a note with a pitch
 * factor and a pan, and adds the layer's delay to the start time itself, since the note doesn't
 * carry it. Nothing changes the table after it is built, so pointers into it stay valid.
 */
#include "audio/BattleCues.h"

#include <algorithm>

namespace skerryvale::audio {

namespace {

// Short names for the enumerators keep each table row on one line, so the numbers can be compared
// column by column.
constexpr Waveform sine = Waveform::sine;
constexpr Waveform triangle = Waveform::triangle;
constexpr Waveform sawtooth = Waveform::sawtooth;
constexpr Waveform square = Waveform::square;
constexpr ToneFilter none = ToneFilter::none;
constexpr ToneFilter lowpass = ToneFilter::lowpass;
constexpr ToneFilter highpass = ToneFilter::highpass;
constexpr ToneFilter bandpass = ToneFilter::bandpass;

// Column order: frequency, end, duration, volume, delay, hold, attack, wave, filter.
CueLayer tone(double f, double end, double duration, double volume, double delay, double hold,
              double attack, Waveform wave, ToneFilter filter = none) {
    // The source is a view of a string literal, which lives as long as the program, so copying
    // layers between vectors leaves it valid.
    return {"tone", f, end, duration, volume, delay, hold, attack, wave, filter};
}

// Takes the same columns as tone, less the wave. The filter has no default here because frequency
// and end are the filter's corner, not a pitch.
CueLayer noise(double f, double end, double duration, double volume, double delay, double hold,
               double attack, ToneFilter filter) {
    return {"noise", f, end, duration, volume, delay, hold, attack, sine, filter};
}

// Copies the first n layers in order and puts the extra ones after them. n must not exceed
// layers.size(), or the copy reads past the end; the rows below ask for 6 of 8.
std::vector<CueLayer> firstOf(const std::vector<CueLayer>& layers, std::size_t n,
                              std::vector<CueLayer> more = {}) {
    std::vector<CueLayer> out(layers.begin(), layers.begin() + static_cast<long>(n));
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// The comparator std::less<> lets the map be searched with a string_view without making a string.
// Recipes used by several cues are copied into each, so every cue owns its layers.
std::map<std::string, Cue, std::less<>> build() {
    // 523.25 x 2^(4/12) and x 2^(7/12); the ends of "boss" are 0.84 of their start, those of
    // "boss-overdrive" 0.8 and those of "klaxon" 0.985.
    const std::vector<CueLayer> heavy = {
        noise(5200, 1100, 0.075, 0.24, 0, 0, 0.003, highpass),
        noise(2100, 140, 0.68, 0.32, 0.008, 0.065, 0.003, lowpass),
        tone(90, 42, 0.62, 0.32, 0.004, 0.09, 0.006, sine),
        tone(156, 82, 0.58, 0.18, 0.006, 0.075, 0.006, triangle),
        tone(48, 30, 0.95, 0.24, 0.012, 0.12, 0.006, sine),
        noise(700, 65, 0.88, 0.16, 0.025, 0.06, 0.003, lowpass),
        tone(620, 380, 0.5, 0.045, 0.02, 0.05, 0.006, triangle),
        noise(2600, 480, 0.4, 0.07, 0.13, 0.04, 0.003, bandpass),
    };
    // Four steady notes, start and end pitch being equal, enter 0.07 s apart and overlap, since
    // each lasts 0.24 s. The last starts at 0.21 and ends at 0.45 s, an octave above the first.
    const std::vector<CueLayer> upgrade = {
        tone(523.25, 523.25, 0.24, 0.09, 0, 0, 0.006, sine),
        tone(659.2537, 659.2537, 0.24, 0.09, 0.07, 0, 0.006, sine),
        tone(783.9892, 783.9892, 0.24, 0.09, 0.14, 0, 0.006, sine),
        tone(1046.5, 1046.5, 0.24, 0.09, 0.21, 0, 0.006, sine),
    };

    std::map<std::string, Cue, std::less<>> cues;
    cues["pulse"] = {0.025,
                     {noise(3800, 1500, 0.026, 0.12, 0, 0, 0.003, bandpass),
                      tone(185, 72, 0.12, 0.15, 0, 0.018, 0.006, triangle),
                      tone(740, 360, 0.045, 0.055, 0, 0, 0.006, square)}};
    cues["plasma"] = {0.025,
                      {tone(430, 95, 0.3, 0.17, 0, 0.035, 0.006, sine),
                       tone(860, 190, 0.24, 0.075, 0.008, 0.022, 0.006, triangle),
                       tone(215, 48, 0.34, 0.095, 0, 0.03, 0.006, sine)}};
    cues["laser"] = {0.025,
                     {noise(6500, 3200, 0.022, 0.095, 0, 0, 0.003, highpass),
                      tone(2600, 620, 0.105, 0.09, 0, 0, 0.006, sawtooth),
                      tone(3900, 930, 0.075, 0.038, 0.004, 0, 0.006, sine)}};
    cues["missile"] = {0.025,
                       {noise(900, 2800, 0.3, 0.19, 0, 0.055, 0.003, lowpass),
                        tone(85, 330, 0.25, 0.11, 0, 0.025, 0.006, sawtooth),
                        tone(55, 105, 0.3, 0.09, 0.008, 0.05, 0.006, sine)}};
    // The noise enters 0.1 s late and ends at 1.0 s, so the two tones finish the last 0.2 s
    // without it.
    cues["ram-charge"] = {0.025,
                          {tone(130, 520, 1.2, 0.11, 0, 0.75, 0.006, sawtooth),
                           tone(65, 130, 1.2, 0.12, 0, 0.8, 0.006, sine),
                           noise(400, 1900, 0.9, 0.045, 0.1, 0.65, 0.003, bandpass)}};
    // The attacks of 0.95 s are the only slow ones in the table, where the other layers take 0.003
    // or 0.006 s. They make this cue swell over about two thirds of its 1.45 s.
    cues["beam-charge"] = {0.025,
                           {tone(110, 740, 1.45, 0.12, 0, 0.9, 0.95, triangle),
                            tone(221, 1480, 1.45, 0.055, 0, 0.9, 0.95, sine),
                            noise(350, 3200, 1.45, 0.07, 0, 0.95, 0.95, bandpass)}};
    cues["beam-fire"] = {0.025,
                         {noise(7200, 2000, 0.045, 0.25, 0, 0, 0.003, highpass),
                          noise(2600, 420, 0.65, 0.22, 0.005, 0.3, 0.003, bandpass),
                          tone(240, 42, 0.7, 0.28, 0, 0.1, 0.006, sine),
                          tone(980, 160, 0.55, 0.12, 0, 0.2, 0.006, sawtooth)}};
    cues["plasma-nova"] = {0.025,
                           {tone(72, 32, 0.85, 0.25, 0, 0.07, 0.006, sine),
                            tone(480, 100, 0.55, 0.15, 0.01, 0.045, 0.006, sine),
                            noise(1800, 200, 0.5, 0.18, 0, 0.04, 0.003, bandpass),
                            tone(960, 310, 0.7, 0.065, 0.055, 0, 0.006, triangle)}};
    // The gap of 0.028 s thins out a chain of blasts: of several explosions in the same instant,
    // one plays.
    cues["explosion"] = {0.028,
                         {noise(5200, 1100, 0.042, 0.16, 0, 0, 0.003, highpass),
                          noise(2100, 140, 0.28, 0.2, 0.008, 0.025, 0.003, lowpass),
                          tone(140, 64, 0.3, 0.19, 0.004, 0.035, 0.006, sine),
                          tone(240, 115, 0.22, 0.095, 0.006, 0.02, 0.006, triangle),
                          noise(3200, 900, 0.14, 0.055, 0.045, 0, 0.003, bandpass)}};
    cues["heavy-explosion"] = {0.075, heavy};
    // Leaves off the last two layers of the recipe, the 620 Hz triangle and the bandpassed noise
    // tail, which also lowers the cost against the voice limit from eight to six.
    cues["hit"] = {0.075, firstOf(heavy, 6)};
    cues["nova"] = {0.025, firstOf(heavy, 6)};
    // Six shared layers and five of its own make eleven, the largest cue here, and it plays whole
    // or not at all. The longest layer starts at 0.08 and lasts 1.65 s, so the cue ends after 1.73
    // s.
    cues["dreadnought"] = {0.025, firstOf(heavy, 6,
                                          {noise(1800, 80, 1.5, 0.13, 0.14, 0.2, 0.003, lowpass),
                                           tone(62, 26, 1.65, 0.19, 0.08, 0.18, 0.006, sine),
                                           tone(440, 72, 0.9, 0.08, 0.04, 0, 0.006, triangle),
                                           noise(3400, 160, 0.32, 0.17, 0.34, 0.04, 0.003, lowpass),
                                           tone(118, 40, 0.7, 0.14, 0.6, 0.08, 0.006, sine)})};
    cues["impact"] = {0.018,
                      {noise(4400, 1250, 0.03, 0.085, 0, 0, 0.003, bandpass),
                       tone(250, 105, 0.095, 0.075, 0, 0, 0.006, triangle)}};
    // A second highpassed click follows the first after 0.055 s, which gives the strike its
    // crackle.
    cues["lightning"] = {0.025,
                         {noise(6800, 2900, 0.04, 0.22, 0, 0, 0.003, highpass),
                          noise(7800, 650, 0.22, 0.15, 0.015, 0, 0.003, bandpass),
                          tone(3100, 390, 0.17, 0.085, 0, 0, 0.006, sawtooth),
                          tone(148, 82, 0.25, 0.11, 0.005, 0.018, 0.006, triangle),
                          noise(5100, 1800, 0.038, 0.13, 0.055, 0, 0.003, highpass)}};
    cues["shield"] = {0.025,
                      {noise(6600, 1800, 0.075, 0.13, 0, 0, 0.003, highpass),
                       tone(1700, 450, 0.24, 0.12, 0, 0, 0.006, sine),
                       tone(118, 62, 0.16, 0.095, 0, 0, 0.006, triangle)}};
    // Pickup and upgrade sound alike but stay separate entries, because gaps are kept by name:
    // playing one doesn't hold back the other.
    cues["pickup"] = {0.025, upgrade};
    cues["upgrade"] = {0.025, upgrade};
    // The low sawtooth falls much further than the three triangles, from 65.41 to 38 Hz, about
    // 0.58 of its start. The triangles enter one by one at 0, 0.1 and 0.2 s.
    cues["boss"] = {0.5,
                    {tone(65.41, 38, 1.15, 0.14, 0, 0, 0.006, sawtooth),
                     tone(130.81, 109.8804, 1.1, 0.065, 0, 0, 0.006, triangle),
                     tone(164.81, 138.4404, 1.1, 0.065, 0.1, 0, 0.006, triangle),
                     tone(196, 164.64, 1.1, 0.065, 0.2, 0, 0.006, triangle)}};
    cues["wave"] = {0.025,
                    {tone(220, 220, 0.5, 0.07, 0, 0, 0.006, sine),
                     tone(330, 330, 0.5, 0.07, 0.15, 0, 0.006, sine),
                     tone(440, 440, 0.5, 0.07, 0.3, 0, 0.006, sine)}};
    // The two lowest tones are set close together so that they beat: 3 Hz apart at the start (98
    // and 101), 1 Hz at the end (46 and 47). Three sawtooths pile on 0.06 s apart.
    cues["boss-overdrive"] = {1.0,
                              {tone(98, 46, 1.1, 0.15, 0, 0.35, 0.006, sawtooth),
                               tone(101, 47, 1.1, 0.12, 0, 0.35, 0.006, square),
                               tone(130.81, 104.648, 0.9, 0.055, 0.05, 0.3, 0.006, sawtooth),
                               tone(138.59, 110.872, 0.9, 0.055, 0.11, 0.3, 0.006, sawtooth),
                               tone(196, 156.8, 0.9, 0.055, 0.17, 0.3, 0.006, sawtooth),
                               noise(500, 3200, 0.8, 0.09, 0, 0.4, 0.003, lowpass)}};
    // Two pitches alternate every 0.34 s, and each lasts 0.3, leaving 0.04 s of silence between
    // them. The last ends at 1.32 s, just inside the 1.35 s square beneath, and the gap of 2.5 s
    // keeps two alarms from overlapping.
    cues["klaxon"] = {2.5,
                      {tone(622.25, 612.91625, 0.3, 0.072, 0, 0.22, 0.006, sawtooth),
                       tone(440, 433.4, 0.3, 0.072, 0.34, 0.22, 0.006, sawtooth),
                       tone(622.25, 612.91625, 0.3, 0.072, 0.68, 0.22, 0.006, sawtooth),
                       tone(440, 433.4, 0.3, 0.072, 1.02, 0.22, 0.006, sawtooth),
                       tone(155.56, 110, 1.35, 0.07, 0, 0.9, 0.006, square)}};
    cues["credit"] = {0.2,
                      {tone(1318.5, 1318.5, 0.1, 0.055, 0, 0, 0.006, square),
                       tone(1975.5, 1975.5, 0.34, 0.07, 0.075, 0.05, 0.006, sine),
                       tone(3951, 3951, 0.22, 0.02, 0.08, 0, 0.006, sine)}};
    // Two short beeps and a longer, lower one, at 0, 0.13 and 0.26 s, over a falling thump. The
    // cue is over after 0.48 s, but the gap keeps it quiet for 3 s.
    cues["shield-alarm"] = {3.0,
                            {tone(1046.5, 1046.5, 0.09, 0.07, 0, 0.05, 0.006, square),
                             tone(1046.5, 1046.5, 0.09, 0.07, 0.13, 0.05, 0.006, square),
                             tone(784, 784, 0.22, 0.07, 0.26, 0.12, 0.006, square),
                             tone(90, 50, 0.2, 0.1, 0, 0, 0.006, sine)}};
    // Both layers are noise, so the pitch factor given to layerNote has no effect on this cue.
    cues["sector-clear"] = {1.5,
                            {noise(900, 8500, 0.7, 0.055, 0, 0.2, 0.003, highpass),
                             noise(5000, 11000, 0.5, 0.03, 0.12, 0.1, 0.003, bandpass)}};
    return cues;
}

}  // namespace

// The language runs a local static's initialiser once, even when several threads arrive together.
// The reference holds until the program's statics are destroyed.
const std::map<std::string, Cue, std::less<>>& BattleCues::all() {
    static const std::map<std::string, Cue, std::less<>> table = build();
    return table;
}

// An unknown name gives null, which callers must test. A found cue points into the static table
// and must not be freed.
const Cue* BattleCues::find(std::string_view name) {
    const auto& table = all();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

// Leaves out layer.delay, which the caller must add to the note's time. Pitch scales both ends of
// a tone's sweep, so the interval it covers stays the same: at 0.964 a tone from 185 Hz starts at
// 178.34.
SynthNote BattleCues::layerNote(const CueLayer& layer, double pitch, double pan) {
    const bool isNoise = layer.source == "noise";
    const double s = isNoise ? 1.0 : pitch;  // a noise layer's corner is not pitched
    SynthNote n;
    n.wave = layer.wave;
    n.noise = isNoise;
    n.frequency = layer.frequency * s;
    // Keeps the sweep's target at 20 Hz or more. The lowest end in the table, 26 Hz, is still
    // about 25.06 at a pitch of 0.964, so this acts only on lower rows or factors.
    n.endFrequency = std::max(layer.end * s, 20.0);
    // The sweep takes the whole note, so the end pitch is reached just as the note ends.
    n.sweep = n.duration = layer.duration;
    n.volume = layer.volume;
    n.attack = layer.attack;
    n.hold = layer.hold;
    n.holdLevel = 0.82;
    n.filter = layer.filter;
    // The corner is set from the unpitched frequency for tones as well, though no tone row in the
    // table names a filter.
    n.cutoff = layer.frequency;
    n.endCutoff = std::max(layer.end, 20.0);
    n.q = 1;
    n.pan = pan;
    // Minus one lies outside the music tracks 0 to 4, so the note belongs to none of them.
    n.track = -1;
    return n;
}

}  // namespace skerryvale::audio
