// Input latency of the driven game: the time from a key event reaching the X server to the
// first presented frame that shows its effect, measured from outside the game as a player's
// eye would. The game runs in flight in a private Xvfb; the benchmark types F10 (XTest) and
// reads the screen back until the menu bar's open title shows, then closes the bar with Escape.
// F10 goes the way every key of the game goes: polled at the top of the main loop, handled,
// and drawn and presented in that same pass.
//
// The budget is one frame plus the swap: a key landing just after a poll waits for the next
// pass (at most one frame at 60 Hz), and its frame is then drawn and presented. The swap is
// measured in the same run by a reference window of the game's size and kind beside the game's
// (an SDL window with an OpenGL 4.5 context, vsync on, on the same X server and software
// renderer): the time to present a cleared 1280 x 720 frame, one swap timed after each key.
// Reported: the latencies, the reference swap, and each latency as a fraction of the budget
// (1/60 s plus the median reference swap) and in frames.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "XProbe.h"
#include "XvfbDisplay.h"
#include "platform/system/ChildProcess.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlSession.h"

namespace {

using namespace skerryvale;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;

// A screen wide enough for the game's window and the reference window side by side: the game
// centres itself; the reference window sits in the top-left corner.
constexpr int kScreenWidth = 3840, kScreenHeight = 1080;
constexpr int kWindowX = (kScreenWidth - 1280) / 2;
constexpr int kWindowY = (kScreenHeight - 720) / 2;
// Inside the application menu's title highlight, left of its text.
constexpr int kProbeX = kWindowX + 12, kProbeY = kWindowY + 10, kProbeSize = 4;

double since(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

bool lit(const std::array<double, 3>& now, const std::array<double, 3>& closed) {
    // The open title's highlight lifts green and blue well above the closed bar's dark.
    return now[1] > closed[1] + 25 && now[2] > closed[2] + 25;
}

struct Session {
    std::unique_ptr<testing::XvfbDisplay> display;
    std::optional<platform::SdlSession> sdl;
    std::optional<platform::GameWindow> reference;
    std::unique_ptr<platform::ChildProcess> game;
    std::unique_ptr<bench::XProbe> probe;
    std::array<double, 3> closed{};
    bool ready = false;
    std::string why;

    // Presents one cleared frame in the reference window; the seconds the swap took.
    double referenceSwap() {
        glClearColor(3 / 255.f, 8 / 255.f, 19 / 255.f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const auto start = Clock::now();
        reference->swap();
        return since(start);
    }

    template <class Done>
    bool waitFor(Done done, double limit) {
        const auto start = Clock::now();
        while (!done()) {
            game->pump();
            SDL_PumpEvents();
            if (game->finished() || since(start) > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::array<double, 3> probed() {
        return probe->meanColour(kProbeX, kProbeY, kProbeSize, kProbeSize);
    }
};

// Starts the X server, the reference window and the game in flight; `why` says what failed.
void start(Session& out) {
    out.display = std::make_unique<testing::XvfbDisplay>("3840x1080x24");
    if (!out.display->display()) {
        out.why = "Xvfb is not installed or did not start";
        return;
    }
    out.probe = std::make_unique<bench::XProbe>();
    if (!out.probe->ok()) {
        out.why = "no X display with the XTest extension";
        return;
    }
    try {
        out.sdl.emplace();
        platform::WindowSettings settings;
        settings.title = "Latency reference";
        out.reference.emplace(settings);
        SDL_SetWindowPosition(out.reference->sdlWindow(), 0, 0);
    } catch (const std::exception& error) {
        out.why = std::string("no reference window: ") + error.what();
        return;
    }
    char folder[] = "/tmp/skerryvale-latency-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        out.why = "no temporary folder";
        return;
    }
    const std::string home = folder;
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::ProcessRequest request;
    request.arguments = {SKERRYVALE_GAME_BINARY};
    request.captureOutput = false;
    out.game = std::make_unique<platform::ChildProcess>(std::move(request));
    // In flight: Return starts a campaign run once the window shows (the start saves it).
    const std::string saved = home + "/config/skerryvale/campaign.v1";
    const auto start = Clock::now();
    double nextReturn = 1.0;
    const bool flying = out.waitFor(
        [&] {
            if (since(start) > nextReturn) {
                out.probe->tap("Return");
                nextReturn += 1.0;
            }
            return ::access(saved.c_str(), F_OK) == 0;
        },
        60);
    if (!flying) {
        out.why = "the game did not start a run";
        return;
    }
    out.closed = out.probed();
    out.ready = true;
}

Session& session() {
    static Session s;
    static const bool started = (start(s), true);
    (void)started;
    return s;
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size()));
    return values[std::min(values.size() - 1, at)];
}

void ReferenceSwap(benchmark::State& state) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    for (auto _ : state) state.SetIterationTime(s.referenceSwap());
}
BENCHMARK(ReferenceSwap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void KeyToPresentedFrame(benchmark::State& state) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    std::vector<double> latencies, swaps;
    for (auto _ : state) {
        // Somewhere in the frame: the key should not land on the same phase every time.
        std::this_thread::sleep_for(
            std::chrono::microseconds(1000 + (2371 * latencies.size()) % 17000));
        const auto sent = Clock::now();
        s.probe->tap("F10");
        bool shown = false;
        while (since(sent) < 2) {
            if (lit(s.probed(), s.closed)) {
                shown = true;
                break;
            }
        }
        const double latency = since(sent);
        if (!shown) {
            state.SkipWithError("the menu bar never showed");
            return;
        }
        state.SetIterationTime(latency);
        latencies.push_back(latency);
        state.PauseTiming();
        swaps.push_back(s.referenceSwap());
        s.probe->tap("Escape");
        s.waitFor([&] { return !lit(s.probed(), s.closed); }, 2);
        state.ResumeTiming();
    }
    const double swap = quantile(swaps, 0.5);
    const double budget = kFrame + swap;
    state.counters["medianMs"] = quantile(latencies, 0.5) * 1e3;
    state.counters["p95Ms"] = quantile(latencies, 0.95) * 1e3;
    state.counters["maxMs"] = quantile(latencies, 1.0) * 1e3;
    state.counters["swapMs"] = swap * 1e3;
    state.counters["medianFrames"] = quantile(latencies, 0.5) / kFrame;
    state.counters["medianOfBudget"] = quantile(latencies, 0.5) / budget;
    state.counters["p95OfBudget"] = quantile(latencies, 0.95) / budget;
    state.counters["maxOfBudget"] = quantile(latencies, 1.0) / budget;
}
BENCHMARK(KeyToPresentedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
