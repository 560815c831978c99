/*
 * Turns raw JSON bytes into a value tree and lets callers walk it with a check at each step. The
 * lookups return references or pointers into the caller's tree, so that tree must outlive them,
 * while the scalar readers return copies. Callers extend the `where` path with the two path
 * helpers as they descend, so an error can name a spot such as nodes[3].mesh.
 */
#include "graphics/JsonFields.h"

#include <cmath>

namespace skerryvale::graphics::jsonfields {

Json parse(std::span<const std::uint8_t> text) {
    // The final false turns the parser's exceptions off: bad text comes back as a discarded value,
    // which becomes a DecodeError here instead of a library exception.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) throw DecodeError("the JSON text is malformed");
    return value;
}

std::string member(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}

std::string element(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

const Json& object(const Json& value, const std::string& where) {
    if (!value.is_object()) throw DecodeError("expected an object at " + where);
    return value;
}

const Json& array(const Json& value, const std::string& where) {
    if (!value.is_array()) throw DecodeError("expected an array at " + where);
    return value;
}

const Json& required(const Json& value, const char* key, const std::string& where) {
    const Json& o = object(value, where.empty() ? "the top level" : where);
    auto it = o.find(key);
    if (it == o.end()) {
        throw DecodeError("missing key \"" + std::string(key) + "\"" +
                          (where.empty() ? std::string() : " in " + where));
    }
    return *it;
}

const Json* optional(const Json& value, const char* key) {
    // A parent that is not an object also yields null here, whereas required() throws for it.
    if (!value.is_object()) return nullptr;
    auto it = value.find(key);
    if (it == value.end() || it->is_null()) return nullptr;
    return &*it;
}

std::int64_t integer(const Json& value, const std::string& where) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        // 1.0 passes and 1.5 does not; the 9.2e18 limits lie just inside 2^63, about 9.223e18, so
        // the cast cannot overflow.
        if (std::isfinite(d) && d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18) {
            return static_cast<std::int64_t>(d);
        }
    }
    throw DecodeError("expected a whole number at " + where);
}

double number(const Json& value, const std::string& where) {
    if (!value.is_number()) throw DecodeError("expected a number at " + where);
    return value.get<double>();
}

bool boolean(const Json& value, const std::string& where) {
    if (!value.is_boolean()) throw DecodeError("expected true or false at " + where);
    return value.get<bool>();
}

std::string string(const Json& value, const std::string& where) {
    if (!value.is_string()) throw DecodeError("expected a string at " + where);
    return value.get<std::string>();
}

}  // namespace skerryvale::graphics::jsonfields
