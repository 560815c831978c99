#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Waveform.h"

namespace skerryvale::audio {

// The five themes of the score; the number is the music track the theme plays on.
enum class ScoreDirection {
    starlight = 0,
    ionTrail = 1,
    neonCurrent = 2,
    solarSail = 3,
    afterburn = 4
};

inline constexpr ScoreDirection allDirections[] = {
    ScoreDirection::starlight, ScoreDirection::ionTrail, ScoreDirection::neonCurrent,
    ScoreDirection::solarSail, ScoreDirection::afterburn};

// The direction with that track number, or none outside 0 ... 4.
std::optional<ScoreDirection> directionOf(int track);

// A snapshot of the flight as the composer hears it.
struct ScoreState {
    int sector = 1;
    bool boss = false;
    bool overdrive = false;
    double pressure = 0;  // hostile shots / 35
    int variant = 0;      // boss variant 0, 1 or 2
    bool transition = false;
    bool choosing = false;
    int combo = 0;
    bool danger = false;
    int action = 0;  // enemies in play
    bool incoming = false;
    double progress = 0;  // through the sector, 0 ... 1
    bool dying = false;
    std::optional<bool> tension;  // danger latched at the bar; none: `danger` applies
    ScoreDirection direction = ScoreDirection::starlight;

    std::string_view mode() const;
    double bpm() const;
    double intensity() const;
    int tier() const;      // 0 ... 3
    int darkness() const;  // 0 ... 7
};

// One note the composer asks for.
struct ScoreVoice {
    std::string kind;  // the instrument, e.g. "kick", "lead", "chord"
    double frequency = 0;
    double duration = 0;
    double volume = 0;
    double pan = 0;
    std::optional<Waveform> timbre;
    bool drive = false;
    bool pump = false;
    double delay = 0;  // seconds after the step

    bool operator==(const ScoreVoice&) const = default;
};

// The voice as a compact JSON object, keys in field order; "timbre" only when there is one.
std::string encodeVoice(const ScoreVoice& voice);
// Throws std::invalid_argument for text that is not such an object; other keys are ignored.
ScoreVoice decodeVoice(std::string_view json);

// The adaptive composer: pure functions from a state and a step to the notes of that step.
namespace Score {

// The note number of scale degree d in octave o for the state's key and darkness.
int degree(int d, int octave, const ScoreState& state);

// Frequency in Hz of a note number (69 = A at 440 Hz).
double frequency(int note);

// Sector key: semitones added to every note.
int key(int sector);

// The notes of one 16th-note step of the track `state.direction`.
std::vector<ScoreVoice> arrange(int step, const ScoreState& state);
// The same into a caller's list (cleared first); with its room kept it allocates nothing.
void arrange(int step, const ScoreState& state, std::vector<ScoreVoice>& out);

// The hit that greets a boss.
std::vector<ScoreVoice> drop(const ScoreState& state);

// The phrase after a beaten boss (true) or a cleared sector (false).
std::vector<ScoreVoice> stinger(bool boss, const ScoreState& state);

}  // namespace Score

}  // namespace skerryvale::audio
