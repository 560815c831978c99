/*
 * Flies a scripted run, renders its audio and measures the samples for length, finiteness,
 * loudness and clipping, then writes them to a WAV and reads that file back. The other tests need
 * no run: one decodes the header and samples of a two-frame file byte by byte, and one drives the
 * writer at a path it must refuse and at one it must accept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/WavFile.h"
#include "engine/Clock.h"
#include "sim/HeadlessRun.h"
#include "sim/RunAudio.h"

namespace skerryvale::sim {
namespace {

// Half a minute of a scripted campaign flight, music and cues, rendered offline through the
// game's audio front end and mixer. The WAV is kept in the build folder for listening
// (scripts/listen makes a fresh one and plays it).
TEST(ListenCheck, ThirtySecondsOfAScriptedRunSoundRight) {
    const FixedClock day(Date::fromReferenceSeconds(800'000'000));
    RunOptions options;
    options.seconds = 30;
    options.seed = 0x5EED;
    options.pilot = Pilot::scripted;
    options.keepOutboxes = true;
    HeadlessRun run(options, day);
    const RunAudio sound = flyWithAudio(run);

    // The loop below indexes both channels by the left one's length, so a mismatch has to stop the
    // test here.
    ASSERT_EQ(sound.left.size(), sound.right.size());
    EXPECT_NEAR(sound.audioSeconds, 30, 0.05);
    std::size_t clipped = 0;
    double energy = 0;
    // Starts far above any real level so that the first measured second replaces it.
    double quietestSecond = 1e9;
    double second = 0;
    for (std::size_t i = 0; i < sound.left.size(); ++i) {
        for (float x : {sound.left[i], sound.right[i]}) {
            ASSERT_TRUE(std::isfinite(x)) << "sample " << i;
            if (std::fabs(x) >= 1.0f) ++clipped;
            energy += double(x) * x;
            second += double(x) * x;
        }
        // Sums close on whole seconds of 48000 frames: i = 47999 ends the first, 95999 the second.
        // The mean is over 96000 values, two channels of 48000. A last partial second is never
        // measured, so a run of 29.95 s yields 29 sums.
        if ((i + 1) % 48000 == 0) {
            // Skip the first second: the grid starts 15 ms in and the reverb fills up.
            if (i > 48000) quietestSecond = std::min(quietestSecond, std::sqrt(second / 96000));
            second = 0;
        }
    }
    const double rms = std::sqrt(energy / (2.0 * static_cast<double>(sound.left.size())));
    EXPECT_GT(rms, 0.005) << "the run is (nearly) silent";
    EXPECT_LT(rms, 0.5);
    EXPECT_GT(quietestSecond, 0.001) << "a second of the flight has no music";
    EXPECT_LE(clipped, 8u);

    const std::filesystem::path out = std::filesystem::current_path() / "listen-check.wav";
    ASSERT_TRUE(audio::writeWav(out, sound.left, sound.right, sound.rate));
    std::ifstream file(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // 58 bytes of header, then 8 per frame: two channels of 4-byte floats.
    EXPECT_EQ(bytes.size(), 58 + sound.left.size() * 8);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
}

TEST(WavFile, HeaderOfATwoFrameFile) {
    const std::vector<float> left = {0.5f, -1.0f}, right = {0.25f, 0.0f};
    const std::string bytes = audio::encodeWav(left, right, 48000);
    ASSERT_EQ(bytes.size(), 58u + 16u);
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Builds the value from the highest byte down, since WAV fields are little-endian; the
        // cast stops bytes above 127 from sign-extending.
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // 58 + 16 = 74 bytes in the file, and 74 - 8 = 66.
    EXPECT_EQ(u32(4), 66u);  // file length minus 8
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 18u);
    EXPECT_EQ(u16(20), 3u);  // IEEE float
    EXPECT_EQ(u16(22), 2u);
    EXPECT_EQ(u32(24), 48000u);
    // Bytes per second: 48000 frames of 8 bytes.
    EXPECT_EQ(u32(28), 384000u);
    EXPECT_EQ(u16(32), 8u);
    EXPECT_EQ(u16(34), 32u);
    EXPECT_EQ(bytes.substr(38, 4), "fact");
    // The fact chunk counts frames, not single samples, so two and not four.
    EXPECT_EQ(u32(46), 2u);
    EXPECT_EQ(bytes.substr(50, 4), "data");
    EXPECT_EQ(u32(54), 16u);
    // Samples are interleaved, left before right, and compared as IEEE 754 bit patterns, so the
    // check is exact.
    EXPECT_EQ(u32(58), 0x3F000000u);  // 0.5 left
    EXPECT_EQ(u32(62), 0x3E800000u);  // 0.25 right
    EXPECT_EQ(u32(66), 0xBF800000u);  // -1
    EXPECT_EQ(u32(70), 0u);
}

TEST(WavFile, UnwritablePathFailsAndLeavesNothing) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wav-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<float> one = {0.1f};
    // The folder "missing" is never created, so there is nowhere to put the file.
    EXPECT_FALSE(audio::writeWav(dir / "missing" / "x.wav", one, one, 48000));
    EXPECT_TRUE(audio::writeWav(dir / "x.wav", one, one, 48000));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.wav.partial"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace skerryvale::sim
