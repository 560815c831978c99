#pragma once
// Read access to environment variables, so code that looks at them can be tested with its own.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace skerryvale::platform {

class Environment {
public:
    virtual ~Environment() = default;
    // The variable's value; none when it is unset.
    virtual std::optional<std::string> variable(std::string_view name) const = 0;
};

// The process's own environment.
class ProcessEnvironment final : public Environment {
public:
    std::optional<std::string> variable(std::string_view name) const override;
};

// A fixed set of variables.
class FixedEnvironment final : public Environment {
public:
    FixedEnvironment() = default;
    explicit FixedEnvironment(std::map<std::string, std::string, std::less<>> values)
        : values_(std::move(values)) {}
    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
    std::optional<std::string> variable(std::string_view name) const override;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The PATH of `environment`, or the usual system folders when it has none.
std::string searchPathOf(const Environment& environment);

// Whether the variable is set to something other than the empty text.
bool isSet(const Environment& environment, std::string_view name);

}  // namespace skerryvale::platform
