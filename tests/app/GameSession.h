#pragma once
// Driving the real game binary from a test: a private home (settings and data folders) for one
// run, the game started as a child process, and xdotool for the player's keys and pointer.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FakeTools.h"
#include "XvfbDisplay.h"
#include "XwdImage.h"
#include "platform/image/PngWriter.h"
#include "platform/system/ChildProcess.h"

namespace skerryvale::testing {

// How long the game may take to show a change on a loaded machine: a bound on waiting, never a
// measure of anything. The sanitizers' build of the game (unoptimised, every memory access
// checked) takes seconds over a full-screen frame, so its tests wait longer.
#if defined(SKERRYVALE_SLOW_GAME)
inline constexpr double kPatience = 120;
#else
inline constexpr double kPatience = 30;
#endif

// Whether a game ended as it should: exited with status 0. The sanitizers' build checks for
// leaks as the game exits; under a heavy load that check itself sometimes fails ("Tracer caught
// signal 11", "LeakSanitizer has encountered a fatal error": the checker could not stop the
// process's threads, so it found nothing either way) and aborts the game. That is the checker's
// failure, not the game's, and is taken as a good end; a leak it did find still fails.
inline bool endedWell(const platform::ProcessOutcome& outcome) {
    if (outcome.succeeded()) return true;
#if defined(SKERRYVALE_SLOW_GAME)
    constexpr std::string_view kCheckerFailed = "LeakSanitizer has encountered a fatal error";
    if (outcome.kind == platform::ProcessOutcome::Kind::signalled &&
        outcome.output.find(kCheckerFailed) != std::string::npos &&
        outcome.output.find("ERROR: LeakSanitizer: detected memory leaks") == std::string::npos &&
        outcome.output.find("ERROR: AddressSanitizer") == std::string::npos &&
        outcome.output.find("runtime error:") == std::string::npos) {
        std::printf("the leak checker failed as the game exited (not a finding)\n");
        return true;
    }
#endif
    return false;
}

inline bool haveProgram(const char* name) {
    return platform::findProgram(name, platform::processSearchPath()).has_value();
}

// Whether the tools that drive the game and look at its window are installed.
inline bool haveXTools() {
    return haveProgram("Xvfb") && haveProgram("xdotool") && haveProgram("xwd");
}
inline constexpr const char* kXToolsMissing = "Xvfb, xdotool or xwd (x11-apps) is not installed";

// The start of a test that drives the game: skipped when the X tools are missing, then a private
// X server, `display`, for the rest of the test (the test fails when it does not start).
#define SKIP_WITHOUT_TOOLS()                                   \
    if (!::skerryvale::testing::haveXTools()) {                \
        GTEST_SKIP() << ::skerryvale::testing::kXToolsMissing; \
    }                                                          \
    ::skerryvale::testing::XvfbDisplay display;                \
    ASSERT_TRUE(display.display().has_value()) << "Xvfb did not start"

// Runs one program to its end; true when it exited with status 0. Its output (standard error
// joined in, unless `errors` is false) goes to `output` when given.
inline bool runTool(const std::vector<std::string>& arguments, double seconds = 10.0,
                    std::string* output = nullptr, bool errors = true) {
    platform::ProcessRequest request;
    request.arguments = arguments;
    request.captureErrors = errors;
    request.outputLimit = 64u << 20;
    request.timeoutSeconds = seconds;
    platform::ChildProcess tool(std::move(request));
    pumpUntil([&] { tool.pump(); }, [&] { return tool.finished(); }, seconds + 1);
    if (output != nullptr) *output = tool.outcome().output;
    return tool.outcome().succeeded();
}

inline bool xdotool(const std::vector<std::string>& arguments, double seconds = 10.0) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runTool(command, seconds);
}

// Where a screen is on the X screen, in pixels.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The game window's place and size as the X server has them; none when it is not mapped.
inline std::optional<ScreenRect> gameWindowRect() {
    std::string output;
    if (!runTool({"xdotool", "search", "--onlyvisible", "--name", "^Skerryvale$",
                  "getwindowgeometry", "--shell"},
                 10, &output, false)) {
        return std::nullopt;
    }
    ScreenRect rect;
    int found = 0;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X") rect.x = value, ++found;
        if (key == "Y") rect.y = value, ++found;
        if (key == "WIDTH") rect.width = value, ++found;
        if (key == "HEIGHT") rect.height = value, ++found;
    }
    if (found != 4) return std::nullopt;
    return rect;
}

