/*
 * Turns the command line into run options, a sorted list of seconds and a picture size, then plays
 * one run forward and saves a picture each time its clock reaches the next listed second. Every
 * argument is checked before the GL context is made, so a bad one returns 2 without any drawing.
 * The run and the shots share one arena by reference: the run is stepped up to the wanted second,
 * then the shot draws the arena as it stands. Time never goes back, so the seconds must be in
 * order before the flight starts.
 */
#include "RunFrames.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ArenaRun.h"
#include "engine/Clock.h"
#include "graphics/Arena.h"
#include "graphics/ArenaAssets.h"
#include "graphics/ArenaRenderer.h"
#include "platform/gl/HeadlessContext.h"
#include "platform/gl/Objects.h"
#include "platform/image/PngWriter.h"
#include "platform/scene/Art.h"
#include "platform/text/UnicodeCase.h"
#include "sim/RunArguments.h"

namespace skerryvale::tools {

namespace {

// The real date, unlike the fixed one of the headless flights: anything a run takes from the date
// follows the day it is made on.
class SystemClock final : public Clock {
public:
    Date now() const override {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        // A duration in double keeps the fraction of a second, whatever tick the system clock
        // counts in.
        return Date{std::chrono::duration<double>(since).count()};
    }
};

// Returns the exit status, so a caller can report and leave in one statement.
int usage(const std::string& why) {
    std::fprintf(stderr,
                 "skerryvale-render: %s\n"
                 "usage: skerryvale-render --run %s --at S1,S2,... --out PREFIX [--size WxH]\n",
                 why.c_str(), sim::RunArguments::kUsage);
    return 2;
}

// "0,12.5,40": seconds in increasing order, each 0 or more.
std::optional<std::vector<double>> parseSeconds(std::string_view text) {
    std::vector<double> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        double value = 0;
        if (!sim::parseNumber(item, value) || value < 0 || value > 1e7) return std::nullopt;
        out.push_back(value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        // A comma must be followed by another number: "1,2," is refused here, where the loop would
        // otherwise just end and accept it.
        if (text.empty()) return std::nullopt;
    }
    if (out.empty() || out.size() > 1000) return std::nullopt;
    // The seconds may be typed in any order. Sorted, the first tells whether the hangar is wanted
    // and the last how long to fly.
    std::sort(out.begin(), out.end());
    return out;
}

// %g drops trailing zeros and keeps six significant digits: 12.5 gives PREFIX-12.5.png, 40 gives
// PREFIX-40.png and 1234.567 gives PREFIX-1234.57.png.
std::string fileFor(const std::string& prefix, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "-%g.png", seconds);
    return prefix + text;
}

// Holds the arena and renderer by reference, so both must outlive it, but owns the target texture.
// The width and height must be those the texture was made with, since the drawing and the reading
// back both use them.
struct Shots {
    graphics::Arena& arena;
    graphics::ArenaRenderer& renderer;
    gl::Texture target;
    int width;
    int height;

    // The arena's current frame as a PNG file. The nebula is computed on even frames only, so
    // a shot that would fall on an odd one draws a frame before it.
    bool write(const std::string& file) {
        // The result is not looked at: the next submit draws the same arena over it, and that one
        // decides.
        if (renderer.frameIndex() % 2 == 1) renderer.submit(arena, {target.get(), width, height});
        if (!renderer.submit(arena, {target.get(), width, height})) {
            std::fprintf(stderr, "skerryvale-render: the frame for %s could not be drawn\n",
                         file.c_str());
            return false;
        }
        const std::vector<std::uint8_t> rgba = gl::readTextureBytes(target, width, height, 4);
        // Caught here so that a file that can't be written ends in status 3; the handler in
        // renderRun would make it 1.
        try {
            platform::PngWriter::write(file, width, height, rgba);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
            return false;
        }
        return true;
    }
};

}  // namespace

