/*
 * Turns untrusted bytes into JSON values and JSON values back into compact text. Reading goes
 * through parse(), which measures the text before the library builds anything, then through member
 * readers that find a member, check its kind and range, and throw a DecodingError naming the key.
 * Writing is one recursive walk that appends to a single string and reports what cannot be stored
 * as an EncodingError.
 */
#include "engine/StoredJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace skerryvale::storedjson {

namespace {

// Depth of [ and { outside strings, without building anything: the bound is checked before
// the parser sees the text.
bool nestingWithin(std::string_view bytes, int maxDepth) {
    // Counts open brackets as they come: with a bound of 32, the 33rd one still open ends the
    // scan.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : bytes) {
        // Brackets inside a string are text and must not count. The escape flag lasts one
        // character, so in "a\"[" the escaped quote does not end the string and the bracket stays
        // text.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            // Stray closers can take this below zero; the parser refuses such text later at the
            // first of them.
            --depth;
        }
    }
    return true;
}

// A member name as a JSON string. Most names are plain ASCII, where only the quote, the
// backslash and control characters need escapes.
void writeName(std::string_view name, std::string& out) {
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // The library's own writer checks that the name is UTF-8.
        try {
            out += StoredJson(std::string(name)).dump();
        } catch (const StoredJson::exception&) {
            throw EncodingError("A text that is not valid UTF-8 cannot be stored");
        }
        return;
    }
    out += '"';
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

void writeDouble(double x, std::string& out) {
    if (!std::isfinite(x)) throw EncodingError("A number that is not finite cannot be stored");
    // A negative zero is written with its fraction so it reads back as a double and keeps its
    // sign ("-0" would read as the integer 0).
    if (x == 0 && std::signbit(x)) {
        out += "-0.0";
        return;
    }
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back to the same double.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    if (ec != std::errc()) throw EncodingError("A number could not be written");
    // to_chars writes no terminator, so the end pointer bounds the copy. A whole value loses its
    // fraction: 4.0 becomes 4 and reads back as a JSON integer, which numberValue still accepts as
    // a double.
    out.append(buffer, end);
}

// Recurses once per nesting level without a bound of its own, so a value has to stay within
// kMaxDepth for parse() to take it back.
void writeValue(const StoredJson& value, std::string& out) {
    switch (value.type()) {
        case StoredJson::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ',';
                first = false;
                writeName(key, out);
                out += ':';
                writeValue(member, out);
            }
            out += '}';
            break;
        }
        case StoredJson::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ',';
                first = false;
                writeValue(element, out);
            }
            out += ']';
            break;
        }
        case StoredJson::value_t::number_float:
            writeDouble(value.get<double>(), out);
            break;
        default:
            // Strings (escaped, UTF-8 checked), integers, booleans and null.
            out += value.dump();
            break;
    }
}

}  // namespace

StoredJson parse(std::string_view bytes, std::size_t maxBytes) {
    // The size test comes first so that the nesting scan itself reads at most maxBytes.
    if (bytes.size() > maxBytes) throw DecodingError("The data is too large");
    if (!nestingWithin(bytes, kMaxDepth)) throw DecodingError("The data is nested too deeply");
    try {
        return StoredJson::parse(bytes.begin(), bytes.end());
    } catch (const StoredJson::exception&) {
        throw DecodingError("The data is not valid JSON");
    }
}

void appendNumber(double value, std::string& out) {
    writeDouble(value, out);
}

void appendName(std::string_view name, std::string& out) {
    writeName(name, out);
}

std::string write(const StoredJson& value) {
    std::string out;
    try {
        // Bad text in a value throws the library's exception from dump() and is translated here;
        // an EncodingError from a name or number passes through unchanged.
        writeValue(value, out);
    } catch (const StoredJson::exception&) {
        throw EncodingError("A text that is not valid UTF-8 cannot be stored");
    }
    return out;
}

void throwMissing(std::string_view key) {
    throw DecodingError("No value associated with key \"" + std::string(key) + "\"");
}

