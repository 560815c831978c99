#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace skerryvale::audio {

// The most frames one file's 32-bit sizes can hold (about 6.2 hours at 48 kHz).
inline constexpr std::size_t maxWavFrames = (0xFFFFFFFFu - 58u) / 8u;

// A stereo RIFF/WAVE file of 32-bit float samples at the given rate, as bytes.
std::string encodeWav(const std::vector<float>& left, const std::vector<float>& right, int rate);
// Writes it whole (refusing more than `maxWavFrames`) to a temporary beside `path` and renames it
// into place; false on any failure (an old file is then left as it was).
bool writeWav(const std::filesystem::path& path, const std::vector<float>& left,
              const std::vector<float>& right, int rate);

}  // namespace skerryvale::audio