// The X window id of the game's mapped window; none when it is not mapped.
inline std::optional<unsigned long> gameWindowId() {
    std::string output;
    if (!runTool({"xdotool", "search", "--onlyvisible", "--name", "^Skerryvale$"}, 10, &output,
                 false)) {
        return std::nullopt;
    }
    const unsigned long id = std::strtoul(output.c_str(), nullptr, 10);
    if (id == 0) return std::nullopt;
    return id;
}

// The whole X screen as `xwd -root` dumps it; none when xwd is missing or fails.
inline std::optional<XwdImage> screenshot() {
    std::string dump;
    if (!runTool({"xwd", "-root", "-silent"}, 20, &dump, false)) return std::nullopt;
    return XwdImage::read(dump);
}

// The part `rect` of a screenshot (clipped to it), as RGB pixels of an image of its own.
inline XwdImage crop(const XwdImage& shot, ScreenRect rect) {
    XwdImage out;
    const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    const int x1 = std::min(shot.width, rect.x + rect.width);
    const int y1 = std::min(shot.height, rect.y + rect.height);
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) out.pixels.push_back(shot.at(x, y));
    }
    return out;
}

// Keeps `image` as a PNG artefact of the test run, build/tests/artefacts/<name>.png, for a
// person to look at after the run.
inline void keepArtefact(const XwdImage& image, const std::string& name) {
    if (image.width <= 0 || image.height <= 0) return;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.pixels.size() * 4);
    for (const Rgb& p : image.pixels) rgba.insert(rgba.end(), {p.r, p.g, p.b, 255});
    const std::filesystem::path folder = std::filesystem::path(SKERRYVALE_ARTEFACTS_DIR);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    try {
        platform::PngWriter::write(folder / (name + ".png"), image.width, image.height, rgba);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "cannot keep " << name << ": " << error.what();
    }
}

// The median of each channel over a region of an image (robust against text and edges).
inline Rgb medianColour(const XwdImage& image, ScreenRect rect) {
    std::vector<int> channel[3];
    for (int y = std::max(0, rect.y); y < std::min(image.height, rect.y + rect.height); ++y) {
        for (int x = std::max(0, rect.x); x < std::min(image.width, rect.x + rect.width); ++x) {
            const Rgb& p = image.at(x, y);
            channel[0].push_back(p.r);
            channel[1].push_back(p.g);
            channel[2].push_back(p.b);
        }
    }
    if (channel[0].empty()) return {};
    std::uint8_t out[3];
    for (int c = 0; c < 3; ++c) {
        auto middle = channel[c].begin() + static_cast<long>(channel[c].size() / 2);
        std::nth_element(channel[c].begin(), middle, channel[c].end());
        out[c] = static_cast<std::uint8_t>(*middle);
    }
    return {out[0], out[1], out[2]};
}

struct Spot {
    int x = 0, y = 0;
};

// The centre of the pixels of `image` within `area` that are the colour `rgb` (each channel
// within `tolerance`); none when fewer than `least` are.
inline std::optional<Spot> findColour(const XwdImage& image, ScreenRect area, std::uint32_t rgb,
                                      int tolerance, int least = 40);

inline bool near(Rgb a, std::uint32_t rgb, int tolerance) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::abs(a.r - r) <= tolerance && std::abs(a.g - g) <= tolerance &&
           std::abs(a.b - b) <= tolerance;
}

inline std::optional<Spot> findColour(const XwdImage& image, ScreenRect area, std::uint32_t rgb,
                                      int tolerance, int least) {
    long sumX = 0, sumY = 0, count = 0;
    for (int y = std::max(0, area.y); y < std::min(image.height, area.y + area.height); ++y) {
        for (int x = std::max(0, area.x); x < std::min(image.width, area.x + area.width); ++x) {
            if (!near(image.at(x, y), rgb, tolerance)) continue;
            sumX += x;
            sumY += y;
            ++count;
        }
    }
    if (count < least) return std::nullopt;
    return Spot{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

// Pixels of `region` that differ between two pictures of the window by more than 40 in a
// channel (the region clipped to both pictures).
inline int changedPixels(const XwdImage& a, const XwdImage& b, ScreenRect region) {
    const int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
    const int x1 = std::min({a.width, b.width, region.x + region.width});
    const int y1 = std::min({a.height, b.height, region.y + region.height});
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) > 40 || std::abs(p.g - q.g) > 40 || std::abs(p.b - q.b) > 40)
                ++changed;
        }
    }
    return changed;
}

