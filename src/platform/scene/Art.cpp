#include "platform/scene/Art.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace skerryvale::scene {

namespace fs = std::filesystem;

Art Art::forExecutable() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path beside = exe.parent_path() / "Assets";
        if (fs::is_directory(beside, error)) return Art(beside);
    }
    return Art(fs::path(SKERRYVALE_BUILD_ASSETS_DIR));
}

fs::path Art::url(std::string_view name) const {
    auto missing = [name] { return AssetError(AssetError::missing, "Missing asset: " + std::string(name)); };
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        throw missing();
    }
    fs::path path = folder_ / fs::path(std::string(name));
    std::error_code error;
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
    const std::string shown = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw FileError("Cannot read " + shown + ": " + std::strerror(errno));
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) throw FileError("Cannot read " + shown);
    if (static_cast<std::uintmax_t>(size) > maxBytes) {
        throw FileError("Cannot read " + shown + ": the file is too large");
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw FileError("Cannot read " + shown);
    }
    return bytes;
}

}  // namespace skerryvale::scene
