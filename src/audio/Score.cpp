/*
 * Turns a flight state and a 16th-note step into a list of notes, keeping nothing between calls.
 * The state's flags are first reduced to a mode; mode, sector and gauges then give the tempo, the
 * tier of density and the darkness that selects a scale. Arranging looks up the theme, turns scale
 * degrees into frequencies through key and darkness, and layers the parts, with four modes
 * returning before the battle parts. The phrases around a boss or sector end use the same pitch
 * helpers, and the last part converts a voice to JSON and back.
 */
#include "audio/Score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Numerics.h"

namespace skerryvale::audio {

namespace {

// Rhythm, kicks and bass steps are 16th-note positions in a bar, 0 to 15. Each melody phrase and
// the list of lengths must have as many entries as the rhythm, since arranging indexes them by
// rhythm position without a bounds check. Roots and melody hold scale degrees, not semitones, so
// the same theme changes colour with the darkness.
struct Theme {
    int tempo;
    std::array<int, 4> roots;
    std::array<std::vector<int>, 4> melody;
    std::vector<int> rhythm;
    std::vector<double> lengths;  // beats, one per rhythm step
    Waveform lead;
    Waveform bass;
    Waveform arp;
    std::vector<int> kicks;
    std::vector<int> bassSteps;
};

using W = Waveform;

const std::array<Theme, 5>& themes() {
    static const std::array<Theme, 5> table = {{
        {136,
         {0, 4, 5, 3},
         {{{7, 9, 8, 7, 4, 7}, {9, 8, 7, 6, 4, 6}, {7, 9, 11, 10, 9, 7}, {8, 7, 5, 4, 5, 7}}},
         {0, 3, 6, 8, 11, 14},
         {0.62, 0.5, 0.4, 0.6, 0.5, 0.65},
         W::sawtooth,
         W::triangle,
         W::sine,
         {0, 4, 8, 12},
         {2, 6, 10, 14}},
        {142,
         {5, 3, 0, 4},
         {{{9, 7, 4, 7, 8}, {8, 5, 3, 5, 7}, {7, 4, 2, 4, 7}, {6, 4, 1, 4, 6}}},
         {0, 3, 7, 10, 14},
         {0.9, 0.8, 0.55, 0.9, 0.5},
         W::sine,
         W::sine,
         W::triangle,
         {0, 6, 10},
         {0, 3, 6, 10, 11, 14}},
        {128,
         {0, 5, 3, 4},
         {{{7, 7, 9, 4, 6, 7}, {9, 7, 4, 4, 7, 9}, {8, 8, 7, 5, 4, 5}, {6, 6, 8, 4, 6, 7}}},
         {0, 2, 5, 8, 11, 15},
         {0.22, 0.22, 0.5, 0.28, 0.42, 0.2},
         W::square,
         W::sawtooth,
         W::triangle,
         {0, 7, 10},
         {0, 3, 7, 8, 10, 14}},
        {132,
         {3, 0, 4, 5},
         {{{8, 7, 5}, {7, 9, 11}, {10, 8, 6}, {9, 7, 4}}},
         {0, 6, 10},
         {1.35, 0.9, 1.3},
         W::triangle,
         W::triangle,
         W::sine,
         {0, 4, 8, 12},
         {2, 6, 10, 14}},
        {148,
         {0, 3, 5, 4},
         {{{7, 8, 9, 11, 9, 7, 4},
           {8, 9, 10, 12, 10, 8, 5},
           {9, 10, 11, 13, 11, 9, 7},
           {8, 7, 6, 8, 6, 4, 6}}},
         {0, 2, 4, 7, 8, 10, 14},
         {0.3, 0.3, 0.42, 0.2, 0.3, 0.5, 0.4},
         W::triangle,
         W::square,
         W::square,
         {0, 4, 8, 12},
         {0, 3, 4, 6, 8, 11, 12, 14}},
    }};
    return table;
}

// Seven semitone offsets per darkness, brightest first.
constexpr std::array<std::array<int, 7>, 8> scales = {{
    {0, 2, 4, 6, 7, 9, 11},
    {0, 2, 4, 5, 7, 9, 11},
    {0, 2, 4, 5, 7, 9, 10},
    {0, 2, 3, 5, 7, 9, 10},
    {0, 2, 3, 5, 7, 8, 10},
    {0, 2, 3, 5, 7, 8, 11},
    {0, 1, 3, 5, 7, 8, 10},
    {0, 1, 4, 5, 7, 8, 10},
}};

const Theme& themeOf(ScoreDirection d) {
    // Wrapping keeps the index valid for a direction cast from a number outside 0 to 4, for which
    // directionOf would give none.
    return themes()[static_cast<std::size_t>(wrapIndex(static_cast<int>(d), 5))];
}

bool contains(const std::vector<int>& steps, int l) {
    return std::find(steps.begin(), steps.end(), l) != steps.end();
}

// Integer division rounding toward negative infinity, for positions that may be negative.
int floorDiv(int a, int b) {
    // Taking off the wrapped remainder makes the division exact: -1 by 16 gives (-1 - 15) / 16 =
    // -1, where plain division gives 0.
    return (a - wrapIndex(a, b)) / b;
}

int boundedVariant(int variant) {
    return std::clamp(variant, 0, 2);
}

ScoreVoice voice(std::string kind, double hz, double duration, double volume, double pan = 0,
                 std::optional<Waveform> timbre = std::nullopt, bool drive = false,
                 bool pump = false, double delay = 0) {
    return ScoreVoice{std::move(kind), hz, duration, volume, pan, timbre, drive, pump, delay};
}

// The three stab degrees: a diminished cluster in the darkest scales, else 6, 8, 10.
std::array<int, 3> stabDegrees(const ScoreState& s) {
    // Only the last two scales have a second degree one semitone above the first, so this entry
    // identifies them without naming their rows.
    if (scales[static_cast<std::size_t>(s.darkness())][1] == 1) return {1, 3, 5};
    return {6, 8, 10};
}

}  // namespace

std::optional<ScoreDirection> directionOf(int track) {
    if (track < 0 || track > 4) return std::nullopt;
    return static_cast<ScoreDirection>(track);
}

// ---- Derived values of the state ---------------------------------------------------------------

std::string_view ScoreState::mode() const {
    // The first match wins, so dying during a boss fight reports collapse. Other methods compare
    // these names as text, so a renamed mode must be changed in every comparison too.
    if (dying) return "collapse";
    if (choosing) return "upgrade";
    if (transition) return "aftermath";
    if (incoming) return "incoming";
    if (overdrive) return "overdrive";
    if (boss) return "dreadnought";
    if (danger) return "danger";
    if (combo > 7) return "streak";
    if (pressure > 0.45) return "assault";
    if (action <= 10) return "squadrons";
    return "assault";
}

double ScoreState::bpm() const {
    const std::string_view m = mode();
    double offset = 0;
    if (m == "upgrade")
        offset = -12;
    else if (m == "incoming" || m == "dreadnought")
        offset = 12;
    else if (m == "overdrive")
        offset = 22;
    else if (m == "danger" || m == "assault")
        offset = 4;
    else if (m == "streak")
        offset = 6;
    // Each sector after the first adds 1.8 BPM up to 18, reached at sector 11. In sector 3 and
    // danger mode, a theme of tempo 136 runs at 136 + 4 + 3.6 = 143.6. The slowest possible result
    // is 128 - 12 = 116, so callers can divide 60 by it.
    const int sectorsBefore = sector > 1 ? sector - 1 : 0;
    return themeOf(direction).tempo + offset + std::min(sectorsBefore * 1.8, 18.0);
}

double ScoreState::intensity() const {
    const std::string_view m = mode();
    if (m == "collapse") return 0.3;
    if (m == "upgrade") return 0.2;
    if (m == "aftermath") return 0.38;
    // With every term at its limit the sum is 1.482, hence the cap at 1 below.
    double v = 0.35 + 0.2 * std::min(pressure, 1.0) + 0.008 * std::min(action, 20) +
               0.012 * std::min(combo, 16) + 0.06 * std::min(progress, 1.0) +
               (boss || incoming ? 0.2 : 0.0) + (overdrive ? 0.22 : 0.0) + (danger ? 0.1 : 0.0);
    return std::min(1.0, v);
}

int ScoreState::tier() const {
    const std::string_view m = mode();
    if (m == "upgrade" || m == "collapse") return 0;
    if (m == "aftermath") return 1;
    if (m == "overdrive") return 3;
    if (m == "incoming") return 2;
    // The sum is cut to a whole number, so a tier starts when the sum reaches it. Sector 3 with
    // progress 0.5, pressure 0.2 and 6 enemies gives 1 + 0.45 + 0.22 + 0.55 = 2.22, tier 2.
    double base = sector <= 1 ? 0 : sector == 2 ? 0.5 : sector <= 5 ? 1 : sector <= 9 ? 1.5 : 2;
    double sum = base + (danger ? 0.5 : 0.0) + 0.9 * std::clamp(progress, 0.0, 1.0) +
                 1.1 * std::clamp(pressure, 0.0, 1.0) + 1.1 * std::min(action / 12.0, 1.0) +
                 (combo >= 8 ? 0.6 : 0.0);
    // A boss fight never drops below tier 2, which keeps the snare, the pumping pad and the
    // counter line in play.
    int floor = m == "dreadnought" ? 2 : 0;
    return std::min(std::max(truncateTo<int>(sum), floor), 3);
}

int ScoreState::darkness() const {
    int b = sector <= 1    ? 0
            : sector <= 3  ? 1
            : sector == 4  ? 2
            : sector <= 6  ? 3
            : sector <= 9  ? 4
            : sector <= 12 ? 5
                           : 6;
    // The workshop sounds two scales brighter than its sector, stopping at the brightest.
    if (choosing) return std::max(b - 2, 0);
    if (transition) return 1;
    // Overdrive is tested before an incoming boss, the reverse of mode(): with just those two
    // flags set, the mode is incoming but the scale is the darkest.
    if (overdrive) return 7;
    // Boss variants 0, 1 and 2 ask for darkness 5, 6 and 7. An incoming boss has its variant
    // worked out from the sector: sector 5 gives 6 / 3 - 1 = 1, so darkness 6, and sector 11 wraps
    // round to variant 0. The result is also at least one step darker than the sector itself, so
    // sector 11 ends at 6, not 5, and from sector 13 on it is 7.
    if (boss || incoming) {
        // The variant of the boss that is here, or of the one to come.
        int c = boss ? 5 + boundedVariant(variant)
                     : 5 + static_cast<int>(wrapIndex<long long>(
                               std::max<long long>(sector + 1LL, 3) / 3 - 1, 3));
        return b > 5 ? std::max(c, 7) : std::min(std::max(c, b + 1), 7);
    }
    // A latched tension overrides danger both ways, so the scale can hold while danger changes. It
    // adds one step but stops at 6: sector 1 goes from 0 to 1, sector 13 stays at 6.
    bool t = tension.value_or(danger);
    return t ? std::min(b, 5) + 1 : b;
}

// ---- Notes -------------------------------------------------------------------------------------

int Score::key(int sector) {
    static constexpr std::array<int, 5> keys = {0, 2, 3, 5, 7};
    // The key rises every three sectors: sectors 1 to 3 add 0, 4 to 6 add 2, and from 13 on it
    // stays at 7. Sectors below 1 count as 1.
    return keys[static_cast<std::size_t>(std::min((std::max(sector, 1) - 1) / 3, 4))];
}

int Score::degree(int d, int octave, const ScoreState& state) {
    const auto& scale = scales[static_cast<std::size_t>(state.darkness())];
    const int step = scale[static_cast<std::size_t>(wrapIndex(d, 7))];
    // Degrees outside 0 to 6 move by whole octaves. At sector 1 and darkness 0, degree 9 in octave
    // 4 is 60 + 0 + 4 + 12 = 76, and degree -1 is 60 + 0 + 11 - 12 = 59.
    return 12 * (octave + 1) + key(state.sector) + step + 12 * floorDiv(d, 7);
}

double Score::frequency(int note) {
    return 440.0 * std::exp2((note - 69) / 12.0);
}

std::vector<ScoreVoice> Score::arrange(int step, const ScoreState& state) {
    std::vector<ScoreVoice> out;
    arrange(step, state, out);
    return out;
}

void Score::arrange(int step, const ScoreState& state, std::vector<ScoreVoice>& out) {
    const Theme& theme = themeOf(state.direction);
    // The music repeats over 8 bars of 16 steps, with the roots going round twice. Negative steps
    // fit in as well: step -1 is step 15 of bar 7.
    const int l = wrapIndex(step, 16);
    const int bar = wrapIndex(floorDiv(step, 16), 8);
    const int phrase = bar % 4;
    const int root = theme.roots[static_cast<std::size_t>(phrase)];
    const double beat = 60.0 / state.bpm();
    const int tier = state.tier();
    const std::string_view mode = state.mode();
    const double intensity = state.intensity();
    auto note = [&](int d, int octave) { return frequency(degree(d, octave, state)); };

    out.clear();
    // Clearing keeps the capacity, so a reused list that already has room for 24 is not
    // reallocated here.
    out.reserve(24);

    // The chord pad on every bar.
    if (l == 0) {
        // The pad stacks every other degree into a triad, spread left, centre and right, and lasts
        // 3.6 of the bar's 4 beats. While a boss is incoming it stays on degree 0, matching the
        // bass there, instead of following the theme's roots.
        int r = mode == "incoming" ? 0 : root;
        for (int i = 0; i < 3; ++i) {
            out.push_back(voice("chord", note(r + 2 * i, 3), 3.6 * beat,
                                mode == "upgrade" ? 0.024 : 0.036, (i - 1) * 0.55, W::triangle,
                                false, tier >= 2));
        }
    }

    // The workshop: a gentle arpeggio and a reminder of the theme.
    if (mode == "upgrade") {
        static constexpr std::array<int, 4> walk = {0, 2, 4, 2};
        if (l % 4 == 0) {
            out.push_back(voice("arp", note(root + walk[static_cast<std::size_t>(l / 4)], 5),
                                0.9 * beat, 0.032, 0.4 * std::sin(l), W::sine));
        }
        if (phrase == 2 && l == 8) {
            out.push_back(
                voice("lead", note(theme.melody[0][0], 4), 2 * beat, 0.05, -0.2, W::sine));
        }
        return;
    }

    // A boss on its way: driving bass, a riser, a snare roll, hats and a stab.
    if (mode == "incoming") {
        // The bass is driven from step 8 on, so the second half of the bar is harsher.
        if (l % 2 == 0) {
            out.push_back(voice("bass", note(0, 2), 0.42 * beat, 0.11, 0, W::sawtooth, l > 7));
        }
        if (l == 0) out.push_back(voice("riser", 320, 3.9 * beat, 0.05));
        // The hits crowd together towards the bar's end and grow from 0.035 at step 0 to 0.077 at
        // step 15.
        if (contains({0, 4, 8, 10, 12, 13, 14, 15}, l)) {
            out.push_back(voice("snare", 1900, 0.09, 0.035 + 0.0028 * l, l % 2 == 1 ? 0.2 : -0.2));
        }
        if (l % 4 == 2) out.push_back(voice("hat", 9500, 0.03, 0.02, 0.38));
        if (l == 10) {
            std::array<int, 3> s = stabDegrees(state);
            for (int i = 0; i < 3; ++i) {
                out.push_back(voice("stab", note(s[static_cast<std::size_t>(i)], 4), 0.45 * beat,
                                    0.042, (i - 1) * 0.4, W::sawtooth));
            }
        }
        return;
    }

    // The melody, in every other mode.
    const bool bossPhrase = state.boss || state.overdrive;
    // Under a boss or overdrive the variant shifts which phrase is played, so variant 1 starts bar
    // 0 on the second phrase. The roots are not shifted, so the same melody meets different
    // chords.
    const std::vector<int>& melody = theme.melody[static_cast<std::size_t>(
        wrapIndex(bar + (bossPhrase ? boundedVariant(state.variant) : 0), 4))];
    for (std::size_t i = 0; i < theme.rhythm.size(); ++i) {
        if (theme.rhythm[i] != l) continue;
        out.push_back(voice("lead", note(melody[i], state.overdrive ? 5 : 4),
                            theme.lengths[i] * beat, 0.1 + 0.025 * intensity, 0.18 * std::sin(bar),
                            theme.lead, state.overdrive));
    }
    // A pickup into the next bar, heard in the second half of the 8 bars or at any time from tier
    // 2. Adding 7 degrees under a boss or overdrive lifts it an octave.
    if (l == 13 && (tier >= 2 || bar > 3)) {
        out.push_back(voice("lead", note(melody[0] + (bossPhrase ? 7 : 0), 4), 0.45 * beat, 0.06,
                            -0.25, theme.arp));
    }

    // Dying: only a slow pulse under the melody.
    if (mode == "collapse") {
        if (l == 0) out.push_back(voice("kick", 132, 0.2, 0.1));
        return;
    }

    // After a boss: a soft pulse and a rising figure.
    if (mode == "aftermath") {
        if (l == 0) out.push_back(voice("kick", 132, 0.18, 0.09));
        if (l == 7 || l == 15) {
            out.push_back(voice("arp", note(root + 4, 5), 0.7 * beat, 0.05, 0.5, W::sine));
        }
        return;
    }

    // Battle.
    const bool kick = (tier == 0 && l == 0) || (tier == 1 && (l == 0 || l == 8)) ||
                      (tier >= 2 && contains(theme.kicks, l)) || (tier == 3 && l % 4 == 0) ||
                      (state.overdrive && (l == 14 || l == 15));
    // The conditions were merged into one flag, so a step that meets several of them, such as step
    // 0 at tier 3, still gets a single kick.
    if (kick) out.push_back(voice("kick", 132, 0.18, tier == 0 ? 0.09 : 0.14));

    if (tier >= 2) {
        const bool snare = l == 4 || l == 12 ||
                           (state.direction == ScoreDirection::ionTrail && l == 15) ||
                           (state.danger && l == 10) || (state.overdrive && l == 14);
        if (snare) {
            const bool neon = state.direction == ScoreDirection::neonCurrent;
            out.push_back(voice("snare", neon ? 2600 : 1900, 0.11, 0.075));
        }
    }

    const bool offbeat = l % 4 == 2;
    // Tier 1 has hats on steps 2, 6, 10 and 14, tier 2 on all but 1, 5, 9 and 13, and tier 3 on
    // every step.
    const bool hat =
        (tier == 1 && offbeat) || (tier == 2 && (l % 2 == 0 || l % 4 == 3)) || tier == 3;
    if (hat) {
        // The off-beat hat rings longer (0.12 s at tier 3, else 0.06 s); the others are closed.
        double length = offbeat ? (tier == 3 ? 0.12 : 0.06) : 0.026;
        out.push_back(voice("hat", offbeat ? 6500 : 9500, length, l % 2 == 1 ? 0.013 : 0.023,
                            offbeat ? 0.38 : -0.38));
    }

    if (tier >= 1) {
        // The argument is the position in the theme's list of bass steps, not the step itself.
        // Every third entry moves up four degrees and every fourth an octave, so with steps 2, 6,
        // 10 and 14 the note on 10 is root + 4 and the one on 14 is the root in octave 3.
        auto bass = [&](int i) {
            // i = -1 (the pickup on step 15) wraps like every other index: i mod 3 = 2,
            // i mod 4 = 3.
            int d = root + (wrapIndex(i, 3) == 2 ? 4 : 0);
            int octave = wrapIndex(i, 4) == 3 ? 3 : 2;
            out.push_back(voice("bass", note(d, octave),
                                (state.direction == ScoreDirection::ionTrail ? 0.55 : 0.34) * beat,
                                0.12, 0, tier == 3 ? W::sawtooth : theme.bass, tier == 3,
                                tier == 2));
        };
        for (std::size_t i = 0; i < theme.bassSteps.size(); ++i) {
            // Tier 1 thins the line to every other entry while keeping each note's original index,
            // so the notes that remain have the same pitch as in the full pattern.
            if (theme.bassSteps[i] == l && (tier != 1 || i % 2 == 0)) bass(static_cast<int>(i));
        }
        // No theme lists step 15 among its bass steps, so this pickup never doubles a note.
        if (tier == 3 && l == 15) bass(-1);
    }

    if ((tier >= 2 && l % 2 == 1) || (tier <= 1 && (l == 7 || l == 15))) {
        static constexpr std::array<int, 4> figure = {0, 4, 2, 7};
        // Odd steps 1, 3, 5 and 7 run through the whole figure, and the next four repeat it. At
        // the lower tiers steps 7 and 15 both land on its last entry, so only the root an octave
        // up is heard. The pan uses the unwrapped step, so it does not repeat with the 8 bars.
        out.push_back(voice("arp", note(root + figure[static_cast<std::size_t>((l / 2) % 4)], 5),
                            0.27 * beat, 0.034 + 0.013 * intensity, 0.6 * std::sin(step),
                            theme.arp));
    }

    if (tier >= 2 && (l == 6 || l == 14)) {
        // Two scale degrees under the melody note, which the index keeps inside the phrase.
        const int n = static_cast<int>(melody.size());
        // With a phrase of 6 notes, bar 1 and step 6 give index 7 mod 6 = 1; if that note is
        // degree 8, the counter line plays degree 6.
        int d = melody[static_cast<std::size_t>(wrapIndex(bar + l, n))] - 2;
        out.push_back(
            voice("counter", note(d, 4), 1.3 * beat, 0.042, l == 6 ? -0.45 : 0.45, W::triangle));
    }

    // Without overdrive the stab closes every fourth bar; with it, every bar, and driven.
    if (l == 14 && (bossPhrase || state.darkness() > 4) && (phrase == 3 || state.overdrive)) {
        std::array<int, 3> s = stabDegrees(state);
        for (int i = 0; i < 3; ++i) {
            out.push_back(voice("stab", note(s[static_cast<std::size_t>(i)], 4), 0.35 * beat, 0.045,
                                (i - 1) * 0.45, W::sawtooth, state.overdrive));
        }
    }

    if (tier == 3) {
        // The riser fills the last two beats of the fourth bar and leads into the crash on the
        // next bar's first step, provided tier 3 holds across the bar line.
        if (phrase == 3 && l == 8) {
            out.push_back(voice("riser", 420, 1.95 * beat, 0.042));
        } else if (phrase == 0 && l == 0) {
            out.push_back(voice("crash", 5200, 1.4, 0.05, 0.2));
        }
    }

    if (mode == "streak" && l == 14) {
        out.push_back(voice("lead", note(root + 4, 6), 0.4 * beat, 0.06, -0.3, W::sine));
    }

    // Two strong-weak pairs per bar, 0 with 3 and 8 with 11. This tests the flag, not the mode, so
    // the pulse also sounds during a boss fight or overdrive.
    if (state.danger && (l == 0 || l == 8 || l == 3 || l == 11)) {
        const bool strong = l == 0 || l == 8;
        out.push_back(voice("heart", note(0, 2), strong ? 0.22 : 0.18, strong ? 0.13 : 0.08));
    }

    // The cut is made from the end, so parts added later are the first to go; the order of the
    // sections above is therefore their priority. Modes that returned earlier are not limited
    // here.
    if (out.size() > 12) out.resize(12);
}

std::vector<ScoreVoice> Score::drop(const ScoreState& state) {
    const double beat = 60.0 / state.bpm();
    std::vector<ScoreVoice> out;
    out.push_back(voice("crash", 4200, 1.8, 0.07));
    out.push_back(voice("kick", 150, 0.3, 0.18));
    // The bass takes degree 0 in octave 1, an octave below the lowest bass that arrange plays.
    out.push_back(
        voice("bass", frequency(degree(0, 1, state)), 3 * beat, 0.13, 0, W::sawtooth, true));
    std::array<int, 3> s = stabDegrees(state);
    for (int i = 0; i < 3; ++i) {
        out.push_back(voice("stab", frequency(degree(s[static_cast<std::size_t>(i)], 4, state)),
                            0.5 * beat, 0.045, (i - 1) * 0.45, W::sawtooth, true));
    }
    return out;
}

std::vector<ScoreVoice> Score::stinger(bool boss, const ScoreState& state) {
    const double bpm = state.bpm();
    // Only the workshop tempo can fall below 120: the 128 theme gives 116 in sector 1.
    const double b = bpm >= 120 ? 60 / bpm : 0.5;  // never slower than 120 BPM
    const int k = key(state.sector);
    static constexpr std::array<double, 3> pans = {-0.4, 0, 0.4};
    std::vector<ScoreVoice> out;
    // Notes here are semitones above the key, not scale degrees, so the darkness does not alter
    // these chords; the state contributes just its key and tempo.
    auto chords = [&](std::array<int, 3> notes, double length, double volume, double delay) {
        for (std::size_t j = 0; j < 3; ++j) {
            out.push_back(voice("chord", frequency(k + 60 + notes[j]), length, volume, pans[j],
                                W::triangle, false, false, delay));
        }
    };
    if (!boss) {
        static constexpr std::array<int, 4> rise = {-5, 0, 4, 7};
        // The four notes start at 0, 0.5, 1 and 1.5 beats, so the chord at beat 2 arrives as the
        // next step of the rise.
        for (int i = 0; i < 4; ++i) {
            out.push_back(voice("lead", frequency(k + 72 + rise[static_cast<std::size_t>(i)]),
                                0.6 * b, 0.07, (i - 1.5) * 0.3, W::triangle, false, false,
                                0.5 * i * b));
        }
        chords({0, 4, 7}, 3 * b, 0.05, 2 * b);
        return out;
    }
    // Three major triads climb from 8 to 10 to 12 semitones in the roots' sense, the last written
    // an octave lower as 0, 4, 7. The first two last 0.9 beat and so end before the next begins;
    // lead and crash join the third at beat 2.
    chords({8, 12, 15}, 0.9 * b, 0.05, 0);
    chords({10, 14, 17}, 0.9 * b, 0.05, b);
    chords({0, 4, 7}, 4.2 * b, 0.055, 2 * b);
    out.push_back(
        voice("lead", frequency(k + 84), 4 * b, 0.075, 0, W::sawtooth, false, false, 2 * b));
    out.push_back(voice("crash", 5200, 1.6, 0.06, 0, std::nullopt, false, false, 2 * b));
    return out;
}

// ---- Text form of a voice ----------------------------------------------------------------------

std::string encodeVoice(const ScoreVoice& v) {
    // The ordered type keeps keys as inserted; the plain one would sort them by name.
    nlohmann::ordered_json j;
    j["kind"] = v.kind;
    j["frequency"] = v.frequency;
    j["duration"] = v.duration;
    j["volume"] = v.volume;
    j["pan"] = v.pan;
    if (v.timbre) j["timbre"] = std::string(waveformName(*v.timbre));
    j["drive"] = v.drive;
    j["pump"] = v.pump;
    j["delay"] = v.delay;
    return j.dump();
}

ScoreVoice decodeVoice(std::string_view text) {
    // Parsing without exceptions returns a discarded value for malformed text, so bad syntax and a
    // non-object end in the same invalid_argument.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        throw std::invalid_argument("A score voice must be a JSON object.");
    }
    // Whole numbers are accepted as well as fractions, but a missing key or a null throws; no
    // field falls back to its default.
    auto number = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) {
            throw std::invalid_argument(std::string("A score voice needs a number \"") + key +
                                        "\".");
        }
        return it->get<double>();
    };
    auto flag = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_boolean()) {
            throw std::invalid_argument(std::string("A score voice needs a flag \"") + key + "\".");
        }
        return it->get<bool>();
    };
    ScoreVoice v;
    auto kind = j.find("kind");
    if (kind == j.end() || !kind->is_string()) {
        throw std::invalid_argument("A score voice needs a text \"kind\".");
    }
    v.kind = kind->get<std::string>();
    v.frequency = number("frequency");
    v.duration = number("duration");
    v.volume = number("volume");
    v.pan = number("pan");
    // A missing or null timbre leaves the field empty, while a wrong type or an unknown name is an
    // error.
    if (auto t = j.find("timbre"); t != j.end() && !t->is_null()) {
        std::optional<Waveform> wave =
            t->is_string() ? waveformNamed(t->get<std::string>()) : std::nullopt;
        if (!wave) throw std::invalid_argument("A score voice's \"timbre\" is not a waveform.");
        v.timbre = wave;
    }
    v.drive = flag("drive");
    v.pump = flag("pump");
    v.delay = number("delay");
    return v;
}

}  // namespace skerryvale::audio
