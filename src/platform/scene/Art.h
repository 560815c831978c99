#pragma once
// Finding and decoding the game's asset files. Every file the scene reads while it is built is
// looked up here, in one asset folder; a missing or undecodable file fails with an AssetError
// that carries the message the player sees.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Image.h"

namespace skerryvale::scene {

class AssetError : public std::runtime_error {
public:
    static constexpr int missing = 1;
    static constexpr int undecodable = 2;

    AssetError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    static constexpr std::string_view domain() { return "Skerryvale"; }
    int code() const { return code_; }

private:
    int code_;
};

// A file that exists but cannot be read (permissions, an I/O error, a file too big to load).
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The asset folder. It keeps no state beyond where the folder is and caches nothing: every call
// looks the file up again.
class Art {
public:
    explicit Art(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The running executable's assets (platform::assetsFolder(): "Assets" beside it, or the
    // installed share/skerryvale); when there are none, the build tree's generated assets.
    static Art forExecutable();

    const std::filesystem::path& folder() const { return folder_; }

    // The location of the regular file `name` (a plain file name with its extension) in the
    // folder. Throws AssetError 1, "Missing asset: " and the name, when there is none; a name
    // that is empty or reaches outside the folder is never found.
    std::filesystem::path url(std::string_view name) const;

    // The file decoded as an image. Throws AssetError 1 as url() does, and AssetError 2,
    // "Cannot decode " and the name, when the file cannot be read or decoded.
    Image image(std::string_view name) const;

private:
    std::filesystem::path folder_;
};

// The whole file. Throws FileError when it cannot be read or is larger than maxBytes.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path,
                                   std::uintmax_t maxBytes = std::uintmax_t{1} << 29);

}  // namespace skerryvale::scene
