#pragma once

// The controller's file services on this machine: the last replay in the game's data folder, and
// exported photos written atomically.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "interface/FlightPorts.h"
#include "platform/system/Environment.h"

namespace skerryvale {

class FileReplayArchive final : public ReplayArchive {
public:
    // `utcNow` dates the name of a kept-aside unreadable file.
    FileReplayArchive(const platform::Environment& environment,
                      std::function<std::int64_t()> utcNow);
    std::optional<FlightReplay> load() override;
    void save(const FlightReplay& replay) override;

private:
    std::optional<std::filesystem::path> file_;
    std::function<std::int64_t()> utcNow_;
};

class AtomicPhotoFiles final : public PhotoFiles {
public:
    bool write(const std::filesystem::path& path, std::string_view png) override;
};

}  // namespace skerryvale
