/*
 * Connects the controller's replay and photo ports to disk, leaving the path, the file format and
 * the atomic write to the platform functions.
 */
#include "interface/StoredFiles.h"

#include <utility>

#include "platform/system/AtomicFile.h"
#include "platform/system/ReplayFile.h"

namespace skerryvale {

FileReplayArchive::FileReplayArchive(const platform::Environment& environment,
                                     std::function<std::int64_t()> utcNow)
    : file_(platform::replayFilePath(environment)), utcNow_(std::move(utcNow)) {}

std::optional<FlightReplay> FileReplayArchive::load() {
    // An empty `utcNow` is allowed and gives time 0; calling an empty std::function would throw.
    return platform::loadReplayFile(file_, utcNow_ ? utcNow_() : 0);
}

void FileReplayArchive::save(const FlightReplay& replay) {
    platform::saveReplayFile(file_, replay);
}

bool AtomicPhotoFiles::write(const std::filesystem::path& path, std::string_view png) {
    return platform::writeFileAtomically(path, png, 0644);
}

}  // namespace skerryvale
