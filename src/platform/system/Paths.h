#pragma once
// Where the game keeps its files, following the XDG base-directory rules.

#include <filesystem>
#include <optional>

#include "platform/system/Environment.h"

namespace skerryvale::platform {

// The settings store's folder: $XDG_CONFIG_HOME/skerryvale, else ~/.config/skerryvale. A relative
// XDG value is ignored, as the XDG rules say. None when no home folder is known either.
std::optional<std::filesystem::path> settingsFolder(const Environment& environment);

// The game's data folder (the replay file lives here): $XDG_DATA_HOME/Skerryvale, else
// ~/.local/share/Skerryvale.
std::optional<std::filesystem::path> dataFolder(const Environment& environment);

// The user's pictures folder: XDG_PICTURES_DIR from the environment or from user-dirs.dirs in
// the XDG config folder ("$HOME/..." expanded), else ~/Pictures.
std::optional<std::filesystem::path> picturesFolder(const Environment& environment);

// The folder of the running executable (from /proc/self/exe); none when it cannot be read.
std::optional<std::filesystem::path> executableFolder();

// The game's assets for an executable in `executableFolder`: its "Assets" folder (the build
// tree), else share/skerryvale beside the executable's own folder (a game installed into a
// prefix, with the executable in <prefix>/bin). None when neither is a folder.
std::optional<std::filesystem::path> assetsFolderFor(const std::filesystem::path& executableFolder);

// The assets of the running executable, found as assetsFolderFor() says.
std::optional<std::filesystem::path> assetsFolder();

}  // namespace skerryvale::platform