int renderRun(int argc, char** argv) {
    const platform::UnicodeCase textCase;
    sim::RunArguments arguments(textCase);
    std::optional<std::vector<double>> at;
    std::string prefix;
    int width = 1280, height = 720;
    bool secondsGiven = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Options come in pairs from argv[2] on, so a last word without a value is refused before
        // its name is looked at.
        if (i + 1 >= argc) return usage("missing value after " + std::string(option));
        const std::string_view value = argv[++i];
        if (sim::RunArguments::names(option)) {
            if (const auto error = arguments.take(option, value)) return usage(*error);
            secondsGiven = secondsGiven || option == "--seconds";
        } else if (option == "--at") {
            at = parseSeconds(value);
            if (!at) return usage("--at takes seconds separated by commas, such as 0,12.5,40");
        } else if (option == "--out") {
            if (value.empty()) return usage("--out takes a file name prefix");
            prefix = std::string(value);
        } else if (option == "--size") {
            const std::size_t x = value.find('x');
            std::int64_t w = 0, h = 0;
            // A missing x is tested first because npos + 1 wraps to 0: "640" would otherwise be
            // read as both width and height. The range is checked in 64 bits, before the narrowing
            // to int.
            if (x == std::string_view::npos || !sim::parseInteger(value.substr(0, x), w) ||
                !sim::parseInteger(value.substr(x + 1), h) || w < 1 || h < 1 || w > 8192 ||
                h > 8192) {
                return usage("--size needs WIDTHxHEIGHT, each 1 to 8192");
            }
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        } else {
            return usage("unknown option " + std::string(option));
        }
    }
    if (const auto error = arguments.finish()) return usage(*error);
    if (!at) return usage("--at is missing");
    if (prefix.empty()) return usage("--out is missing");
    sim::RunOptions options = arguments.options;
    // Runs a little past the last shot, so the time limit does not end the flight before it: --at
    // 0,12.5,40 flies 40.1 seconds.
    if (!secondsGiven) options.seconds = at->back() + 0.1;

    try {
        // Made first and so destroyed last: the renderer, the arena and the target texture need
        // the context while they are built and while they are released.
        gl::HeadlessContext context;
        const scene::Art art = scene::Art::forExecutable();
        graphics::ArenaRenderer renderer(graphics::ArenaRenderer::Inputs::load(art));
        graphics::Arena arena(graphics::ArenaAssets::load(art), false);
        while (!renderer.startUp(arena)) {
        }
        Shots shots{arena, renderer, gl::createTexture2D(GL_SRGB8_ALPHA8, width, height), width,
                    height};
        const SystemClock clock;
        ArenaRun run(options, clock, arena);
        std::size_t next = 0;
        // Drawn before the first frame of the run, while the hangar is still there to show.
        if ((*at)[0] == 0) {
            run.showHangar();
            if (!shots.write(fileFor(prefix, 0))) return 3;
            next = 1;
        }
        bool flying = true;
        // Flies whole frames until the clock reaches the second, so with steps of 1/60 a shot at
        // 0.02 shows the frame at 0.033. The 1e-9 lets a sum of steps that falls a hair short of
        // the second count as reached.
        while (next < at->size()) {
            while (flying && run.seconds() + 1e-9 < (*at)[next]) flying = run.frame();
            // Once the run has ended it stays ended: each later second gets its own message and
            // picture.
            if (!flying) {
                std::fprintf(stderr,
                             "skerryvale-render: the run ended after %.3f s; %g s shows its last "
                             "frame\n",
                             run.seconds(), (*at)[next]);
            }
            if (!shots.write(fileFor(prefix, (*at)[next]))) return 3;
            ++next;
        }
        // Reached even when the run ended early, which is reported but is not a failure.
        return 0;
    } catch (const gl::ContextUnavailable& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 4;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skerryvale-render: %s\n", e.what());
        return 1;
    }
}

}  // namespace skerryvale::tools
