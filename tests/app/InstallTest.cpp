// The game installed into a fresh prefix as a packager would (cmake --install): everything a
// desktop needs to list and start it is in place and valid, and the installed game starts from
// there, with its assets found in <prefix>/share/skerryvale.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "GameSession.h"
#include "TemporaryFolder.h"
#include "XvfbDisplay.h"
#include "engine/CampaignCoding.h"
#include "platform/scene/Image.h"
#include "platform/system/SystemClocks.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;
using testing::haveProgram;
using testing::readWhole;
using testing::runTool;

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// One installation for every test of this file.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new testing::TemporaryFolder();
        output_ = new std::string();
        installed_ = runTool({SKERRYVALE_CMAKE, "--install", SKERRYVALE_BUILD_DIR, "--prefix",
                              prefix_->path().string()},
                             300, output_);
    }
    static void TearDownTestSuite() {
        delete prefix_;
        delete output_;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed:\n" << *output_; }

    static fs::path prefix() { return prefix_->path(); }

private:
    static inline testing::TemporaryFolder* prefix_ = nullptr;
    static inline std::string* output_ = nullptr;
    static inline bool installed_ = false;
};

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> desktopEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (inGroup && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

TEST_F(Installed, TheGameAndEveryAssetAndFontOfTheBuildTree) {
    const fs::path game = prefix() / "bin" / "skerryvale";
    ASSERT_TRUE(fs::is_regular_file(game));
    EXPECT_NE(fs::status(game).permissions() & fs::perms::owner_exec, fs::perms::none);

    // Every file the build generated (models, pictures, tables, fonts), byte for byte.
    const fs::path built = SKERRYVALE_BUILD_ASSETS_DIR;
    const fs::path shared = prefix() / "share" / "skerryvale";
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".part") continue;
        const fs::path relative = fs::relative(entry.path(), built);
        names.insert(relative.string());
        const fs::path copy = shared / relative;
        ASSERT_TRUE(fs::is_regular_file(copy)) << relative;
        EXPECT_EQ(readWhole(copy), readWhole(entry.path())) << relative;
    }
    for (const char* name :
         {"fighter.glb", "seraph.glb", "fittings.json", "fittings.bin", "space.webp",
          "pickup-shield.webp", "flight-room.hdr", "smaa-area.png", "smaa-search.png"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
}

TEST_F(Installed, ADesktopEntryForAnArcadeGameWithItsIcons) {
    const fs::path entry = prefix() / "share" / "applications" / "skerryvale.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    const auto keys = desktopEntry(readWhole(entry));
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_EQ(keys.at("Name"), "Skerryvale");
    EXPECT_EQ(keys.at("Exec"), "skerryvale");
    EXPECT_EQ(keys.at("Icon"), "skerryvale");
    EXPECT_EQ(keys.at("Terminal"), "false");
    EXPECT_EQ(keys.at("Categories"), "Game;ArcadeGame;");

    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::string bytes = readWhole(prefix() / "share" / "icons" / "hicolor" / folder /
                                            "apps" / "skerryvale.png");
        const auto image = scene::decodeImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, size);
        EXPECT_EQ(image->height, size);
    }

    if (!haveProgram("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    }
    std::string report;
    EXPECT_TRUE(runTool({"desktop-file-validate", entry.string()}, 30, &report)) << report;
}

TEST_F(Installed, AppStreamMetainfoThatTheValidatorAccepts) {
    const fs::path metainfo =
        prefix() / "share" / "metainfo" / "org.skerryvale.skerryvale.metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    const std::string text = readWhole(metainfo);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">skerryvale.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(text.find("<release version=\"" SKERRYVALE_VERSION "\""), std::string::npos);
    EXPECT_EQ(text.find('@'), std::string::npos) << "a placeholder was left unfilled";

    if (!haveProgram("appstreamcli")) {
        GTEST_SKIP() << "appstreamcli (appstream) is not installed";
    }
    std::string report;
    EXPECT_TRUE(runTool({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo.string()},
                        60, &report))
        << report;
    // The whole tree: the metainfo, the desktop entry it launches and the icons it finds.
    EXPECT_TRUE(
        runTool({"appstreamcli", "validate-tree", "--no-net", prefix().string()}, 60, &report))
        << report;
}

// The installed game, started with no display but a private X server: its window opens, Return
// starts a campaign run (which saves it at once) and Ctrl+Q quits cleanly.
TEST_F(Installed, TheInstalledGameStartsPlaysAndQuits) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    testing::XvfbDisplay display;
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start";
    testing::GameHome home("skerryvale-installed");

    testing::RunningGame game((prefix() / "bin" / "skerryvale").string());
    ASSERT_TRUE(game.waitForWindow()) << game.outcome().output;
    double nextReturn = 0;
    const bool started = game.waitFor(
        [&] {
            if (platform::monotonicSeconds() >= nextReturn) {
                testing::xdotool({"key", "Return"});
                nextReturn = platform::monotonicSeconds() + 2;
            }
            return fs::exists(home.setting("campaign.v1"));
        },
        60);
    ASSERT_TRUE(started) << "Return never started a run:\n" << game.outcome().output;
    ASSERT_TRUE(testing::xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(game.waitForExit()) << "the game did not quit";
    EXPECT_TRUE(testing::endedWell(game.outcome())) << game.outcome().output;
    // The fonts came from the installed share folder: the game says once when it has to use a
    // substitute, and it did not (when the build has the fonts to install).
    if (fs::exists(fs::path(SKERRYVALE_BUILD_ASSETS_DIR) / "Fonts" / "Oxanium-SemiBold.ttf")) {
        EXPECT_EQ(game.outcome().output.find("interface fonts missing"), std::string::npos)
            << game.outcome().output;
    }

    const std::string saved = readWhole(home.setting("campaign.v1"));
    EXPECT_NO_THROW((void)decodeCampaign(saved)) << saved;
}

}  // namespace
}  // namespace skerryvale
