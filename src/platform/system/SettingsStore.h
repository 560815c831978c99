#pragma once
// The game's stored settings: a small set of values, each a string of bytes under a key such as
// "campaign.v1" or "muted".

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/SettingsStore.h"
#include "platform/system/SystemClocks.h"

namespace skerryvale::platform {

// The interface lives with the engine, whose stored forms use it.
using SettingsStore = skerryvale::SettingsStore;

// How many set-aside values are kept per key.
inline constexpr std::size_t kKeptAsideValues = 3;

// Keys are file names: letters, digits, '.', '-' and '_', not starting with '.', at most 100.
bool isValidSettingsKey(std::string_view key);

// "20261219T031502Z": the UTC time in the suffix of a set-aside value.
std::string utcStamp(std::int64_t secondsSinceEpoch);

// One file per key in a folder (mode 0700, files 0600), each written atomically.
class FileSettingsStore final : public SettingsStore {
public:
    // Largest value the store reads; anything bigger is kept aside as unreadable.
    static constexpr std::size_t kMaximumValueBytes = 16u << 20;

    explicit FileSettingsStore(std::string folder,
                               std::function<std::int64_t()> utcNow = systemUtcSeconds);

    std::optional<std::string> data(std::string_view key) const override;
    bool setData(std::string_view key, std::string_view bytes) override;
    bool remove(std::string_view key) override;
    bool keepAside(std::string_view key) override;

    const std::string& folder() const { return folder_; }

private:
    bool keepAsideFile(std::string_view key) const;
    void clearLeftovers() const;

    std::string folder_;
    std::function<std::int64_t()> utcNow_;
};

// The same behaviour in memory, for tests. Writes can be made to fail.
class MemorySettingsStore final : public SettingsStore {
public:
    explicit MemorySettingsStore(std::function<std::int64_t()> utcNow = [] { return 0; });

    std::optional<std::string> data(std::string_view key) const override;
    bool setData(std::string_view key, std::string_view bytes) override;
    bool remove(std::string_view key) override;
    bool keepAside(std::string_view key) override;

    // While set, every setData fails and leaves the old value.
    void setFailingWrites(bool failing) { failingWrites_ = failing; }
    int writeCount() const { return writes_; }

    // Every stored key, set-aside values included, with its bytes, ordered by key.
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::function<std::int64_t()> utcNow_;
    bool failingWrites_ = false;
    int writes_ = 0;
};

}  // namespace skerryvale::platform
