/*
 * Upper-cases UTF-8 by way of UTF-16, the form ICU's case mapping works on, in three steps with a
 * buffer each. On an ICU failure at any step, or an input beyond the length limit, the caller gets
 * the original text back unchanged.
 */
#include "platform/text/UnicodeCase.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <limits>
#include <vector>

namespace skerryvale::platform {

std::string UnicodeCase::upper(std::string_view utf8) const {
    if (utf8.empty()) return {};
    // ICU lengths are int32_t; a quarter of the range leaves room for the tripled UTF-16 buffer
    // below.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        return std::string(utf8);
    }
    const auto length = static_cast<int32_t>(utf8.size());

    // UTF-8 -> UTF-16, replacing malformed sequences.
    std::vector<UChar> wide(static_cast<std::size_t>(length) + 1);
    int32_t wideLength = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &wideLength, utf8.data(),
                         length, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string(utf8);

    // Full upper-case mapping; "ß" grows to "SS", so the output may be longer.
    std::vector<UChar> upper(static_cast<std::size_t>(wideLength) * 3 + 1);
    status = U_ZERO_ERROR;
    int32_t upperLength = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()),
                                       wide.data(), wideLength, "root", &status);
    // On overflow ICU returns the length it needs. The status must be cleared before the retry,
    // since ICU functions return at once when it already holds an error.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        upper.resize(static_cast<std::size_t>(upperLength) + 1);
        status = U_ZERO_ERROR;
        upperLength = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), wide.data(),
                                   wideLength, "root", &status);
    }
    if (U_FAILURE(status)) return std::string(utf8);

    // UTF-16 -> UTF-8.
    std::string out(static_cast<std::size_t>(upperLength) * 3 + 1, '\0');
    int32_t outLength = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &outLength, upper.data(),
                       upperLength, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string(utf8);
    // Drops the spare room: "ß" becomes two units, gets a 7-byte buffer and ends as the 2 bytes of
    // "SS".
    out.resize(static_cast<std::size_t>(outLength));
    return out;
}

}  // namespace skerryvale::platform
