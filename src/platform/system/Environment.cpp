#include "platform/system/Environment.h"

#include <cstdlib>

namespace skerryvale::platform {

std::optional<std::string> ProcessEnvironment::variable(std::string_view name) const {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> FixedEnvironment::variable(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

}  // namespace skerryvale::platform
