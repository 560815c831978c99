#pragma once

#include <string>
#include <string_view>

namespace skerryvale {

// Unicode case mapping, handed to the engine by whoever owns a Unicode library (the engine links
// nothing but the standard library). Upper-casing follows the full default mapping, independent
// of the user's locale, so "straße" and "STRASSE" agree.
class TextCase {
public:
    virtual ~TextCase() = default;
    // Takes and returns UTF-8.
    virtual std::string upper(std::string_view utf8) const = 0;
};

}  // namespace skerryvale
