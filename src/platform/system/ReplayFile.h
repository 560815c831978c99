#pragma once
// The last finished recording, kept as "last-replay.json" in the game's data folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/FlightReplay.h"
#include "platform/system/Environment.h"

namespace skerryvale::platform {

inline constexpr std::string_view kReplayFileName = "last-replay.json";
// How many unreadable replay files are kept aside.
inline constexpr std::size_t kKeptAsideReplays = 3;

// $XDG_DATA_HOME/Skerryvale/last-replay.json (see dataFolder); none without a data folder.
std::optional<std::filesystem::path> replayFilePath(const Environment& environment);

// Writes the replay over the old file atomically, creating the folder first. A replay without
// samples, or no file location, writes nothing. Failures leave the old file whole; the result
// says whether the new file is in place (the game does not report it).
bool saveReplayFile(const std::optional<std::filesystem::path>& file, const FlightReplay& replay);

// The replay in the file, or none when there is no file or it is not a whole, valid replay. A
// file that exists but cannot be read as a replay is moved aside first (renamed
// "last-replay.json.unreadable-<UTC time>", the newest few kept), so the next save does not
// destroy it.
std::optional<FlightReplay> loadReplayFile(const std::optional<std::filesystem::path>& file,
                                           std::int64_t utcSecondsNow);

}  // namespace skerryvale::platform
