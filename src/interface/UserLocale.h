#pragma once

// Integers written the way the player's locale groups digits ("1,234" in English, "1.234" in
// German, "1 234" in French), for the few texts meant to read that way. Everything else, and
// every text with a decimal fraction, is written without any locale.

#include <cstdint>
#include <locale>
#include <string>

namespace skerryvale {

// The locale the environment names (LC_ALL, LC_NUMERIC, LANG); the classic "C" locale, which
// groups nothing, when it names none or one this system does not have. Read once.
const std::locale& userLocale();

// A locale that groups by threes with a comma, as English does, whatever the system has.
const std::locale& englishDigits();

// `value` in decimal digits, grouped by `locale`'s rule and separator (UTF-8).
std::string groupedInteger(std::int64_t value, const std::locale& locale);

}  // namespace skerryvale
