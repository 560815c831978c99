// The game's sound end to end: a campaign flight driven under Xvfb with SDL's disk audio
// driver, which writes every buffer the game played to a file, as a sound card would have
// played it. The file holds the music and the battle cues: a steady level with no long silence
// once the flight's sound starts, louder cues standing out of it (the run kills, so explosions
// play), and every sample finite and inside full scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "GameSession.h"
#include "XvfbDisplay.h"
#include "engine/CampaignCoding.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::xdotool;

// The device the game asks for and the disk driver grants: 48 kHz, 32-bit float, stereo.
constexpr int kRate = 48000;

std::vector<float> readSamples(const fs::path& path) {
    const std::string bytes = testing::readWhole(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::int64_t savedScore(const testing::GameHome& home) {
    try {
        return decodeCampaign(testing::readWhole(home.setting("campaign.v1"))).score;
    } catch (const std::exception&) {
        return -1;  // not there yet, or caught being replaced
    }
}

TEST(SoundGame, AFlightPlaysMusicAndBattleCues) {
    if (!testing::haveProgram("Xvfb") || !testing::haveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    testing::XvfbDisplay display;
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start";
    testing::GameHome home("skerryvale-sound");
    const fs::path played = home.root() / "played.f32";
    testing::ScopedVariable driver("SDL_AUDIODRIVER", "disk");
    testing::ScopedVariable file("SDL_DISKAUDIOFILE", played.string());

    testing::RunningGame game(SKERRYVALE_GAME_BINARY, 580);
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    ASSERT_TRUE(testing::returnUntilCampaign(game, home)) << "no run started:\n"
                                                          << game.outcome().output;
    // Fire held until the saved campaign shows a kill (it is saved every 3 s in flight); the
    // real scene's frames are slow on a loaded software rasteriser, and the run's clock with them.
    ASSERT_TRUE(xdotool({"keydown", "space"}));
    const bool killed = game.waitFor([&] { return savedScore(home) > 0; }, 400);
    xdotool({"keyup", "space"});
    ASSERT_TRUE(killed) << "the flight never scored";
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit());
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;

    const std::vector<float> samples = readSamples(played);
    ASSERT_GT(samples.size(), static_cast<std::size_t>(kRate) * 2 * 2) << "under two seconds";
    std::size_t clipped = 0, first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_TRUE(std::isfinite(samples[i])) << "sample " << i;
        if (std::fabs(samples[i]) >= 1.0f) ++clipped;
        if (samples[i] != 0.0f) {
            first = std::min(first, i);
            last = i;
        }
    }
    EXPECT_EQ(clipped, 0u);
    ASSERT_LT(first, last) << "the game played nothing";

    // From the flight's first sound to its last, in stretches of 0.1 s (frames of two samples).
    const std::size_t stretch = kRate / 10 * 2;
    std::vector<double> rms, peaks;
    double energy = 0;
    for (std::size_t at = first - first % 2; at + stretch <= last; at += stretch) {
        double sum = 0, peak = 0;
        for (std::size_t i = at; i < at + stretch; ++i) {
            sum += double(samples[i]) * samples[i];
            peak = std::max(peak, double(std::fabs(samples[i])));
        }
        energy += sum;
        rms.push_back(std::sqrt(sum / stretch));
        peaks.push_back(peak);
    }
    ASSERT_GE(rms.size(), 20u) << "under two seconds of sound";
    const double level = std::sqrt(energy / (double(rms.size()) * stretch));
    EXPECT_GT(level, 0.002) << "the flight is (nearly) silent";
    EXPECT_LT(level, 0.3) << "the flight is too loud";
    // No long silence: every half second (five stretches) carries sound.
    for (std::size_t i = 0; i + 5 <= rms.size(); ++i) {
        const double loudest = *std::max_element(rms.begin() + long(i), rms.begin() + long(i) + 5);
        EXPECT_GT(loudest, 2e-4) << "silence " << double(i) / 10 << " s into the sound";
    }
    // The cues stand out of the music: the loudest stretch peaks at three times the typical one.
    std::vector<double> sorted = peaks;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double typical = sorted[sorted.size() / 2];
    const double loudest = *std::max_element(peaks.begin(), peaks.end());
    EXPECT_GT(typical, 0.0) << "no music under the cues";
    EXPECT_GT(loudest, 3 * typical) << "no cue stands out of the music";
}

}  // namespace
}  // namespace skerryvale
