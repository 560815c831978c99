#pragma once

// Seeds that players share: the UTC day and ISO week that name a challenge period, the text hash
// that turns a phrase into a run seed, and the parser for typed seed codes ("SV-0000BEEF", a bare
// hexadecimal number, or any phrase).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Clock.h"
#include "engine/TextCase.h"

namespace skerryvale::ChallengeSeed {

inline constexpr std::string_view kDailyPrefix = "SKERRYVALE-DAILY-";
inline constexpr std::string_view kWeeklyPrefix = "SKERRYVALE-WEEKLY-";
inline constexpr std::string_view kCodePrefix = "SV-";
// A typed text is cut to this many characters after trimming, so a pasted document cannot
// stall the frame.
inline constexpr std::size_t kMaxParsedCharacters = 256;

// "YYYY-MM-DD" of the date in UTC.
std::string dailyKey(Date date);
// "YYYY-Www": the ISO 8601 week-based year and week of the date in UTC.
std::string weeklyKey(Date date);
// 32-bit FNV-1a over the UTF-8 bytes; never 0 (a 0 result becomes 0xC1D39A4E).
std::uint32_t fnv1a32(std::string_view text);
// The seed of a typed code or phrase; none only for text that is empty after trimming.
std::optional<std::uint32_t> parseCode(std::string_view text, const TextCase& textCase);
// "SV-%08X".
std::string seedCode(std::uint32_t seed);
// The period seeds: FNV-1a of the prefix and the period key.
std::uint32_t dailySeed(Date date);
std::uint32_t weeklySeed(Date date);

// UTC calendar helpers behind the keys.
struct CivilDate {
    std::int64_t year;
    int month;  // 1 ... 12
    int day;    // 1 ... 31
};
struct WeekDate {
    std::int64_t year;  // week-based year
    int week;           // 1 ... 53
};
// None for a date that is not a finite number.
std::optional<CivilDate> civilDate(Date date);
std::optional<WeekDate> weekDate(Date date);

}  // namespace skerryvale::ChallengeSeed
