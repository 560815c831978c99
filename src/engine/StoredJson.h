#pragma once

// The JSON conventions of everything the game stores: compact output with members in the order
// they were added, every double written in the shortest form that reads back to the same value,
// dates as seconds since 2001-01-01 00:00:00 UTC and identifiers as upper-case UUID text.
//
// Stored bytes are untrusted: parse() bounds the size and the nesting depth, and the readers
// below never convert a value that does not fit. Every failure is a DecodingError whose text
// says what was wrong; nothing here aborts or allocates without a bound.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/DecodingError.h"

namespace skerryvale {

// A JSON value whose object members keep their insertion order.
using StoredJson = nlohmann::ordered_json;

// A record that cannot be written (a number that is not finite, text that is not UTF-8).
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace storedjson {

// Stored values are small; anything past this is not a document the game wrote.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;
inline constexpr int kMaxDepth = 32;

// Parses a whole document. Throws DecodingError for more than maxBytes, nesting deeper than
// kMaxDepth, or text that is not JSON.
StoredJson parse(std::string_view bytes, std::size_t maxBytes = kMaxDocumentBytes);

// Writes compact JSON. Doubles take their shortest round-trip form; a NaN or an infinity cannot
// be written and throws EncodingError, as does a string that is not valid UTF-8.
std::string write(const StoredJson& value);

// Pieces of the writer for callers that write a long list without building it as a value first:
// a double in its shortest round-trip form (throws EncodingError when not finite), a member name.
void appendNumber(double value, std::string& out);
void appendName(std::string_view name, std::string& out);

// The member `key` of an object, or nullptr when it is absent or null (what an optional member
// reads as). Throws when `object` is not an object.
const StoredJson* optionalMember(const StoredJson& object, std::string_view key);
// The member `key`, which must be present and not null.
const StoredJson& requiredMember(const StoredJson& object, std::string_view key);

// An integral JSON number that fits in 64 bits (1, -3, 4.0 and 1e3 are integers; 0.5 is not).
std::optional<std::int64_t> integerValue(const StoredJson& value);
// Any finite JSON number.
std::optional<double> numberValue(const StoredJson& value);

// An object whose every member is an integer, as a map; `key` names it in the error.
std::map<std::string, std::int64_t, std::less<>> integerObject(const StoredJson& value,
                                                               std::string_view key);

// Readers of one member that throw the decoder's own kind of error (missing key, wrong type).
std::int64_t requiredInteger(const StoredJson& object, std::string_view key);
double requiredNumber(const StoredJson& object, std::string_view key);
bool requiredBool(const StoredJson& object, std::string_view key);
const std::string& requiredString(const StoredJson& object, std::string_view key);
std::optional<std::int64_t> optionalInteger(const StoredJson& object, std::string_view key);
std::optional<double> optionalNumber(const StoredJson& object, std::string_view key);
std::optional<bool> optionalBool(const StoredJson& object, std::string_view key);

// The decoder's errors, with the member's name in the text.
[[noreturn]] void throwMissing(std::string_view key);
[[noreturn]] void throwWrongType(std::string_view key, std::string_view expected);

}  // namespace storedjson
}  // namespace skerryvale
