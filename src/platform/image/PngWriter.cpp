/*
 * Checks an RGBA picture against its stated size, encodes it in memory with libpng's simplified
 * API, and puts it on disk through a temporary file and a rename. Encoding comes before any disk
 * work, so a bad size or an encoding error leaves no file behind. Once the temporary file exists,
 * a failed write, sync, close or rename removes it and reports the errno of the call that failed.
 */
#include "platform/image/PngWriter.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace skerryvale::platform {

namespace {

// Pictures beyond this many pixels a side are surely a mistake, and keep the sizes below in range.
constexpr int kLargestSide = 1 << 15;

png_image describe(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        throw std::runtime_error("PNG size out of range: " + std::to_string(width) + " x " +
                                 std::to_string(height));
    }
    // The first factor is widened, which carries the whole product to size_t: the largest picture,
    // 32768 x 32768, needs 4294967296 bytes.
    const std::size_t expected = static_cast<std::size_t>(width) * height * 4;
    if (rgba.size() != expected) {
        throw std::runtime_error("PNG pixel buffer holds " + std::to_string(rgba.size()) +
                                 " bytes, " + std::to_string(expected) + " expected");
    }
    png_image image;
    // libpng expects the structure zeroed, with only the version and the picture's description
    // filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}

// Reads errno, so a caller that has cleaned up in between must put the saved value back first.
[[noreturn]] void failWith(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

std::vector<std::uint8_t> PngWriter::encode(int width, int height,
                                            std::span<const std::uint8_t> rgba) {
    png_image image = describe(width, height, rgba);
    // libpng counts the stride in components, here one byte each: a row 3 pixels wide has 12.
    const png_int_32 stride = width * 4;
    png_alloc_size_t size = 0;
    // With a null buffer this pass only works out the encoded size; the second call writes into a
    // vector of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), stride, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error("PNG encoding failed: " + message);
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), stride, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error("PNG encoding failed: " + message);
    }
    // The second call leaves the number of bytes really written in size.
    bytes.resize(size);
    return bytes;
}

void PngWriter::write(const std::filesystem::path& path, int width, int height,
                      std::span<const std::uint8_t> rgba) {
    const std::vector<std::uint8_t> bytes = encode(width, height, rgba);

    std::filesystem::path directory = path.parent_path();
    // A bare file name has no parent: "a.png" becomes "./.a.png.XXXXXX". Staying in the target's
    // own directory keeps both names on one file system, as rename requires.
    if (directory.empty()) directory = ".";
    std::string hidden = ".";
    hidden += path.filename().string();
    hidden += ".XXXXXX";
    std::string temporary = (directory / hidden).string();
    // mkstemp overwrites the six X's in place, so from here the string holds the real name.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) failWith("cannot create a temporary file for", path);

    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take only part of the data, so the loop goes on from where the last one
        // stopped.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close and unlink may change errno, so the cause is saved around them.
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = error;
            failWith("cannot write", path);
        }
        written += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file 0600; a picture is for anyone to look at.
    fchmod(fd, 0644);
    // The data is synced before the rename, so the final name is not given to contents still
    // waiting to be written.
    const bool synced = fsync(fd) == 0;
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        // A close error is reported only when the sync succeeded; otherwise the earlier sync error
        // stands.
        if (synced) error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        failWith("cannot write", path);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        failWith("cannot replace", path);
    }
}

}  // namespace skerryvale::platform
