/*
 * Works out the game's folders from environment variables, the user-dirs.dirs file and the
 * location of the running executable. The XDG folders share one chain: an absolute variable wins,
 * then a fixed folder below HOME, then none. Nothing is created here, and apart from the assets
 * folders no result is checked for existence, so callers must expect a path that is not there yet.
 */
#include "platform/system/Paths.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/system/AtomicFile.h"

namespace skerryvale::platform {
namespace {

// Unset, empty and relative values all count as missing, so XDG_DATA_HOME=data leads to the
// fallback below HOME and not to a folder that depends on the working directory.
std::optional<std::filesystem::path> absoluteVariable(const Environment& environment,
                                                      std::string_view name) {
    const auto value = environment.variable(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

std::optional<std::filesystem::path> homeFolder(const Environment& environment) {
    if (auto home = absoluteVariable(environment, "HOME")) return home;
    return std::nullopt;
}

std::optional<std::filesystem::path> xdgFolder(const Environment& environment,
                                               std::string_view variable,
                                               std::string_view fallbackBelowHome) {
    if (auto folder = absoluteVariable(environment, variable)) return folder;
    if (auto home = homeFolder(environment)) return *home / std::string(fallbackBelowHome);
    return std::nullopt;
}

// The value of XDG_PICTURES_DIR="..." in a user-dirs.dirs file, "$HOME" expanded.
std::optional<std::filesystem::path> picturesFromUserDirs(const std::string& text,
                                                          const std::filesystem::path& home) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // Moved on before any continue, so each pass makes progress; after a last line without a
        // newline it lands past the end and stops the loop.
        start = end + 1;
        constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
        // The key must start the line, so a commented-out or indented entry is passed over. The
        // first match settles the answer, even when its value turns out to be unusable.
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        const std::size_t close = line.find('"');
        if (close == std::string_view::npos) return std::nullopt;
        line = line.substr(0, close);
        constexpr std::string_view homeWord = "$HOME";
        if (line.substr(0, homeWord.size()) == homeWord) {
            // The leading slashes have to go, because joining a path with an absolute one drops
            // the left side: "$HOME/Bilder" becomes "Bilder" and then home / "Bilder".
            std::string rest(line.substr(homeWord.size()));
            while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
            // "$HOME/" alone means no pictures folder of its own: the home folder.
            return rest.empty() ? home : home / rest;
        }
        if (!line.empty() && line.front() == '/') return std::filesystem::path(std::string(line));
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> settingsFolder(const Environment& environment) {
    auto base = xdgFolder(environment, "XDG_CONFIG_HOME", ".config");
    if (!base) return std::nullopt;
    return *base / "skerryvale";
}

std::optional<std::filesystem::path> dataFolder(const Environment& environment) {
    auto base = xdgFolder(environment, "XDG_DATA_HOME", ".local/share");
    if (!base) return std::nullopt;
    return *base / "Skerryvale";
}

std::optional<std::filesystem::path> picturesFolder(const Environment& environment) {
    if (auto folder = absoluteVariable(environment, "XDG_PICTURES_DIR")) return folder;
    const auto home = homeFolder(environment);
    // Without a home folder the file is not consulted at all, even if it might name an absolute
    // path.
    if (!home) return std::nullopt;
    if (const auto config = xdgFolder(environment, "XDG_CONFIG_HOME", ".config")) {
        // The size limit is 64 KiB. A file that cannot be read, or has no usable entry, leads to
        // the default at the end.
        const FileContents file = readFileBounded(*config / "user-dirs.dirs", 64 * 1024);
        if (file.status == ReadStatus::ok) {
            if (auto folder = picturesFromUserDirs(file.bytes, *home)) return folder;
        }
    }
    return *home / "Pictures";
}

std::optional<std::filesystem::path> executableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        // readlink neither terminates the text nor reports that it was cut short. A completely
        // filled buffer may hold a truncated path, so only a shorter result is accepted.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(n)))
                .parent_path();
        }
        // The buffer doubles from 4 KiB; the last attempt uses 2 MiB, after which the search gives
        // up.
        if (buffer.size() > (1u << 20)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::filesystem::path> assetsFolderFor(
    const std::filesystem::path& executableFolder) {
    // With an error code, is_directory() answers false for a missing or unreadable folder where it
    // could otherwise throw.
    std::error_code error;
    std::filesystem::path beside = executableFolder / "Assets";
    if (std::filesystem::is_directory(beside, error)) return beside;
    // For an executable in /opt/game/bin this is /opt/game/share/skerryvale.
    std::filesystem::path installed = executableFolder.parent_path() / "share" / "skerryvale";
    if (std::filesystem::is_directory(installed, error)) return installed;
    return std::nullopt;
}

std::optional<std::filesystem::path> assetsFolder() {
    const auto folder = executableFolder();
    if (!folder) return std::nullopt;
    return assetsFolderFor(*folder);
}

}  // namespace skerryvale::platform
