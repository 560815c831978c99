/*
 * Looks variables up in the process or in a fixed map, keeping unset (none) apart from set but
 * empty; the two helpers work through the Environment interface alone.
 */
#include "platform/system/Environment.h"

#include <cstdlib>

namespace skerryvale::platform {

std::optional<std::string> ProcessEnvironment::variable(std::string_view name) const {
    // getenv needs a terminated string, which a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> FixedEnvironment::variable(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string searchPathOf(const Environment& environment) {
    const auto path = environment.variable("PATH");
    // An empty PATH is still a value and is returned as it is.
    return path ? *path : std::string("/usr/local/bin:/usr/bin:/bin");
}

bool isSet(const Environment& environment, std::string_view name) {
    const auto value = environment.variable(name);
    return value && !value->empty();
}

}  // namespace skerryvale::platform
