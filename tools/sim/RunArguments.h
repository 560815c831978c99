#pragma once

// The command-line options that describe a headless run, shared by the tools that fly one
// (skerryvale-sim, skerryvale-render --run): --mode, --seed, --sector, --seconds, --dt,
// --jitter and --pilot, read the same way everywhere.

#include <optional>
#include <string>
#include <string_view>

#include "engine/TextCase.h"
#include "sim/HeadlessRun.h"

namespace skerryvale::sim {

class RunArguments {
public:
    explicit RunArguments(const TextCase& textCase) : textCase_(textCase) {}

    // Whether `option` is one of the run options.
    static bool names(std::string_view option);
    // Takes one run option and its value; the reason when the value is not acceptable.
    std::optional<std::string> take(std::string_view option, std::string_view value);
    // The options after the last take(); the reason when they exclude each other.
    std::optional<std::string> finish() const;

    RunOptions options;

    static constexpr const char* kUsage =
        "[--mode MODE] [--seed CODE] [--sector N] [--seconds S] [--dt S | --jitter SEED] "
        "[--pilot idle|scripted|random]";

private:
    const TextCase& textCase_;
    bool fixedDt_ = false;
};

// A text that is wholly a finite number, or a whole number.
bool parseNumber(std::string_view text, double& out);
bool parseInteger(std::string_view text, std::int64_t& out);

}  // namespace skerryvale::sim
