#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeTools.h"
#include "platform/system/ChildProcess.h"
#include "support/GoldenImage.h"

namespace skerryvale {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool exited = false;
    int status = -1;
    std::string output;
};

Outcome render(const std::vector<std::string>& arguments) {
    platform::ProcessRequest request;
    request.arguments = {SKERRYVALE_RENDER_TOOL, "--run"};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    request.captureErrors = true;
    request.timeoutSeconds = 240;
    platform::ChildProcess tool(std::move(request));
    testing::pumpUntil([&] { tool.pump(); }, [&] { return tool.finished(); }, 250);
    Outcome o;
    o.exited = tool.outcome().kind == platform::ProcessOutcome::Kind::exited;
    o.status = tool.outcome().exitCode;
    o.output = tool.outcome().output;
    return o;
}

fs::path folder() {
    const fs::path path =
        fs::temp_directory_path() / ("skerryvale-render-run-" + std::to_string(::getpid()));
    fs::create_directories(path);
    return path;
}

// Small frames of real runs, flown headless through the arena: the hangar before launch, a
// dreadnought on the field and the fighter breaking up. The renders are llvmpipe's; the
// tolerance lets the last bits of rasterization move (a quarter of a percent of the channels
// may differ by more than 6 levels, none by more than 96).
TEST(RenderRun, SmallFramesOfRealRunsMatchTheirGoldens) {
    struct Shot {
        const char* name;
        std::vector<std::string> run;
        const char* at;
        const char* file;  // the tool's name for the frame at that second
    } shots[] = {
        {"arena-hangar", {"--mode", "campaign", "--seed", "SV-00000042"}, "0", "-0.png"},
        {"arena-boss",
         {"--mode", "practice", "--seed", "SV-00000042", "--sector", "3", "--pilot", "idle"},
         "8",
         "-8.png"},
        {"arena-death",
         {"--mode", "campaign", "--seed", "SV-00000042", "--pilot", "idle"},
         "23.5",
         "-23.5.png"},
    };
    const fs::path out = folder();
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> arguments = s.run;
        const std::string prefix = (out / s.name).string();
        arguments.insert(arguments.end(), {"--at", s.at, "--size", "320x180", "--out", prefix});
        const Outcome o = render(arguments);
        if (o.exited && o.status == 4) GTEST_SKIP() << "no GL 4.5 context: " << o.output;
        ASSERT_TRUE(o.exited && o.status == 0) << o.status << ": " << o.output;
        testing::Picture picture;
        ASSERT_TRUE(testing::readPng(prefix + s.file, picture));
        ASSERT_EQ(picture.width, 320);
        ASSERT_EQ(picture.height, 180);
        testing::expectGolden(SKERRYVALE_GOLDEN_DIR, s.name, picture, {6, 400, 96});
    }
    fs::remove_all(out);
}

TEST(RenderRun, RefusesBadArgumentsWithStatusTwo) {
    const std::vector<std::vector<std::string>> rows = {
        {"--at", "1,,2", "--out", "x"},
        {"--at", "-1", "--out", "x"},
        {"--at", "1"},
        {"--out", "x"},
        {"--at", "1", "--out", "x", "--size", "0x10"},
        {"--at", "1", "--out", "x", "--pilot", "drunk"},
        {"--at", "1", "--out", "x", "--dt", "0.01", "--jitter", "3"},
    };
    for (const auto& row : rows) {
        const Outcome o = render(row);
        EXPECT_TRUE(o.exited && o.status == 2) << row[0] << " " << row[1] << ": " << o.output;
    }
}

// A second after the run is over shows its last frame and says so.
TEST(RenderRun, ASecondPastTheEndShowsTheLastFrame) {
    const fs::path out = folder();
    const std::string prefix = (out / "late").string();
    const Outcome o = render({"--mode", "practice", "--seed", "1", "--seconds", "0.5", "--at", "2",
                              "--size", "64x36", "--out", prefix});
    if (o.exited && o.status == 4) GTEST_SKIP() << "no GL 4.5 context: " << o.output;
    ASSERT_TRUE(o.exited && o.status == 0) << o.output;
    EXPECT_NE(o.output.find("shows its last frame"), std::string::npos) << o.output;
    testing::Picture picture;
    EXPECT_TRUE(testing::readPng(prefix + "-2.png", picture));
    fs::remove_all(out);
}

}  // namespace
}  // namespace skerryvale
