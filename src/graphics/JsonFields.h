#pragma once
// Strict typed reading of JSON data files: a required key that is missing, or a value of the
// wrong type, fails with a DecodeError naming where it happened. Keys nobody asks for are
// ignored. A null value counts as absent for an optional key and as the wrong type otherwise.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace skerryvale::graphics {

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace jsonfields {

using Json = nlohmann::json;

// Parses UTF-8 JSON text; malformed text fails with DecodeError.
Json parse(std::span<const std::uint8_t> text);

// The value under key of an object; `where` names the object in messages ("nodes[3]").
const Json& required(const Json& object, const char* key, const std::string& where);
const Json* optional(const Json& object, const char* key);

const Json& object(const Json& value, const std::string& where);
const Json& array(const Json& value, const std::string& where);
// A whole number that fits a signed 64-bit integer (1 and 1.0 both read as 1).
std::int64_t integer(const Json& value, const std::string& where);
double number(const Json& value, const std::string& where);
bool boolean(const Json& value, const std::string& where);
std::string string(const Json& value, const std::string& where);

std::string member(const std::string& where, const char* key);
std::string element(const std::string& where, std::size_t index);

}  // namespace jsonfields
}  // namespace skerryvale::graphics
