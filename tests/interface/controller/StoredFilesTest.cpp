/*
 * Checks the file-backed stores against a real temporary folder: the archive that keeps the last
 * replay, and the writer for photos. The replay test saves, reads back, damages the file and reads
 * again, so its steps depend on their order. Both tests also cover the case where there is nowhere
 * to write.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TemporaryFolder.h"
#include "interface/StoredFiles.h"

namespace skerryvale {
namespace {

// Reads in binary mode so that no line-ending translation can hide a changed byte.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(StoredFiles, ReplayKeptInTheDataFolderAndUnreadableOnesSetAside) {
    testing::TemporaryFolder folder;
    platform::FixedEnvironment environment;
    // Points the data folder at the temporary one, so the test leaves the user's own replay alone.
    environment.set("XDG_DATA_HOME", folder.path().string());
    FileReplayArchive archive(environment, [] { return std::int64_t{1773057600}; });
    EXPECT_FALSE(archive.load().has_value());  // no file yet

    FlightReplay replay;
    replay.seed = 12;
    replay.startSector = 4;
    replay.finalSector = 4;
    // 1/60 has no exact binary form, so the comparison after loading also depends on the JSON
    // keeping the full precision of a double.
    for (int i = 0; i < 15; ++i) replay.samples.push_back({1.0 / 60, 1, 0, {}, {}, true, i == 0});
    archive.save(replay);
    const std::filesystem::path file = folder.path() / "Skerryvale" / "last-replay.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(archive.load(), replay);

    {
        // The inner scope closes the stream, so the cut-off JSON is on disk before the archive
        // loads it.
        std::ofstream garbage(file, std::ios::binary | std::ios::trunc);
        garbage << "{\"seed\":";
    }
    EXPECT_FALSE(archive.load().has_value());
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        // Matches on the prefix alone, leaving whatever follows it in the name open. The damaged
        // bytes must survive unchanged in the renamed file.
        if (name.rfind("last-replay.json.unreadable-", 0) == 0) {
            setAside = contents(entry.path()) == "{\"seed\":";
        }
    }
    EXPECT_TRUE(setAside);

    platform::FixedEnvironment homeless;  // no data folder at all: nothing kept, nothing read
    // No clock is given either, so saving and loading without a folder have to work without one.
    FileReplayArchive nowhere(homeless, nullptr);
    nowhere.save(replay);
    EXPECT_FALSE(nowhere.load().has_value());
}

TEST(StoredFiles, PhotoWrittenWholeOrReportedAsFailed) {
    testing::TemporaryFolder folder;
    AtomicPhotoFiles photos;
    const auto path = folder.path() / "Skerryvale-Sector3.png";
    // The 14 bytes are the 8-byte PNG signature, the 5 characters of " data" and the literal's
    // closing zero. Giving the length keeps that zero, so the test also shows that writing does
    // not stop at a zero byte.
    EXPECT_TRUE(photos.write(path, std::string("\x89PNG\r\n\x1a\n data", 14)));
    EXPECT_EQ(contents(path), std::string("\x89PNG\r\n\x1a\n data", 14));
    // The parent folder does not exist, and the writer must report that by returning false.
    EXPECT_FALSE(photos.write(folder.path() / "missing" / "x.png", "png"));
}

}  // namespace
}  // namespace skerryvale
