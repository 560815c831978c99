#include "interface/UserLocale.h"

#include <climits>

namespace skerryvale {
namespace {

class EnglishGrouping final : public std::numpunct<wchar_t> {
protected:
    wchar_t do_thousands_sep() const override { return L','; }
    std::string do_grouping() const override { return "\3"; }
};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

const std::locale& userLocale() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

const std::locale& englishDigits() {
    static const std::locale locale(std::locale::classic(), new EnglishGrouping);
    return locale;
}

std::string groupedInteger(std::int64_t value, const std::locale& locale) {
    // The magnitude as unsigned, so that the most negative value has one too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);

    // The wide facet gives the separator as one code point even where it is not ASCII
    // (a narrow no-break space in French).
    std::string grouping;
    char32_t separator = 0;
    if (std::has_facet<std::numpunct<wchar_t>>(locale)) {
        const auto& punct = std::use_facet<std::numpunct<wchar_t>>(locale);
        grouping = punct.grouping();
        separator = static_cast<char32_t>(punct.thousands_sep());
    }

    // Group sizes from the right: each entry of the rule in turn, the last one repeating; a
    // size of zero or CHAR_MAX ends the grouping.
    std::string reversed;
    std::size_t group = 0, inGroup = 0;
    int size = grouping.empty() ? 0 : static_cast<unsigned char>(grouping[0]);
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (separator != 0 && size > 0 && size != CHAR_MAX &&
            inGroup == static_cast<std::size_t>(size)) {
            std::string sep;
            appendUtf8(sep, separator);
            reversed.append(sep.rbegin(), sep.rend());
            inGroup = 0;
            if (group + 1 < grouping.size()) size = static_cast<unsigned char>(grouping[++group]);
        }
        reversed += digits[i];
        ++inGroup;
    }
    std::string out = value < 0 ? "-" : "";
    out.append(reversed.rbegin(), reversed.rend());
    return out;
}

}  // namespace skerryvale
