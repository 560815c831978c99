// A writer killed at any moment of a save leaves the last whole save or the new whole save,
// never a file that fails to read and never a mix of two saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "TemporaryFolder.h"
#include "engine/CampaignCoding.h"
#include "engine/DecodingError.h"
#include "engine/FlightReplay.h"
#include "platform/system/ReplayFile.h"
#include "platform/system/SettingsStore.h"

namespace skerryvale::platform {
namespace {

// Save number n: every field carries n, so a file mixing two saves shows it.
Campaign campaignNumber(std::int64_t n) {
    Campaign c;
    c.seed = static_cast<std::uint32_t>(n);
    c.wave = n % 9999 + 1;
    c.score = n;
    c.lifetime = n;
    c.workshop = false;
    for (const Upgrade& u : Loadout::catalog()) c.seen[u.key] = n % 100000;
    return c;
}

FlightReplay replayNumber(std::int64_t n) {
    FlightReplay r;
    r.seed = static_cast<std::uint32_t>(n);
    r.finalScore = n;
    Control c;
    c.axis = {static_cast<double>(n % 1000) / 1000, 0};
    for (int i = 0; i < 1000; ++i) r.record(0.016, c);  // about 60 kB
    return r;
}

[[noreturn]] void saveForever(const std::filesystem::path& folder) {
    FileSettingsStore store(folder.string(), [] { return std::int64_t{0}; });
    const std::filesystem::path replayFile = folder / "last-replay.json";
    for (std::int64_t n = 1;; ++n) {
        saveCampaign(store, campaignNumber(n));
        saveReplayFile(replayFile, replayNumber(n));
    }
}

TEST(SaveCrash, AKilledWriterLeavesAWholeSave) {
    testing::TemporaryFolder tmp;
    const std::filesystem::path folder = tmp.path();
    std::mt19937 moments(20260309);  // the same kill times on every run
    std::uniform_int_distribution<int> microseconds(200, 100000);
    bool sawCampaign = false;
    bool sawReplay = false;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(folder);
        if (round == 0) {
            // Let the first saves land, however slow the machine, so every later round starts
            // with a whole save on disk.
            for (int i = 0; i < 2000 && !(std::filesystem::exists(folder / "campaign.v1") &&
                                          std::filesystem::exists(folder / "last-replay.json"));
                 ++i) {
                timespec tick{0, 5'000'000L};
                ::nanosleep(&tick, nullptr);
            }
        }
        const int wait = microseconds(moments);
        timespec pause{0, wait * 1000L};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        FileSettingsStore store(folder.string(), [] { return std::int64_t{0}; });
        if (auto bytes = store.data("campaign.v1")) {
            sawCampaign = true;
            try {
                Campaign c = decodeCampaign(*bytes);
                EXPECT_EQ(c, campaignNumber(c.score)) << "round " << round;
            } catch (const DecodingError& e) {
                ADD_FAILURE() << "an unreadable save in round " << round << ": " << e.what();
            }
        } else {
            EXPECT_FALSE(sawCampaign) << "a save vanished in round " << round;
        }
        if (auto replay = loadReplayFile(folder / "last-replay.json", 0)) {
            sawReplay = true;
            EXPECT_EQ(*replay, replayNumber(replay->finalScore)) << "round " << round;
        } else {
            EXPECT_FALSE(sawReplay) << "a replay vanished in round " << round;
        }
        // Nothing was ever unreadable.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos);
        }
    }
    EXPECT_TRUE(sawCampaign);
    EXPECT_TRUE(sawReplay);
}

}  // namespace
}  // namespace skerryvale::platform
