/*
 * Builds the note for a composed voice and bounds a note's numbers before it is played. fromVoice
 * starts from the settings of a plain tonal voice and lets the voice's kind replace some of them,
 * without checking the voice's own numbers. playable rejects or clamps those numbers, so that the
 * divisions and powers in SoundingNote's constructor get positive, finite operands.
 */
#include "audio/SynthNote.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "audio/Score.h"

namespace skerryvale::audio {

namespace {

struct Patch {
    bool noise = false;
    Waveform wave = Waveform::triangle;
    ToneFilter filter = ToneFilter::lowpass;
    bool doubles = false;
    bool send = false;
};

}  // namespace

SynthNote SynthNote::fromVoice(const ScoreVoice& voice, double intensity, int track) {
    const std::string_view kind = voice.kind;
    const double f = voice.frequency;
    const double d = voice.duration;
    const double i = intensity;

    SynthNote n;
    Patch p;
    // Unless a kind says otherwise, the pitch stays level over the whole note.
    double endFrequency = f;
    double sweep = d;
    double attack = 0.004;
    double cutoff = 0;
    double endCutoff = -1;  // < 0: same as the cutoff
    double q = 0.55;

    if (kind == "kick") {
        p.wave = Waveform::sine;
        endFrequency = 39;
        sweep = 0.13;
        cutoff = 1000;
    } else if (kind == "heart") {
        p.wave = Waveform::sine;
        // The floor takes over below about 43.6 Hz: 60 Hz falls to 33, while 40 Hz would reach 22
        // and stops at 24.
        endFrequency = std::max(0.55 * f, 24.0);
        sweep = 0.16;
        cutoff = 420;
    } else if (kind == "hat" || kind == "crash") {
        p.noise = true;
        p.filter = ToneFilter::highpass;
        cutoff = f;
    } else if (kind == "snare") {
        p.noise = true;
        p.filter = ToneFilter::bandpass;
        cutoff = f;
    } else if (kind == "riser") {
        p.noise = true;
        p.filter = ToneFilter::bandpass;
        // The swell fills nine tenths of the note, leaving the last tenth for the decay.
        attack = 0.9 * d;
        cutoff = f;
        // The corner climbs four octaves unless the cap stops it: 400 Hz goes to 6400, 1000 Hz to
        // 9000.
        endCutoff = std::min(16 * cutoff, 9000.0);
        q = 2.2;
    } else if (kind == "bass") {
        // Intensity opens the filter: at 0.5 the corner starts at 1450 Hz and closes to 435.
        cutoff = 750 + 1400 * i;
        endCutoff = std::max(0.3 * cutoff, 220.0);
    } else if (kind == "lead") {
        attack = 0.018;
        cutoff = 2500 + 1800 * i;
        endCutoff = std::max(0.55 * cutoff, 220.0);
        p.doubles = true;
        p.send = true;
    } else if (kind == "chord") {
        attack = 0.16;
        cutoff = 1800;
        endCutoff = std::max(0.3 * cutoff, 220.0);
        p.doubles = true;
        p.send = true;
    } else if (kind == "stab") {
        cutoff = 2600;
        endCutoff = std::max(0.3 * cutoff, 220.0);
    } else {
        // "arp", "counter" and any other kind: a plain tonal voice.
        if (kind == "counter") attack = 0.05;
        cutoff = 2500 + 1800 * i;
        endCutoff = std::max(0.3 * cutoff, 220.0);
        p.send = kind == "arp" || kind == "counter";
    }

    n.wave = voice.timbre.value_or(p.wave);
    n.noise = p.noise;
    n.frequency = f;
    n.endFrequency = endFrequency;
    n.sweep = sweep;
    n.duration = d;
    // The voice adds its two detuned copies, so each gets half the volume to keep the peak in
    // bounds.
    n.volume = p.doubles ? voice.volume / 2 : voice.volume;
    n.attack = attack;
    // A two-second doubled note holds until 1.1 s. The 0 of the other kinds makes the decay follow
    // the attack at once.
    n.hold = p.doubles ? 0.55 * d : 0;
    n.holdLevel = 0.72;
    n.filter = p.filter;
    n.cutoff = cutoff;
    // Equal corners give a sweep factor of exactly 1, which spares the voice any redesign of its
    // filter.
    n.endCutoff = endCutoff < 0 ? cutoff : endCutoff;
    n.q = q;
    n.pan = voice.pan;
    n.music = true;
    n.doubles = p.doubles;
    n.send = p.send;
    n.drive = voice.drive;
    n.pump = voice.pump;
    n.track = track;
    return n;
}

std::optional<SynthNote> playable(const SynthNote& note) {
    const double fields[] = {note.frequency, note.endFrequency, note.sweep, note.duration,
                             note.volume,    note.attack,       note.hold,  note.holdLevel,
                             note.cutoff,    note.endCutoff,    note.q,     note.pan};
    // This has to come before the clamps, since std::clamp passes a NaN through.
    for (double v : fields) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    SynthNote n = note;
    // Above ten minutes a note is a mistake; the cap keeps sample counts far inside 64 bits.
    auto seconds = [](double s) { return std::clamp(s, 0.0, 600.0); };
    n.sweep = seconds(n.sweep);
    n.duration = seconds(n.duration);
    n.attack = seconds(n.attack);
    n.hold = seconds(n.hold);
    n.frequency = std::clamp(n.frequency, 1.0, 1e6);
    // Both ends of a sweep stay above 0, so their ratio can be raised to a fractional power.
    n.endFrequency = std::clamp(n.endFrequency, 1.0, 1e6);
    n.cutoff = std::clamp(n.cutoff, 1.0, 1e6);
    n.endCutoff = std::clamp(n.endCutoff, 1.0, 1e6);
    // The floor equals the gain at which the envelope starts, so the attack never falls.
    n.volume = std::clamp(n.volume, 0.0001, 1.0);
    // The decay factor divides by this level, so it may not be 0.
    n.holdLevel = std::clamp(n.holdLevel, 0.001, 1.0);
    // The plain Q of a band-pass is a divisor and must be positive; the decibels of the other
    // kinds may be negative.
    n.q = n.filter == ToneFilter::bandpass ? std::clamp(n.q, 0.05, 100.0)
                                           : std::clamp(n.q, -40.0, 40.0);
    n.pan = std::clamp(n.pan, -1.0, 1.0);
    if (n.track < -1 || n.track > 4) n.track = -1;
    return n;
}

}  // namespace skerryvale::audio
