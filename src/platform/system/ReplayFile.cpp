/*
 * Saves one flight replay under a fixed name in the data folder and loads it back. Saving encodes
 * the whole replay in memory before it touches the disk; loading reads up to a size limit and
 * decodes what it got. When the content proves unusable, loading renames the file within its
 * folder before it returns none, so a later save does not overwrite it.
 */
#include "platform/system/ReplayFile.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "engine/DecodingError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Paths.h"
#include "platform/system/SettingsStore.h"

namespace skerryvale::platform {

namespace {

constexpr std::string_view kAsideMarker = ".unreadable-";

void keepAside(const std::filesystem::path& file, std::int64_t now) {
    const std::filesystem::path folder = file.parent_path();
    const std::string prefix = file.filename().string() + std::string(kAsideMarker);
    std::string name = prefix + utcStamp(now);
    std::error_code ec;
    // A rename replaces an existing target, so a second file within the same second takes "-2" and
    // the next "-3".
    for (int n = 2; std::filesystem::exists(folder / name, ec); ++n) {
        name = prefix + utcStamp(now) + "-" + std::to_string(n);
    }
    if (::rename(file.c_str(), (folder / name).c_str()) != 0) return;

    // Only the newest few stay; the stamps sort by time.
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.rfind(prefix, 0) == 0) aside.push_back(leaf);
    }
    std::sort(aside.begin(), aside.end());
    // The list includes the file just moved, so with three older ones present the oldest of the
    // four goes.
    while (aside.size() > kKeptAsideReplays) {
        std::filesystem::remove(folder / aside.front(), ec);
        aside.erase(aside.begin());
    }
}

}  // namespace

std::optional<std::filesystem::path> replayFilePath(const Environment& environment) {
    auto folder = dataFolder(environment);
    if (!folder) return std::nullopt;
    return *folder / std::string(kReplayFileName);
}

bool saveReplayFile(const std::optional<std::filesystem::path>& file, const FlightReplay& replay) {
    if (replay.samples.empty() || !file) return false;
    std::string bytes;
    try {
        // Encoding comes first so that a replay that cannot be encoded leaves the old file alone.
        bytes = encodeReplay(replay);
    } catch (const std::exception&) {
        return false;
    }
    // A bare file name lives in the current folder, which needs no making.
    return writeFileCreatingFolders(*file, bytes);
}

std::optional<FlightReplay> loadReplayFile(const std::optional<std::filesystem::path>& file,
                                           std::int64_t utcSecondsNow) {
    if (!file) return std::nullopt;
    FileContents contents = readFileBounded(*file, FlightReplay::kMaxFileBytes);
    // With no file, or one whose read failed, nothing is renamed; oversized or undecodable content
    // goes on to keepAside.
    if (contents.status == ReadStatus::missing || contents.status == ReadStatus::failed) {
        return std::nullopt;
    }
    if (contents.status == ReadStatus::ok) {
        try {
            return decodeReplay(contents.bytes);
        } catch (const DecodingError&) {
        }
    }
    keepAside(*file, utcSecondsNow);
    return std::nullopt;
}

}  // namespace skerryvale::platform
