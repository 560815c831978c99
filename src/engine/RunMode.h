#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace skerryvale {

// The modes a run is started in. Stored and shown by their raw names.
enum class RunMode { campaign, practice, daily, weekly, customSeed, bossRush };

inline constexpr std::array<RunMode, 6> kAllRunModes = {RunMode::campaign,   RunMode::practice,
                                                        RunMode::daily,      RunMode::weekly,
                                                        RunMode::customSeed, RunMode::bossRush};

// "campaign", "practice", "daily", "weekly", "customSeed", "bossRush".
constexpr std::string_view rawValue(RunMode mode) {
    constexpr std::string_view names[] = {"campaign", "practice",   "daily",
                                          "weekly",   "customSeed", "bossRush"};
    return names[static_cast<std::size_t>(mode)];
}

// The exact raw name (case-sensitive), or none.
constexpr std::optional<RunMode> runModeFromRawValue(std::string_view text) {
    for (RunMode mode : kAllRunModes) {
        if (rawValue(mode) == text) return mode;
    }
    return std::nullopt;
}

}  // namespace skerryvale