void throwWrongType(std::string_view key, std::string_view expected) {
    throw DecodingError("Expected " + std::string(expected) + " for key \"" + std::string(key) +
                        "\"");
}

// The pointer leads into the object, so it holds only while that object lives and is not changed.
const StoredJson* optionalMember(const StoredJson& object, std::string_view key) {
    if (!object.is_object()) throw DecodingError("Expected an object");
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

const StoredJson& requiredMember(const StoredJson& object, std::string_view key) {
    const StoredJson* member = optionalMember(object, key);
    if (member == nullptr) throwMissing(key);
    return *member;
}

std::optional<std::int64_t> integerValue(const StoredJson& value) {
    // The library counts unsigned values as integers too, so the second test sends them to the
    // range check below. Parsed text without a minus sign is stored unsigned: 9223372036854775808
    // arrives there and gives none.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        // Integer text too long for 64 bits is parsed as a double, so 18446744073709551616 lands
        // here and is refused. The range is tested before the cast, which is undefined for a
        // double outside it.
        double x = value.get<double>();
        // -2^63 is exact; 2^63 is the first double past the range.
        if (!std::isfinite(x) || x != std::trunc(x) || x < -9223372036854775808.0 ||
            x >= 9223372036854775808.0) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(x);
    }
    return std::nullopt;
}

std::optional<double> numberValue(const StoredJson& value) {
    if (!value.is_number()) return std::nullopt;
    double x = value.get<double>();
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// One bad member refuses the whole object, and the error names the object's key, not the member.
// The result is sorted by name instead of keeping the document's order.
std::map<std::string, std::int64_t, std::less<>> integerObject(const StoredJson& value,
                                                               std::string_view key) {
    if (!value.is_object()) throwWrongType(key, "an object");
    std::map<std::string, std::int64_t, std::less<>> map;
    for (const auto& [name, member] : value.items()) {
        auto level = integerValue(member);
        if (!level) throwWrongType(key, "integer values");
        map.insert_or_assign(name, *level);
    }
    return map;
}

// An absent or null member is reported as missing, one of the wrong kind or range as a wrong type.
std::int64_t requiredInteger(const StoredJson& object, std::string_view key) {
    auto value = integerValue(requiredMember(object, key));
    if (!value) throwWrongType(key, "an integer");
    return *value;
}

double requiredNumber(const StoredJson& object, std::string_view key) {
    auto value = numberValue(requiredMember(object, key));
    if (!value) throwWrongType(key, "a number");
    return *value;
}

bool requiredBool(const StoredJson& object, std::string_view key) {
    const StoredJson& value = requiredMember(object, key);
    if (!value.is_boolean()) throwWrongType(key, "a boolean");
    return value.get<bool>();
}

// Returns a reference into the object, without a copy, so the object must outlive its use.
const std::string& requiredString(const StoredJson& object, std::string_view key) {
    const StoredJson& value = requiredMember(object, key);
    if (!value.is_string()) throwWrongType(key, "a string");
    return value.get_ref<const std::string&>();
}

// Only absence or null gives none; a present value that is not an integer throws, so damaged data
// is not mistaken for a missing member.
std::optional<std::int64_t> optionalInteger(const StoredJson& object, std::string_view key) {
    const StoredJson* member = optionalMember(object, key);
    if (member == nullptr) return std::nullopt;
    auto value = integerValue(*member);
    if (!value) throwWrongType(key, "an integer");
    return value;
}

std::optional<double> optionalNumber(const StoredJson& object, std::string_view key) {
    const StoredJson* member = optionalMember(object, key);
    if (member == nullptr) return std::nullopt;
    auto value = numberValue(*member);
    if (!value) throwWrongType(key, "a number");
    return value;
}

std::optional<bool> optionalBool(const StoredJson& object, std::string_view key) {
    const StoredJson* member = optionalMember(object, key);
    if (member == nullptr) return std::nullopt;
    if (!member->is_boolean()) throwWrongType(key, "a boolean");
    return member->get<bool>();
}

}  // namespace skerryvale::storedjson
