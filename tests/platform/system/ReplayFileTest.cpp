/*
 * Saves replays to disk and loads them back, comparing the result with a freshly built equal
 * replay. It covers where the file lives, which saves are refused, which forms of path work, and
 * how a file that can't be decoded is moved aside under a new name instead of being lost. Helpers
 * build replays, plant raw text and list the files set aside.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "TemporaryFolder.h"
#include "platform/system/ReplayFile.h"

namespace skerryvale::platform {
namespace {

namespace fs = std::filesystem;

// Equal arguments build equal replays, so a test can compare a loaded one with a second call
// instead of keeping the original. Zero samples gives the empty replay that saving must refuse.
FlightReplay replayOf(std::size_t samples, std::uint32_t seed) {
    FlightReplay r;
    r.seed = seed;
    r.startBuild.levels = {{"cannon", 1}};
    Control c;
    c.held = true;
    for (std::size_t i = 0; i < samples; ++i) r.record(1.0 / 60, c);
    return r;
}

// Writes past saveReplayFile to plant broken content. The stream is a temporary, so it is flushed
// and closed when the statement ends and the file can be read right after.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Directory order is unspecified, so the names are sorted; the last test relies on the newest
// coming last.
std::vector<std::string> asideFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string leaf = e.path().filename().string();
        if (leaf.rfind("last-replay.json.unreadable-", 0) == 0) names.push_back(leaf);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplayFile, LivesInTheDataFolder) {
    FixedEnvironment env({{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/pilot"}});
    EXPECT_EQ(replayFilePath(env), fs::path("/data/Skerryvale/last-replay.json"));
    FixedEnvironment bare;
    bare.set("HOME", "/home/pilot");
    EXPECT_EQ(replayFilePath(bare),
              fs::path("/home/pilot/.local/share/Skerryvale/last-replay.json"));
    EXPECT_FALSE(replayFilePath(FixedEnvironment{}));
}

TEST(ReplayFile, SavesWholeReplaysAndCreatesTheFolder) {
    testing::TemporaryFolder tmp;
    const fs::path file = tmp.path() / "deep" / "Skerryvale" / "last-replay.json";

    EXPECT_FALSE(saveReplayFile(std::nullopt, replayOf(20, 1)));
    EXPECT_FALSE(saveReplayFile(file, replayOf(0, 1)));  // no samples: never written
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(saveReplayFile(file, replayOf(20, 1)));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits; only the owner may read or write a replay.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(loadReplayFile(file, 0), replayOf(20, 1));

    // The second replay is shorter, 16 samples after 20, so remains of the first would show up.
    ASSERT_TRUE(saveReplayFile(file, replayOf(16, 2)));
    EXPECT_EQ(loadReplayFile(file, 0), replayOf(16, 2));
    // A refused save must leave the earlier file as it was.
    EXPECT_FALSE(saveReplayFile(file, replayOf(0, 3)));
    EXPECT_EQ(loadReplayFile(file, 0), replayOf(16, 2));
}

// While it lives the process works in `folder`, so relative names resolve inside it.
class WorkingFolder {
public:
    // The old folder is read before the change, since members are initialised ahead of the
    // constructor's body.
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    // A destructor must not throw, hence the overload that reports through an error code.
    ~WorkingFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

TEST(ReplayFile, SavesUnderEveryFormOfPath) {
    testing::TemporaryFolder tmp;
    // Declared after the temporary folder so that it is destroyed first: the process leaves the
    // folder before the folder's own cleanup runs.
    const WorkingFolder here(tmp.path());
    struct Case {
        fs::path given;
        fs::path lands;  // inside the temporary folder
    };
    const Case cases[] = {
        {"rec.json", "rec.json"},  // a bare name: the current folder
        {"./dot.json", "dot.json"},    {"sub/deeper/rec.json", "sub/deeper/rec.json"},
        {"sub/../up.json", "up.json"}, {tmp.path() / "absolute" / "rec.json", "absolute/rec.json"},
    };
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.string());
        // The seed goes up with each case, from 2 to 6, so a load can't pass by finding an earlier
        // case's replay.
        ASSERT_TRUE(saveReplayFile(c.given, replayOf(16, ++seed)));
        EXPECT_EQ(loadReplayFile(tmp.path() / c.lands, 0), replayOf(16, seed));
    }
    // Still refused: a name that is only a folder, or a folder that cannot be made.
    EXPECT_FALSE(saveReplayFile(fs::path("sub/"), replayOf(16, 1)));
    // A plain file takes the name that the next save needs for its folder.
    writeText(tmp.path() / "plain", "x");
    EXPECT_FALSE(saveReplayFile(fs::path("plain/rec.json"), replayOf(16, 1)));
}

TEST(ReplayFile, AnUnreadableFileIsKeptAsideNotOverwritten) {
    testing::TemporaryFolder tmp;
    const fs::path file = tmp.path() / "last-replay.json";
    EXPECT_FALSE(loadReplayFile(file, 0));  // missing: nothing to keep
    EXPECT_TRUE(asideFiles(tmp.path()).empty());

    // Cutting the encoded text at 100 characters imitates a file whose writing was interrupted.
    const std::string partial = encodeReplay(replayOf(20, 1)).substr(0, 100);
    writeText(file, partial);
    EXPECT_FALSE(loadReplayFile(file, 1773015000));
    EXPECT_FALSE(fs::exists(file));
    auto aside = asideFiles(tmp.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(tmp.path() / aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), partial);

    // Saving and loading a good replay neither adds to the files set aside nor removes them.
    ASSERT_TRUE(saveReplayFile(file, replayOf(20, 5)));
    EXPECT_EQ(loadReplayFile(file, 0)->seed, 5u);
    EXPECT_EQ(asideFiles(tmp.path()).size(), 1u);

    // Four more bad files, each loaded with a second argument 60 higher than the last, bring the
    // total set aside to five. The two oldest are dropped, leaving those with seeds 1, 2 and 3, so
    // the last name in order holds seed 3.
    for (int i = 0; i < 4; ++i) {
        writeText(file, "{\"seed\":" + std::to_string(i) + "}");
        EXPECT_FALSE(loadReplayFile(file, 1773015000 + 60 * (i + 1)));
    }
    aside = asideFiles(tmp.path());
    ASSERT_EQ(aside.size(), 3u);  // the newest three
    std::ifstream newest(tmp.path() / aside.back(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(newest), {}), "{\"seed\":3}");
}

}  // namespace
}  // namespace skerryvale::platform
