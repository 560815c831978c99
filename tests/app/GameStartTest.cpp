// The whole game: started in its own X server with silent sound, Return starts a campaign run,
// Ctrl+Q saves it and quits.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FakeTools.h"
#include "XvfbDisplay.h"
#include "engine/CampaignCoding.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Environment.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;

bool haveProgram(const char* name) {
    return platform::findProgram(name, platform::processSearchPath()).has_value();
}

// Runs one xdotool command to its end.
bool xdotool(const std::vector<std::string>& arguments, double seconds = 10.0) {
    platform::ProcessRequest request;
    request.arguments.push_back("xdotool");
    for (const std::string& argument : arguments) request.arguments.push_back(argument);
    request.timeoutSeconds = seconds;
    platform::ChildProcess tool(std::move(request));
    testing::pumpUntil([&] { tool.pump(); }, [&] { return tool.finished(); }, seconds + 1);
    return tool.outcome().succeeded();
}

class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = ::getenv(name)) old_.emplace(old);
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Game, ReturnStartsACampaignAndControlQSavesIt) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    testing::XvfbDisplay display;
    if (!display.display()) GTEST_SKIP() << "Xvfb did not start";

    const fs::path home =
        fs::temp_directory_path() / fs::path("skerryvale-game").concat(std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "config");
    fs::create_directories(home / "data");
    ScopedVariable config("XDG_CONFIG_HOME", (home / "config").string());
    ScopedVariable data("XDG_DATA_HOME", (home / "data").string());
    ScopedVariable audio("SDL_AUDIODRIVER", "dummy");

    platform::ProcessRequest request;
    request.arguments = {SKERRYVALE_GAME_BINARY};
    request.timeoutSeconds = 60;
    platform::ChildProcess game(std::move(request));

    ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Skerryvale$"}, 20))
        << "the window never appeared";
    ASSERT_FALSE(game.finished());
    // Let the scene hand-back arrive before the key.
    testing::pumpUntil([&] { game.pump(); }, [] { return false; }, 0.5);
    ASSERT_TRUE(xdotool({"key", "Return"}));
    testing::pumpUntil([&] { game.pump(); }, [] { return false; }, 0.5);
    ASSERT_TRUE(xdotool({"key", "ctrl+q"}));
    ASSERT_TRUE(testing::pumpUntil([&] { game.pump(); }, [&] { return game.finished(); }, 20))
        << "the game did not quit";
    EXPECT_TRUE(game.outcome().succeeded()) << "exit code " << game.outcome().exitCode;

    const fs::path saved = home / "config" / "skerryvale" / "campaign.v1";
    ASSERT_TRUE(fs::exists(saved)) << "no saved campaign";
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Campaign campaign = decodeCampaign(bytes);
    EXPECT_EQ(campaign.wave, 1);
    EXPECT_EQ(campaign.workshop, std::optional<bool>(false));
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    fs::remove_all(home);
}

}  // namespace
}  // namespace skerryvale
