/*
 * Maps oscillator shapes to their text names and back; the reverse lookup searches with
 * waveformName itself, so both directions share one table.
 */
#include "audio/Waveform.h"

namespace skerryvale::audio {

std::string_view waveformName(Waveform wave) {
    switch (wave) {
        case Waveform::sine:
            return "sine";
        case Waveform::triangle:
            return "triangle";
        case Waveform::sawtooth:
            return "sawtooth";
        case Waveform::square:
            return "square";
    }
    // Reached only by a value outside the enumerators.
    return "sine";
}

std::optional<Waveform> waveformNamed(std::string_view name) {
    for (Waveform wave : allWaveforms) {
        if (waveformName(wave) == name) return wave;
    }
    return std::nullopt;
}

}  // namespace skerryvale::audio
