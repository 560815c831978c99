#include "engine/ChallengeSeed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Numerics.h"

namespace skerryvale::ChallengeSeed {

namespace {

// Dates this far from 1970 (about 2.7 million years) are held at the edge, so the calendar
// arithmetic below never overflows.
constexpr std::int64_t kDayLimit = 1'000'000'000;

std::optional<std::int64_t> daysSince1970(Date date) {
    if (!std::isfinite(date.secondsSince1970)) return std::nullopt;
    const std::int64_t days = floorTo<std::int64_t>(date.secondsSince1970 / 86400.0);
    return std::clamp(days, -kDayLimit, kDayLimit);
}

// Proleptic Gregorian calendar from a day count (days since 1970-01-01).
CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;                                       // 0 ... 146096
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 ... 399
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0 ... 365
    const std::int64_t mp = (5 * doy + 2) / 153;                                     // 0 ... 11
    const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Unicode white space and line breaks, as trimmed from typed codes.
bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

struct Decoded {
    char32_t c;
    std::size_t length;  // bytes read
};

// Decodes the UTF-8 character starting at byte i (< s.size()); a malformed sequence reads one
// byte as U+FFFD.
Decoded decodeAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
        minimum = 0x10000;
    }
    if (length == 0 || length > s.size() - i) return {0xFFFD, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0xFFFD, 1};
    return {c, length};
}

// The byte where the text's trailing white space begins. Every white-space character is a whole,
// valid sequence that starts with a byte no sequence continues with, so reading back from the end
// finds exactly the characters a reading from the front would end with.
std::size_t trailingSpaceStart(std::string_view s, std::size_t from) {
    std::size_t end = s.size();
    while (end > from) {
        std::size_t start = end - 1;
        while (start > from && end - start < 4 &&
               (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
            --start;
        }
        const Decoded last = decodeAt(s.substr(0, end), start);
        if (start + last.length != end || !isSpace(last.c)) break;
        end = start;
    }
    return end;
}

void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A base-16 unsigned 32-bit number of at most 8 characters: an optional "+", or a "-" only
// before the value zero, then at least one digit 0-9 or A-F.
std::optional<std::uint32_t> parseHex(std::string_view body) {
    if (body.empty() || body.size() > 8) return std::nullopt;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char ch : body) {
        std::uint32_t digit = 0;
        if (ch >= '0' && ch <= '9') {
            digit = static_cast<std::uint32_t>(ch - '0');
        } else if (ch >= 'A' && ch <= 'F') {
            digit = static_cast<std::uint32_t>(ch - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;  // at most 8 digits: never overflows
    }
    if (negative && value != 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<CivilDate> civilDate(Date date) {
    const auto days = daysSince1970(date);
    if (!days) return std::nullopt;
    return civilFromDays(*days);
}

std::optional<WeekDate> weekDate(Date date) {
    const auto days = daysSince1970(date);
    if (!days) return std::nullopt;
    // 1970-01-01 was a Thursday; ISO weekdays run Monday = 1 ... Sunday = 7.
    const std::int64_t weekday = wrapIndex<std::int64_t>(*days + 3, 7) + 1;
    // The week belongs to the year of its Thursday.
    const std::int64_t thursday = *days - (weekday - 1) + 3;
    const CivilDate civil = civilFromDays(thursday);
    const std::int64_t dayOfYear = thursday - daysFromCivil(civil.year, 1, 1);
    return WeekDate{civil.year, static_cast<int>(dayOfYear / 7 + 1)};
}

std::string dailyKey(Date date) {
    const CivilDate civil = civilDate(date).value_or(CivilDate{2026, 1, 1});
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(civil.year),
                  civil.month, civil.day);
    return text;
}

std::string weeklyKey(Date date) {
    const WeekDate week = weekDate(date).value_or(WeekDate{2026, 1});
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-W%02d", static_cast<long long>(week.year), week.week);
    return text;
}

std::uint32_t fnv1a32(std::string_view text) {
    std::uint32_t hash = 0x811C9DC5u;
    for (char ch : text) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 16777619u;
    }
    return hash == 0 ? 0xC1D39A4Eu : hash;
}

std::optional<std::uint32_t> parseCode(std::string_view text, const TextCase& textCase) {
    // Trimmed and cut before anything is copied, so a pasted document costs no more than its
    // first characters and a scan of the white space around it.
    std::size_t first = 0;
    while (first < text.size()) {
        const Decoded d = decodeAt(text, first);
        if (!isSpace(d.c)) break;
        first += d.length;
    }
    const std::size_t last = trailingSpaceStart(text, first);
    if (first >= last) return std::nullopt;
    std::string trimmed;
    trimmed.reserve(std::min(last - first, kMaxParsedCharacters * 4));
    std::size_t characters = 0;
    for (std::size_t i = first; i < last && characters < kMaxParsedCharacters; ++characters) {
        const Decoded d = decodeAt(text.substr(0, last), i);
        appendUTF8(trimmed, d.c);
        i += d.length;
    }

    const std::string upper = textCase.upper(trimmed);
    if (upper.empty()) return std::nullopt;
    std::string_view body = upper;
    if (body.starts_with(kCodePrefix)) body.remove_prefix(kCodePrefix.size());
    if (const auto number = parseHex(body)) return *number <= 1 ? 1u : *number;
    return fnv1a32(upper);
}

std::string seedCode(std::uint32_t seed) {
    char text[16];
    std::snprintf(text, sizeof text, "SV-%08X", static_cast<unsigned>(seed));
    return text;
}

std::uint32_t dailySeed(Date date) {
    return fnv1a32(std::string(kDailyPrefix) + dailyKey(date));
}

std::uint32_t weeklySeed(Date date) {
    return fnv1a32(std::string(kWeeklyPrefix) + weeklyKey(date));
}

}  // namespace skerryvale::ChallengeSeed
