/*
 * Finds assets by plain name in one folder and loads them as decoded images. An image passes
 * through url, readFile and decodeImage in turn. A name without a regular file behind it counts as
 * missing; a file that cannot be read or decoded counts as undecodable. readFile reports the
 * system's own reason in a FileError, which image replaces with its AssetError.
 */
#include "platform/scene/Art.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/system/Paths.h"

namespace skerryvale::scene {

namespace fs = std::filesystem;

// A folder found at run time comes first; the directory compiled into the program is the fallback.
Art Art::forExecutable() {
    if (auto folder = platform::assetsFolder()) return Art(std::move(*folder));
    return Art(fs::path(SKERRYVALE_BUILD_ASSETS_DIR));
}

fs::path Art::url(std::string_view name) const {
    auto missing = [name] {
        return AssetError(AssetError::missing, "Missing asset: " + std::string(name));
    };
    // The explicit length 2 keeps the null character in the set, where a plain literal would end
    // before it. With "sea/a.png" and ".." refused, the name can only mean an entry of folder_
    // itself.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        throw missing();
    }
    fs::path path = folder_ / fs::path(std::string(name));
    std::error_code error;
    // This overload returns false instead of throwing, so a path that cannot be examined is
    // missing too.
    if (!fs::is_regular_file(path, error)) throw missing();
    return path;
}

Image Art::image(std::string_view name) const {
    fs::path path = url(name);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readFile(path);
    } catch (const FileError&) {
        throw AssetError(AssetError::undecodable, "Cannot decode " + std::string(name));
    }
    std::optional<Image> image = decodeImage(bytes);
    if (!image) throw AssetError(AssetError::undecodable, "Cannot decode " + std::string(name));
    return std::move(*image);
}

std::vector<std::uint8_t> readFile(const fs::path& path, std::uintmax_t maxBytes) {
    // Messages carry the file name without its folder.
    const std::string shown = path.filename().string();
    auto fail = [&shown](const std::string& why) {
        return FileError("Cannot read " + shown + ": " + why);
    };
    // Opened without blocking, so a FIFO or device never hangs us; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw fail(std::strerror(errno));
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) throw fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw fail("not a regular file");
    // Checked before the vector is sized, so an oversized file costs no memory.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw fail("the file is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(std::strerror(errno));
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<std::size_t>(n);
    }
    // Drops the unread tail if the file shrank; bytes added after the fstat are not read.
    bytes.resize(done);
    return bytes;
}

}  // namespace skerryvale::scene
