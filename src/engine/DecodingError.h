#pragma once

#include <stdexcept>
#include <string>

namespace skerryvale {

// A stored document (campaign, loadout, replay ...) that cannot be read. Thrown only while
// loading; the caller falls back to the default and keeps the unreadable bytes aside.
class DecodingError : public std::runtime_error {
public:
    explicit DecodingError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace skerryvale