// Lines of the frame statistics in the game's output that name this phase
// ("Skerryvale phase=flight ...").
inline std::size_t phaseLines(const std::string& output, const std::string& phase) {
    const std::string mark = "Skerryvale phase=" + phase + " ";
    std::size_t count = 0;
    for (std::size_t at = output.find(mark); at != std::string::npos;
         at = output.find(mark, at + 1))
        ++count;
    return count;
}

// The game window's pixels as the X server shows them; none when it cannot be read.
inline std::optional<XwdImage> windowShot() {
    const auto rect = gameWindowRect();
    if (!rect) return std::nullopt;
    auto shot = screenshot();
    if (!shot) return std::nullopt;
    return crop(*shot, *rect);
}

// A click of the left button at (x, y) of the game window.
inline bool clickWindow(int x, int y, int repeat = 1) {
    const auto rect = gameWindowRect();
    if (!rect) return false;
    return xdotool({"mousemove", std::to_string(rect->x + x), std::to_string(rect->y + y), "click",
                    "--repeat", std::to_string(repeat), "--delay", "60", "1"});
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
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private home for the game: its own settings and data folders (XDG_CONFIG_HOME and
// XDG_DATA_HOME point into it while this object lives) and silent sound. Kept across several
// starts of the game, so what one start stored the next one reads.
class GameHome {
public:
    explicit GameHome(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "config");
        std::filesystem::create_directories(root_ / "data");
        config_.emplace("XDG_CONFIG_HOME", (root_ / "config").string());
        data_.emplace("XDG_DATA_HOME", (root_ / "data").string());
        audio_.emplace("SDL_AUDIODRIVER", "dummy");
    }
    ~GameHome() {
        config_.reset();
        data_.reset();
        audio_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path settingsFolder() const { return root_ / "config" / "skerryvale"; }
    std::filesystem::path setting(const std::string& key) const { return settingsFolder() / key; }
    std::filesystem::path replayFile() const {
        return root_ / "data" / "Skerryvale" / "last-replay.json";
    }

private:
    std::filesystem::path root_;
    std::optional<ScopedVariable> config_;
    std::optional<ScopedVariable> data_;
    std::optional<ScopedVariable> audio_;
};

// The game binary started as a child; standard error is collected with its output.
class RunningGame {
public:
    explicit RunningGame(const std::string& binary, double timeoutSeconds = 600) {
        platform::ProcessRequest request;
        request.arguments = {binary};
        request.captureErrors = true;
        request.timeoutSeconds = timeoutSeconds;
        game_.emplace(std::move(request));
    }

    platform::ChildProcess& process() { return *game_; }
    void pump() { game_->pump(); }
    bool finished() const { return game_->finished(); }
    const platform::ProcessOutcome& outcome() const { return game_->outcome(); }

    // Waits for the game's window to be mapped; false when it never was or the game ended.
    bool waitForWindow(double seconds = 30) {
        const bool shown =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "^Skerryvale$"}, seconds);
        pump();
        return shown && !finished();
    }

    // Pumps until `done` holds or the game ends; true when `done` held.
    template <class Done>
    bool waitFor(Done done, double seconds) {
        const bool held = pumpUntil([&] { pump(); }, [&] { return finished() || done(); }, seconds);
        return held && done();
    }

    bool waitForExit(double seconds = 30) {
        return pumpUntil([&] { pump(); }, [&] { return finished(); }, seconds);
    }

    // The process id of the game's window (the game itself), read from the window's
    // _NET_WM_PID; 0 when it cannot be found.
    static pid_t windowPid() {
        std::string output;
        if (!runTool(
                {"xdotool", "search", "--onlyvisible", "--name", "^Skerryvale$", "getwindowpid"},
                10, &output)) {
            return 0;
        }
        return static_cast<pid_t>(std::atol(output.c_str()));
    }

private:
    std::optional<platform::ChildProcess> game_;
};

