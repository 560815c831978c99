/*
 * Stores byte strings under checked keys, once as files in a folder and once in a map, with the
 * same set-aside naming in both. Each call that takes a key checks it first, because a key becomes
 * a file name. Setting a value aside renames it to the key plus a UTC stamp, then prunes the older
 * copies of that key to a fixed number. The file store keeps no cache, so a read goes to disk and
 * can itself rename a file. Its constructor also removes old temporary files.
 */
#include "platform/system/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/system/AtomicFile.h"

namespace skerryvale::platform {
namespace {

constexpr std::string_view kAsideMarker = ".unreadable-";

// Leftover temporary files younger than this may belong to a second running copy of the game.
constexpr std::int64_t kLeftoverAgeSeconds = 600;

// An unopenable folder, such as one not yet created, reads as empty. Names are copied out at once
// because readdir may reuse its entry.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Picks "<key>.unreadable-<stamp>", or with "-2", "-3" ... when that name is taken.
template <typename Taken>
std::string asideName(std::string_view key, std::int64_t now, Taken taken) {
    const std::string base = std::string(key) + std::string(kAsideMarker) + utcStamp(now);
    std::string name = base;
    for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Set-aside names of `key`, oldest first (the stamps sort as text).
template <typename Names>
std::vector<std::string> asideNames(const Names& names, std::string_view key) {
    const std::string prefix = std::string(key) + std::string(kAsideMarker);
    std::vector<std::string> found;
    for (const auto& name : names) {
        if (std::string_view(name).substr(0, prefix.size()) == prefix) found.emplace_back(name);
    }
    // Order by stamp, then by the "-N" of names made within one second.
    const auto order = [&](const std::string& name) {
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        // A stamp is 16 characters, so "20261219T031502Z-10" splits into the stamp and 10, and a
        // name without a suffix counts as 1. Comparing the counter as a number puts "-10" after
        // "-2", which plain text order would not.
        const std::string_view stamp = rest.substr(0, std::min<std::size_t>(rest.size(), 16));
        long counter = 1;
        if (rest.size() > 17 && rest[16] == '-')
            counter = std::strtol(name.c_str() + prefix.size() + 17, nullptr, 10);
        return std::pair<std::string, long>(std::string(stamp), counter);
    };
    std::sort(found.begin(), found.end(),
              [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
    return found;
}

}  // namespace

bool isValidSettingsKey(std::string_view key) {
    // Barring a leading dot rules out "." and "..", and keeps keys apart from the temporary files
    // clearLeftovers looks for. With no slash among the allowed characters, a key cannot name a
    // path outside the folder.
    if (key.empty() || key.size() > 100 || key.front() == '.') return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    });
}

std::string utcStamp(std::int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    // gmtime_r fails when the year does not fit an int. The zero stamp has the same 16 characters,
    // so asideNames still splits it correctly and sorts it first.
    if (::gmtime_r(&t, &parts) == nullptr) return "00000000T000000Z";
    char text[96];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// ---- FileSettingsStore ------------------------------------------------------------------------

FileSettingsStore::FileSettingsStore(std::string folder, std::function<std::int64_t()> utcNow)
    : folder_(std::move(folder)), utcNow_(std::move(utcNow)) {
    clearLeftovers();
}

std::optional<std::string> FileSettingsStore::data(std::string_view key) const {
    if (!isValidSettingsKey(key)) return std::nullopt;
    const FileContents contents =
        readFileBounded(std::filesystem::path(folder_) / std::string(key), kMaximumValueBytes);
    switch (contents.status) {
        case ReadStatus::ok:
            return contents.bytes;
        case ReadStatus::missing:
            return std::nullopt;
        case ReadStatus::tooLarge:
        case ReadStatus::failed:
            // Present but not readable: move it out of the way before the caller's default
            // replaces it.
            keepAsideFile(key);
            return std::nullopt;
    }
    return std::nullopt;
}

bool FileSettingsStore::setData(std::string_view key, std::string_view bytes) {
    // The folder is made here, not in the constructor, so a store that is only read creates none.
    if (!isValidSettingsKey(key) || !makeFolders(folder_, 0700, true)) return false;
    return writeFileAtomically(std::filesystem::path(folder_) / std::string(key), bytes, 0600);
}

bool FileSettingsStore::remove(std::string_view key) {
    if (!isValidSettingsKey(key)) return false;
    const std::string path = (std::filesystem::path(folder_) / std::string(key)).string();
    // A key already absent counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool FileSettingsStore::keepAside(std::string_view key) {
    return isValidSettingsKey(key) && keepAsideFile(key);
}

bool FileSettingsStore::keepAsideFile(std::string_view key) const {
    const std::filesystem::path folder(folder_);
    const std::filesystem::path from = folder / std::string(key);
    struct stat info {};
    // lstat looks at a link itself, so a dangling link is still moved. A missing file is a
    // success: there is nothing to keep.
    if (::lstat(from.c_str(), &info) != 0) return errno == ENOENT;

    const std::string name = asideName(key, utcNow_(), [&](const std::string& candidate) {
        struct stat other {};
        return ::lstat((folder / candidate).c_str(), &other) == 0;
    });
    if (::rename(from.c_str(), (folder / name).c_str()) != 0) return false;

    const auto kept = asideNames(folderEntries(folder_), key);
    // Written as a sum because subtracting from a size below three would wrap. With five names,
    // indexes 0 and 1, the oldest, are deleted.
    for (std::size_t i = 0; i + kKeptAsideValues < kept.size(); ++i) {
        ::unlink((folder / kept[i]).c_str());
    }
    return true;
}

void FileSettingsStore::clearLeftovers() const {
    const std::int64_t now = utcNow_();
    for (const auto& name : folderEntries(folder_)) {
        // Keys cannot start with a dot, so a stored value is left alone even if its key contains
        // the marker.
        if (name.front() != '.' || name.find(kTemporaryMarker) == std::string::npos) continue;
        const std::filesystem::path path = std::filesystem::path(folder_) / name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            now - static_cast<std::int64_t>(info.st_mtime) > kLeftoverAgeSeconds) {
            ::unlink(path.c_str());
        }
    }
}

// ---- MemorySettingsStore ----------------------------------------------------------------------

MemorySettingsStore::MemorySettingsStore(std::function<std::int64_t()> utcNow)
    : utcNow_(std::move(utcNow)) {}

std::optional<std::string> MemorySettingsStore::data(std::string_view key) const {
    if (!isValidSettingsKey(key)) return std::nullopt;
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool MemorySettingsStore::setData(std::string_view key, std::string_view bytes) {
    if (!isValidSettingsKey(key) || failingWrites_) return false;
    ++writes_;
    values_.insert_or_assign(std::string(key), std::string(bytes));
    return true;
}

bool MemorySettingsStore::remove(std::string_view key) {
    if (!isValidSettingsKey(key)) return false;
    const auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
    return true;
}

bool MemorySettingsStore::keepAside(std::string_view key) {
    if (!isValidSettingsKey(key)) return false;
    const auto found = values_.find(key);
    if (found == values_.end()) return true;
    // The name is chosen while the old value is still in the map. With the clock at 0, setting
    // "muted" aside gives "muted.unreadable-19700101T000000Z"; a later value set aside gets the
    // same name with "-2".
    const std::string name = asideName(key, utcNow_(), [&](const std::string& candidate) {
        return values_.count(candidate) != 0;
    });
    // The bytes are moved out first because erase invalidates the iterator.
    std::string bytes = std::move(found->second);
    values_.erase(found);
    values_.emplace(name, std::move(bytes));

    std::vector<std::string> names;
    for (const auto& [stored, value] : values_) names.push_back(stored);
    const auto kept = asideNames(names, key);
    for (std::size_t i = 0; i + kKeptAsideValues < kept.size(); ++i) values_.erase(kept[i]);
    return true;
}

}  // namespace skerryvale::platform
