/*
 * Checks how a date becomes a day key and a week key, how keys and phrases are hashed to 32-bit
 * seeds, how a seed is printed as a code, and how typed text is read back. parseCode trims the
 * text, cuts it to 256 characters and upper-cases it, then either reads a short hexadecimal number
 * or hashes what is left. The later tests fix the order of trimming and cutting, the treatment of
 * malformed UTF-8, and the memory used on a huge input.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/ChallengeSeed.h"
#include "platform/text/UnicodeCase.h"
#include "support/AllocationCounter.h"

namespace skerryvale {
namespace {

using namespace ChallengeSeed;

TEST(ChallengeSeed, DayAndWeekKeysAreUTC) {
    struct Row {
        const char* name;
        double seconds;  // since 1970 UTC
        const char* day;
        const char* week;
    };
    // Weeks follow ISO 8601: they start on Monday and belong to the year that holds their
    // Thursday. Friday 1 January 2027 shares its week with Thursday 31 December 2026, hence
    // 2026-W53. The hour before 1970 needs rounding down, since -3600 / 86400 truncated towards
    // zero would give 1 January 1970. Dates that are not finite fall back to 1 January 2026.
    const Row rows[] = {
        {"9 March 2026, midnight", 1773014400.0, "2026-03-09", "2026-W11"},
        {"23:30 on 9 March at UTC-2 is 01:30 on the 10th", 1773106200.0, "2026-03-10", "2026-W11"},
        {"1 January 2027, a Friday", 1798804800.0, "2027-01-01", "2026-W53"},
        {"29 December 2025, a Monday", 1766966400.0, "2025-12-29", "2026-W01"},
        {"3 January 2021, a Sunday", 1609718340.0, "2021-01-03", "2020-W53"},
        {"31 December 2024, a Tuesday", 1735639200.0, "2024-12-31", "2025-W01"},
        {"an hour before 1970", -3600.0, "1969-12-31", "1970-W01"},
        {"the last second of 9 March 2026", 1773100799.5, "2026-03-09", "2026-W11"},
        {"not a date", std::numeric_limits<double>::quiet_NaN(), "2026-01-01", "2026-W01"},
        {"infinitely late", std::numeric_limits<double>::infinity(), "2026-01-01", "2026-W01"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(dailyKey(Date{r.seconds}), r.day);
        EXPECT_EQ(weeklyKey(Date{r.seconds}), r.week);
    }
    // Absurd dates are held at the calendar's edge instead of overflowing.
    EXPECT_FALSE(dailyKey(Date{1e300}).empty());
    EXPECT_FALSE(weeklyKey(Date{-1e300}).empty());
}

TEST(ChallengeSeed, FNV1aOverUTF8Bytes) {
    // With no bytes to mix in, the result is the FNV offset basis itself.
    EXPECT_EQ(fnv1a32(""), 0x811C9DC5u);
    EXPECT_EQ(fnv1a32("a"), 0xE40C292Cu);
    EXPECT_EQ(fnv1a32("foobar"), 0xBF9CF968u);
    // These four bytes hash to 0 in standard FNV-1a, which the game never returns.
    EXPECT_EQ(fnv1a32(std::string("\xCC\x24\x31\xC4", 4)), 0xC1D39A4Eu);
}

TEST(ChallengeSeed, PeriodSeedsAndPrintedCodes) {
    const Date day{1773014400.0};
    EXPECT_EQ(dailySeed(day), fnv1a32("SKERRYVALE-DAILY-2026-03-09"));
    EXPECT_EQ(weeklySeed(day), fnv1a32("SKERRYVALE-WEEKLY-2026-W11"));
    // 4096 is 0x1000, padded with zeros to eight digits.
    EXPECT_EQ(seedCode(4096), "SV-00001000");
    EXPECT_EQ(seedCode(0), "SV-00000000");
    EXPECT_EQ(seedCode(0xFFFFFFFFu), "SV-FFFFFFFF");
    EXPECT_EQ(seedCode(0xBEEFu), "SV-0000BEEF");
}

TEST(ChallengeSeed, ParsesCodesNumbersAndPhrases) {
    const platform::UnicodeCase textCase;
    struct Row {
        std::string text;
        std::optional<std::uint32_t> seed;
    };
    // Up to eight characters after an optional SV- are read as hexadecimal, so 12345 means
    // 0x12345. A sign counts towards the eight: -0 is read as zero and becomes 1, but -00000000
    // has nine characters and is hashed. The hash covers the whole upper-cased text, prefix
    // included, which is why sv-12g4 and SV-12G4 agree.
    const Row rows[] = {
        {"SV-00001000", 4096u},
        {"sv-00001000", 4096u},
        {"  00001000\n", 4096u},
        {"SV-00000000", 1u},
        {"1", 1u},
        {"0", 1u},
        {"2", 2u},
        {"SV-FFFFFFFF", 0xFFFFFFFFu},
        {"12345", 0x12345u},
        {"+ff", 255u},
        {"SV-+10", 16u},
        {"-0", 1u},
        {"SV--0", 1u},
        {"\u00A0beef\u2003", 0xBEEFu},
        // The ligature upper-cases to two letters, which read as a number.
        {"\uFB00", 255u},
        {"SV-", fnv1a32("SV-")},
        {"123456789", fnv1a32("123456789")},
        {"SV-123456789", fnv1a32("SV-123456789")},
        {"SV-12G4", fnv1a32("SV-12G4")},
        {"sv-12g4", fnv1a32("SV-12G4")},
        {"-1", fnv1a32("-1")},
        {"+", fnv1a32("+")},
        {"-00000000", fnv1a32("-00000000")},
        {"0x10", fnv1a32("0X10")},
        {"  hello World \t", fnv1a32("HELLO WORLD")},
        {"Hello world", fnv1a32("HELLO WORLD")},
        {"straße", fnv1a32("STRASSE")},
        {"STRASSE", fnv1a32("STRASSE")},
        {"\xFF", fnv1a32("\xEF\xBF\xBD")},
        {"", std::nullopt},
        {"   \n\t", std::nullopt},
        {"\u3000\u2028", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parseCode(r.text, textCase), r.seed);
    }
}

TEST(ChallengeSeed, LongTextsAreCutAfterTrimming) {
    const platform::UnicodeCase textCase;
    const std::string phrase(300, 'a');
    EXPECT_EQ(parseCode("  " + phrase, textCase), fnv1a32(std::string(256, 'A')));
    // A pasted document is read only as far as the limit.
    const std::string document(4'000'000, 'z');
    EXPECT_EQ(parseCode(document, textCase), fnv1a32(std::string(256, 'Z')));

    // Trimmed first, then cut: white space past the cut stays inside it, white space at the end
    // of the whole text does not.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Row {
        const char* name;
        std::string text;
        std::string hashed;
    };
    // Each byte that fits no valid UTF-8 sequence becomes one U+FFFD, and trimming from the end
    // must see the same boundaries. In E2 C2 A0 the last two bytes are a no-break space and go,
    // while the lone E2 stays. C0 A0 is an overlong space, so it is kept as two replacements.
    const Row rows[] = {
        {"inner spaces past the cut", "a" + std::string(300, ' ') + "b",
         "A" + std::string(255, ' ')},
        {"trailing spaces past the cut", "x" + std::string(300, ' '), "X"},
        {"wide spaces around a word", "\u00A0\u00A0\u3000Zed\u2029\u2000\u205F", "ZED"},
        {"a broken lead before a trailing space", "\xE2\xC2\xA0", fffd},
        {"a trailing space after a broken lead", "ab\xE2\xE2\x80\x80", "AB" + fffd},
        {"stray continuations at the end", "ab\x80\x80\x80\x80", "AB" + fffd + fffd + fffd + fffd},
        {"a sequence cut short at the end", "ab\xE2\x80", "AB" + fffd + fffd},
        {"an overlong space at the end", "x\xC0\xA0", "X" + fffd + fffd},
        {"an overlong four-byte form", "x\xF0\x80\x80\x80", "X" + fffd + fffd + fffd + fffd},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(parseCode(r.text, textCase), fnv1a32(r.hashed)) << r.name;
    }
}

TEST(ChallengeSeed, APastedDocumentIsCutBeforeItIsCopied) {
    const platform::UnicodeCase textCase;
    std::string document(16 << 20, 'q');
    document.replace(0, 3, "  \u3000");  // trimmed first
    std::optional<std::uint32_t> seed;
    {
        // Opened once the document exists, so its own 16 MB are not counted, only what parseCode
        // allocates.
        testing::AllocationScope scope;
        seed = parseCode(document, textCase);
        // The first 256 characters and their upper case, not a decoded copy of 16 MB.
        EXPECT_LT(scope.bytes(), 64u << 10);
    }
    EXPECT_EQ(seed, fnv1a32(std::string(256, 'Q')));
}

}  // namespace
}  // namespace skerryvale
