// skerryvale-sim: flies one run without a display and prints one JSON object.
//
//   skerryvale-sim [--mode campaign|practice|daily|weekly|customSeed|bossRush] [--seed CODE]
//                  [--sector N] [--seconds S] [--dt S | --jitter SEED] [--pilot idle|scripted]
//
// --seed takes any seed code or phrase, read exactly as the game reads a typed code (so 12345
// is hexadecimal); for a campaign it is the campaign's seed. Bad options: one line on standard
// error and exit status 2.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/ChallengeSeed.h"
#include "engine/Clock.h"
#include "platform/text/UnicodeCase.h"
#include "sim/HeadlessRun.h"

namespace {

using namespace skerryvale;

class SystemClock final : public Clock {
public:
    Date now() const override {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return Date{std::chrono::duration<double>(since).count()};
    }
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "skerryvale-sim: %s\n", message.c_str());
    std::exit(2);
}

bool parseNumber(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool parseInteger(std::string_view text, std::int64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    if (end != copy.c_str() + copy.size() || errno != 0) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const platform::UnicodeCase textCase;
    sim::RunOptions options;
    bool fixedDt = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            std::printf(
                "usage: skerryvale-sim [--mode MODE] [--seed CODE] [--sector N] [--seconds S]\n"
                "                      [--dt S | --jitter SEED] [--pilot idle|scripted]\n");
            return 0;
        }
        if (i + 1 >= argc) fail("missing value after " + std::string(option));
        const std::string_view value = argv[++i];
        if (option == "--mode") {
            const auto mode = runModeFromRawValue(value);
            if (!mode) fail("unknown mode \"" + std::string(value) + "\"");
            options.mode = *mode;
        } else if (option == "--seed") {
            const auto seed = ChallengeSeed::parseCode(value, textCase);
            if (!seed) fail("empty seed");
            options.seed = *seed;
        } else if (option == "--sector") {
            std::int64_t sector = 0;
            if (!parseInteger(value, sector) || sector < 1 || sector > 9999) {
                fail("--sector takes a whole number from 1 to 9999");
            }
            options.sector = sector;
        } else if (option == "--seconds") {
            double seconds = 0;
            if (!parseNumber(value, seconds) || seconds < 0 || seconds > 1e7) {
                fail("--seconds takes a number of seconds from 0 to 10000000");
            }
            options.seconds = seconds;
        } else if (option == "--dt") {
            double dt = 0;
            if (!parseNumber(value, dt) || dt <= 0 || dt > 0.05) {
                fail("--dt takes a frame step above 0 and at most 0.05 seconds");
            }
            options.dt = dt;
            fixedDt = true;
        } else if (option == "--jitter") {
            const auto seed = ChallengeSeed::parseCode(value, textCase);
            if (!seed) fail("empty jitter seed");
            options.jitter = *seed;
        } else if (option == "--pilot") {
            if (value == "idle") {
                options.pilot = sim::Pilot::idle;
            } else if (value == "scripted") {
                options.pilot = sim::Pilot::scripted;
            } else {
                fail("--pilot is idle or scripted");
            }
        } else {
            fail("unknown option " + std::string(option));
        }
    }
    if (fixedDt && options.jitter) fail("--dt and --jitter exclude each other");

    const SystemClock clock;
    sim::HeadlessRun run(options, clock);
    run.run();
    const sim::RunResult r = run.result();
    std::printf(
        "{\"mode\":\"%s\",\"seed\":\"%s\",\"startSector\":%lld,\"seconds\":%.6f,"
        "\"frames\":%lld,\"phase\":\"%s\",\"sector\":%lld,\"score\":%lld,\"kills\":%lld,"
        "\"creditsSpent\":%lld,\"digest\":\"%016llX\"}\n",
        std::string(rawValue(r.mode)).c_str(), ChallengeSeed::seedCode(r.seed).c_str(),
        static_cast<long long>(r.startSector), r.simulatedSeconds,
        static_cast<long long>(r.frames), sim::phaseName(r.phase),
        static_cast<long long>(r.sector), static_cast<long long>(r.score),
        static_cast<long long>(r.kills), static_cast<long long>(r.creditsSpent),
        static_cast<unsigned long long>(r.digest));
    return 0;
}
