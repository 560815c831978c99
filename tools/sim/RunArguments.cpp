/*
 * Turns option and value pairs from a command line into the RunOptions of a headless run. A caller
 * asks names() whether an option belongs here, hands the pair to take(), and calls finish() after
 * the last pair, because a clash between two options shows only then. Errors come back as text and
 * an empty optional means success. A refused value leaves the options as they were, and a repeated
 * option replaces its earlier value.
 */
#include "sim/RunArguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/Campaign.h"
#include "engine/ChallengeSeed.h"
#include "engine/RunMode.h"

namespace skerryvale::sim {

bool parseNumber(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Stopping short of the end refuses "12x"; the finite check refuses "nan", "inf" and overflow
    // such as "1e999". `out` keeps its old value on failure.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool parseInteger(std::string_view text, std::int64_t& out) {
    // Twenty characters hold the longest 64-bit value, -9223372036854775808.
    if (text.empty() || text.size() > 20) return false;
    const std::string copy(text);
    char* end = nullptr;
    // strtoll reports overflow through errno and never clears it, so an old error would refuse a
    // good number.
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    if (end != copy.c_str() + copy.size() || errno != 0) return false;
    out = value;
    return true;
}

bool RunArguments::names(std::string_view option) {
    // Keep this list in step with the branches of take(): a name missing here never reaches its
    // branch through a caller that asks first.
    for (const char* name :
         {"--mode", "--seed", "--sector", "--seconds", "--dt", "--jitter", "--pilot"}) {
        if (option == name) return true;
    }
    return false;
}

std::optional<std::string> RunArguments::take(std::string_view option, std::string_view value) {
    if (option == "--mode") {
        const auto mode = runModeFromRawValue(value);
        if (!mode) return "unknown mode \"" + std::string(value) + "\"";
        options.mode = *mode;
    } else if (option == "--seed") {
        const auto seed = ChallengeSeed::parseCode(value, textCase_);
        if (!seed) return std::string("empty seed");
        options.seed = *seed;
    } else if (option == "--sector") {
        std::int64_t sector = 0;
        if (!parseInteger(value, sector) || sector < 1 || sector > Campaign::kMaxSector) {
            return std::string("--sector takes a whole number from 1 to 9999");
        }
        options.sector = sector;
    } else if (option == "--seconds") {
        double seconds = 0;
        if (!parseNumber(value, seconds) || seconds < 0 || seconds > 1e7) {
            return std::string("--seconds takes a number of seconds from 0 to 10000000");
        }
        options.seconds = seconds;
    } else if (option == "--dt") {
        double dt = 0;
        // A shorter step would stop adding to a long run's total and never end it.
        if (!parseNumber(value, dt) || dt < kMinFrameStep || dt > kMaxFrameStep) {
            return std::string("--dt takes a frame step from 0.0001 to 0.05 seconds");
        }
        options.dt = dt;
        // The default dt looks like a chosen one, so finish() needs this flag to know that the
        // option was given.
        fixedDt_ = true;
    } else if (option == "--jitter") {
        const auto seed = ChallengeSeed::parseCode(value, textCase_);
        if (!seed) return std::string("empty jitter seed");
        options.jitter = *seed;
    } else if (option == "--pilot") {
        if (value == "idle") {
            options.pilot = Pilot::idle;
        } else if (value == "scripted") {
            options.pilot = Pilot::scripted;
        } else if (value == "random") {
            options.pilot = Pilot::random;
        } else {
            return std::string("--pilot is idle, scripted or random");
        }
    } else {
        return "unknown option " + std::string(option);
    }
    return std::nullopt;
}

std::optional<std::string> RunArguments::finish() const {
    if (fixedDt_ && options.jitter) return std::string("--dt and --jitter exclude each other");
    return std::nullopt;
}

}  // namespace skerryvale::sim