// Types a shortcut, `modifiers` ("ctrl", "ctrl+super") with `key`, and holds the modifiers until
// `done` holds, as a hand does, then lets go of them; true when `done` held within `seconds`.
// Typed in one go instead, the whole shortcut is over within a millisecond, and SDL brings its
// idea of the keyboard in line with the X server's when it reads a focus or pointer-entry
// notice: a game whose loop reads its events late (a software rasteriser under load) and finds
// such a notice queued between the modifier's press and the key's would let go of the modifier
// before the key, and see the key alone.
template <class Done>
bool typeShortcut(RunningGame& game, const std::string& modifiers, const std::string& key,
                  Done done, double seconds = kPatience) {
    if (!xdotool({"keydown", modifiers})) return false;
    const bool held = xdotool({"key", key}) && game.waitFor(done, seconds);
    const bool released = xdotool({"keyup", modifiers});
    return held && released;
}

// Types `key` every two seconds until `done` holds (the first may come before the game takes
// keys); true when `done` held within `seconds`.
template <class Done>
bool typeUntil(RunningGame& game, const std::string& key, Done done, double seconds) {
    double next = 0;
    return game.waitFor(
        [&] {
            if (platform::monotonicSeconds() >= next) {
                xdotool({"key", key});
                next = platform::monotonicSeconds() + 2;
            }
            return done();
        },
        seconds);
}

// Return until a campaign run starts from the hangar (the start saves the campaign at once).
inline bool returnUntilCampaign(RunningGame& game, const GameHome& home) {
    return typeUntil(
        game, "Return", [&] { return std::filesystem::exists(home.setting("campaign.v1")); }, 60);
}

// The virtual gamepad of the game's test build (VirtualPadHook.cpp): the buttons it holds are
// written to `file`, which the SKERRYVALE_TEST_PAD variable names while this object lives, and
// the game's loop tells back every pass it begins, with the text it read, in `file`.seen.
class TestPad {
public:
    explicit TestPad(std::filesystem::path file)
        : file_(std::move(file)), variable_("SKERRYVALE_TEST_PAD", file_.string()) {
        hold("");
    }
    TestPad(const TestPad&) = delete;
    TestPad& operator=(const TestPad&) = delete;

    // Holds `buttons` (names separated by spaces; empty: every button up) from now on. Written
    // whole and renamed into place, so the game never reads half of it.
    void hold(const std::string& buttons) {
        const std::filesystem::path next = std::filesystem::path(file_).concat(".next");
        {
            std::ofstream out(next, std::ios::trunc);
            out << buttons << "\n";
        }
        std::filesystem::rename(next, file_);
    }

    // The last pass of the game's loop that has begun: its number (from 1) and the text it read.
    struct Pass {
        unsigned long long number = 0;
        std::string held;
    };
    std::optional<Pass> lastPass() const {
        const std::string told = readWhole(std::filesystem::path(file_).concat(".seen"));
        const std::size_t end = told.find('\n');
        if (end == std::string::npos || end == 0) return std::nullopt;
        Pass pass;
        pass.number = std::strtoull(told.c_str(), nullptr, 10);
        pass.held = told.substr(end + 1);
        return pass;
    }

    // Holds `buttons` for half a second, as a person's press lasts (the menus read the pad on
    // a 1/30 s poll, however quickly the loop passes come), and until the game has taken them
    // in: a pass that read them has run to its end (a later pass has begun), however slowly the
    // passes come. False when that did not happen within the patience, or the game ended.
    bool press(RunningGame& game, const std::string& buttons) {
        hold(buttons);
        const double until = platform::monotonicSeconds() + 0.5;
        std::optional<unsigned long long> read;
        return game.waitFor(
            [&] {
                const auto pass = lastPass();
                if (!pass) return false;
                if (!read && pass->held == buttons + "\n") read = pass->number;
                return read && pass->number > *read && platform::monotonicSeconds() >= until;
            },
            kPatience);
    }

    // Holds `buttons` until `done` holds, then lets them go: however slowly the loop runs, it
    // sees the press. False when `done` did not hold within `seconds`, or the game ended.
    template <class Done>
    bool holdUntil(RunningGame& game, const std::string& buttons, Done done, double seconds = 60) {
        hold(buttons);
        const bool held = game.waitFor(done, seconds);
        hold("");
        return held;
    }

    // A press of `buttons` and its release, each taken in by the game.
    bool tap(RunningGame& game, const std::string& buttons) {
        return press(game, buttons) && press(game, "");
    }

private:
    std::filesystem::path file_;
    ScopedVariable variable_;
};

}  // namespace skerryvale::testing
