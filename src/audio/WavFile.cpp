/*
 * Builds a stereo float WAV file in memory and puts it on disk through a temporary file. The put
 * helpers append integers low byte first, so the result is little-endian on any host. writeWav
 * checks the length, encodes everything, writes it beside the target and renames it last, so a
 * failed write never touches the old file.
 */
#include "audio/WavFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace skerryvale::audio {

namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string encodeWav(const std::vector<float>& left, const std::vector<float>& right, int rate) {
    // Unequal channels are cut to the shorter one, and excess frames are dropped here, whereas
    // writeWav refuses them.
    const std::size_t frames = std::min({left.size(), right.size(), maxWavFrames});
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * 8);
    std::string out;
    out.reserve(58 + dataBytes);
    out += "RIFF";
    // The header takes 58 bytes, and this size leaves out the first eight: 10 frames give 80 data
    // bytes and 130 here.
    put32(out, 50 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 18);
    put16(out, 3);  // IEEE float
    put16(out, 2);
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate) * 8);
    put16(out, 8);
    put16(out, 32);
    put16(out, 0);
    out += "fact";
    put32(out, 4);
    put32(out, static_cast<std::uint32_t>(frames));
    out += "data";
    put32(out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i) {
        for (float sample : {left[i], right[i]}) {
            std::uint32_t bits;
            std::memcpy(&bits, &sample, 4);
            put32(out, bits);
        }
    }
    return out;
}

bool writeWav(const std::filesystem::path& path, const std::vector<float>& left,
              const std::vector<float>& right, int rate) {
    if (std::min(left.size(), right.size()) > maxWavFrames) return false;
    const std::string bytes = encodeWav(left, right, rate);
    std::filesystem::path temp = path;
    temp += ".partial";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        // Buffered bytes may fail only at the flush, so the stream is tested after it.
        if (!file) {
            file.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

}  // namespace skerryvale::audio
