#pragma once

// The small key-value store the game keeps its settings and progress in: opaque bytes by key.
// The real store keeps a file per key; tests use MemorySettingsStore.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skerryvale {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The bytes stored under `key`, or none.
    virtual std::optional<std::string> data(std::string_view key) = 0;
    // Replaces the value under `key`; false when it could not be stored (the old value is then
    // still whole).
    virtual bool setData(std::string_view key, std::string_view bytes) = 0;
    // Moves a value that could not be read out of the way under a name of its own, so the next
    // write of `key` does not destroy it. Afterwards `key` holds nothing.
    virtual void setAside(std::string_view key) = 0;
};

// A store in memory; what was set aside is kept in `setAsideValues`, oldest first.
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<std::string> data(std::string_view key) override {
        auto found = values.find(std::string(key));
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    bool setData(std::string_view key, std::string_view bytes) override {
        if (failWrites) return false;
        values[std::string(key)] = std::string(bytes);
        return true;
    }
    void setAside(std::string_view key) override {
        auto found = values.find(std::string(key));
        if (found == values.end()) return;
        setAsideValues.emplace_back(found->first, std::move(found->second));
        values.erase(found);
    }

    std::map<std::string, std::string> values;
    std::vector<std::pair<std::string, std::string>> setAsideValues;
    bool failWrites = false;
};

}  // namespace skerryvale
