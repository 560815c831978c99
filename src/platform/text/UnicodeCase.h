#pragma once

#include "engine/TextCase.h"

namespace skerryvale::platform {

// Full Unicode upper-casing with ICU's root locale ("straße" -> "STRASSE"), the same on every
// machine whatever the user's locale. Malformed UTF-8 becomes U+FFFD.
class UnicodeCase final : public TextCase {
public:
    std::string upper(std::string_view utf8) const override;
};

}  // namespace skerryvale::platform
