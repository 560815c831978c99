/*
 * Checks how the settings, data, pictures and assets folders are derived from environment
 * variables and from the place of the executable. Most tests pass a FixedEnvironment, so the
 * result doesn't depend on the user's own variables, and turn the optional path into text for
 * comparison with a table row. Tests that need real files build them in a TemporaryFolder, while
 * two look at the running process itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Paths.h"

namespace skerryvale::platform {
namespace {

namespace fs = std::filesystem;

// Gives an absent path a visible form, so a table row can expect "(none)" and a failed comparison
// prints something readable.
std::string text(const std::optional<fs::path>& path) {
    return path ? path->string() : "(none)";
}

TEST(Paths, FollowTheXdgRulesWithHomeFallbacks) {
    struct Row {
        const char* what;
        std::map<std::string, std::string, std::less<>> variables;
        const char* settings;
        const char* data;
    };
    // The settings folder is spelled skerryvale and the data folder Skerryvale, which are
    // different names on a case-sensitive file system. Each folder is resolved by itself: in the
    // last row XDG_CONFIG_HOME alone is enough for settings, while data has neither its own
    // variable nor a home to fall back on.
    const Row rows[] = {
        {"defaults below home",
         {{"HOME", "/home/ada"}},
         "/home/ada/.config/skerryvale",
         "/home/ada/.local/share/Skerryvale"},
        {"XDG folders win",
         {{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/dat"}},
         "/cfg/skerryvale",
         "/dat/Skerryvale"},
        {"relative and empty XDG values are ignored",
         {{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}},
         "/home/ada/.config/skerryvale",
         "/home/ada/.local/share/Skerryvale"},
        {"no home at all", {}, "(none)", "(none)"},
        {"relative home", {{"HOME", "ada"}}, "(none)", "(none)"},
        {"XDG without home", {{"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/skerryvale", "(none)"},
    };
    for (const Row& row : rows) {
        const FixedEnvironment environment(row.variables);
        EXPECT_EQ(text(settingsFolder(environment)), row.settings) << row.what;
        EXPECT_EQ(text(dataFolder(environment)), row.data) << row.what;
    }
}

// The temporary folder plays the part of XDG_CONFIG_HOME, which is where user-dirs.dirs is looked
// up.
TEST(Paths, PicturesFolderComesFromUserDirs) {
    skerryvale::testing::TemporaryFolder folder;
    const fs::path config = folder.path();
    struct Row {
        const char* userDirs;  // nullptr: no file
        const char* expected;
    };
    // $HOME in a value stands for the HOME variable, and a trailing slash is dropped, so "$HOME/"
    // gives /home/ada. A last line without a newline still counts. A relative path or a missing
    // closing quote makes the entry void, and the result is Pictures below home.
    const Row rows[] = {
        {nullptr, "/home/ada/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/ada/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ada"},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", "/home/ada/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/unterminated\n", "/home/ada/Pictures"},
    };
    for (const Row& row : rows) {
        // Clears what the previous row left. Removing a file that doesn't exist is no error, so
        // the first row passes here too.
        fs::remove(config / "user-dirs.dirs");
        if (row.userDirs) {
            ASSERT_TRUE(writeFileAtomically(config / "user-dirs.dirs", row.userDirs));
        }
        const FixedEnvironment environment({{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", config}});
        EXPECT_EQ(text(picturesFolder(environment)), row.expected)
            << (row.userDirs ? row.userDirs : "no file");
    }
    // XDG_PICTURES_DIR set as a variable wins over the Pictures folder below home.
    const FixedEnvironment overridden({{"HOME", "/home/ada"}, {"XDG_PICTURES_DIR", "/pics"}});
    EXPECT_EQ(text(picturesFolder(overridden)), "/pics");
    EXPECT_EQ(text(picturesFolder(FixedEnvironment())), "(none)");
}

TEST(Paths, TheExecutableFolderIsTheRunningBinarys) {
    const auto folder = executableFolder();
    // Stops the test before the dereferences below if no folder was found.
    ASSERT_TRUE(folder.has_value());
    // This test binary is built into <build>/tests, which has no assets of its own.
    EXPECT_EQ(folder->filename(), "tests");
    // Ties the test to the build: renaming the test binary or its output folder breaks these two
    // checks.
    EXPECT_TRUE(fs::exists(*folder / "platform_system_tests"));
    // Both sides may be "(none)"; what counts is that assetsFolder applies the same search to the
    // executable's own folder.
    EXPECT_EQ(text(assetsFolder()), text(assetsFolderFor(*folder)));
}

// The build tree keeps the assets in bin/Assets beside the game; an installed game has them in
// <prefix>/share/skerryvale beside <prefix>/bin.
TEST(Paths, AssetsBesideTheExecutableElseInTheInstalledShareFolder) {
    struct Row {
        const char* what;
        std::vector<const char*> folders;  // made below the temporary root
        const char* expected;              // below the root, or "(none)"
    };
    // The search starts from bin in every row. The last row has near misses, a different
    // capitalisation and another folder below share, and neither may be accepted.
    const Row rows[] = {
        {"build tree", {"bin/Assets"}, "bin/Assets"},
        {"installed", {"bin", "share/skerryvale"}, "share/skerryvale"},
        {"both: the one beside wins", {"bin/Assets", "share/skerryvale"}, "bin/Assets"},
        {"neither", {"bin", "share/Skerryvale", "share/games"}, "(none)"},
    };
    for (const Row& row : rows) {
        testing::TemporaryFolder root;
        // With an empty root the joined paths would be relative, and the folders would be created
        // in the current directory.
        ASSERT_FALSE(root.path().empty());
        for (const char* folder : row.folders) fs::create_directories(root.path() / folder);
        const std::string expected = std::string(row.expected) == "(none)"
                                         ? "(none)"
                                         : (root.path() / row.expected).string();
        EXPECT_EQ(text(assetsFolderFor(root.path() / "bin")), expected) << row.what;
    }
    // A file where the folder should be is not a folder of assets.
    testing::TemporaryFolder root;
    fs::create_directories(root.path() / "bin");
    fs::create_directories(root.path() / "share");
    std::FILE* file = std::fopen((root.path() / "share" / "skerryvale").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(text(assetsFolderFor(root.path() / "bin")), "(none)");
}

TEST(Environment, ProcessEnvironmentReadsRealVariables) {
    ::setenv("SKERRYVALE_PATHS_TEST", "value with spaces", 1);
    ::unsetenv("SKERRYVALE_PATHS_TEST_UNSET");
    // The variable set above must come back whole, spaces included, and the unset one must be
    // absent rather than empty.
    const ProcessEnvironment environment;
    EXPECT_EQ(environment.variable("SKERRYVALE_PATHS_TEST"),
              std::optional<std::string>("value with spaces"));
    EXPECT_FALSE(environment.variable("SKERRYVALE_PATHS_TEST_UNSET").has_value());
}

}  // namespace
}  // namespace skerryvale::platform
