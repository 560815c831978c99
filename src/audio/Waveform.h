#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace skerryvale::audio {

// The oscillator shapes. Their names are the text form the composer's voices are written in.
enum class Waveform { sine, triangle, sawtooth, square };

inline constexpr std::array<Waveform, 4> allWaveforms = {Waveform::sine, Waveform::triangle,
                                                         Waveform::sawtooth, Waveform::square};

std::string_view waveformName(Waveform wave);

// The shape named by the text, or none for any other text.
std::optional<Waveform> waveformNamed(std::string_view name);

}  // namespace skerryvale::audio
