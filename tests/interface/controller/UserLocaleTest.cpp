/*
 * Checks how whole numbers are split into digit groups under different locales, and that the
 * reactor line passes its locale on to that grouping. The locales are built here from a small
 * numpunct facet, so the results do not depend on which locales the system has installed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "interface/FlightReadout.h"
#include "interface/UserLocale.h"

namespace skerryvale {
namespace {

// A locale that groups as `grouping` says with `separator`, for what a system may have.
class Grouping final : public std::numpunct<wchar_t> {
public:
    // The separator is a wide character because one such as U+202F takes several bytes in UTF-8
    // and would not fit in a single char.
    Grouping(wchar_t separator, std::string grouping)
        : separator_(separator), grouping_(std::move(grouping)) {}

protected:
    wchar_t do_thousands_sep() const override { return separator_; }
    // Each char of the rule is the size of a group, counted from the right, and the last one
    // repeats. CHAR_MAX ends the grouping, leaving the remaining digits together.
    std::string do_grouping() const override { return grouping_; }

private:
    wchar_t separator_;
    std::string grouping_;
};

std::locale grouping(wchar_t separator, std::string rule) {
    // The locale takes ownership of the facet, which is created with a reference count of zero,
    // and deletes it with the last locale that uses it. No delete is needed here.
    return std::locale(std::locale::classic(), new Grouping(separator, std::move(rule)));
}

TEST(UserLocale, DigitsGroupedAsTheLocaleSays) {
    struct Row {
        const char* name;
        std::locale locale;
        std::int64_t value;
        const char* text;
    };
    // With threes then twos, 12345678 splits from the right into 678, 45, 23 and 1. The most
    // negative value is included because its magnitude does not fit in a signed 64-bit integer, so
    // simply negating it would overflow.
    const Row rows[] = {
        {"English", englishDigits(), 1234, "1,234"},
        {"English, short", englishDigits(), 999, "999"},
        {"English, long", englishDigits(), 1234567, "1,234,567"},
        {"English, negative", englishDigits(), -1234567, "-1,234,567"},
        {"English, the most negative", englishDigits(), INT64_MIN, "-9,223,372,036,854,775,808"},
        {"German", grouping(L'.', "\3"), 2000, "2.000"},
        {"French: a narrow no-break space", grouping(L'\u202F', "\3"), 35000, "35\u202F000"},
        {"Indian: three, then twos", grouping(L',', "\3\2"), 12345678, "1,23,45,678"},
        {"a rule that stops", grouping(L',', std::string("\3") + char(CHAR_MAX)), 1234567,
         "1234,567"},
        {"no grouping (the C locale)", std::locale::classic(), 1234567, "1234567"},
    };
    for (const Row& r : rows) EXPECT_EQ(groupedInteger(r.value, r.locale), r.text) << r.name;
}

TEST(UserLocale, TheReactorLineGroupsItsPointsInTheGivenLocale) {
    Readout h;
    h.lifetime = 0;
    EXPECT_EQ(h.reactor(grouping(L'.', "\3")),
              "REACTOR 0 \u00B7 +0% NEXT FLIGHT \u00B7 5.000 TO NEXT");
    // Without an argument the line uses English grouping, whatever locale the user has.
    EXPECT_EQ(h.reactor(), "REACTOR 0 \u00B7 +0% NEXT FLIGHT \u00B7 5,000 TO NEXT");
    // Whatever the environment names, the user's locale is one that can be used.
    EXPECT_FALSE(groupedInteger(5000, userLocale()).empty());
}

}  // namespace
}  // namespace skerryvale
