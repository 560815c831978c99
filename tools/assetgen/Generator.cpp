/*
 * Builds the whole asset set in memory and then brings a folder into line with it. generateAssets
 * runs the builders, encodes their results and returns name and byte pairs in a fixed order;
 * nothing touches the disk there. writeAssets takes that list, skips files whose bytes already
 * match, and replaces the others through a temporary file and a rename.
 */
#include "assetgen/Generator.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "assetgen/FittingsData.h"
#include "assetgen/GlbWriter.h"
#include "assetgen/Hulls.h"
#include "assetgen/Pictures.h"
#include "graphics/SmaaTables.h"
#include "platform/image/PngWriter.h"

namespace skerryvale::assetgen {

std::vector<GeneratedFile> generateAssets() {
    std::vector<GeneratedFile> files;
    for (auto& hull : buildHulls()) files.push_back({hull.name + ".glb", writeGlb(hull.model)});
    FittingFiles fittings = writeFittings(buildFittings());
    files.push_back({"fittings.json", std::move(fittings.json)});
    files.push_back({"fittings.bin", std::move(fittings.bin)});
    files.push_back({"space.webp", encodeWebp(spaceBackdrop(), 90)});
    files.push_back({"pickup-shield.webp", encodeWebpLossless(shieldSprite())});
    files.push_back({"flight-room.hdr", encodeRadiance(flightRoom())});
    using graphics::SmaaTables;
    using platform::PngWriter;
    files.push_back(
        {"smaa-area.png", PngWriter::encode(SmaaTables::kAreaWidth, SmaaTables::kAreaHeight,
                                            SmaaTables::toRgba(SmaaTables::areaTable(), 2))});
    files.push_back(
        {"smaa-search.png", PngWriter::encode(SmaaTables::kSearchWidth, SmaaTables::kSearchHeight,
                                              SmaaTables::toRgba(SmaaTables::searchTable(), 1))});
    return files;
}

namespace {

// A file that cannot be opened counts as different, so a missing asset gets written.
bool sameBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<char> old((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    // The size test must come first: std::equal reads as many bytes as old holds from both ranges.
    // The cast matters because char may be signed, where byte 0x89 would read as -119 and not
    // equal 137.
    return old.size() == bytes.size() &&
           std::equal(old.begin(), old.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

void writeAssets(const std::filesystem::path& dir, const std::vector<GeneratedFile>& files) {
    std::filesystem::create_directories(dir);
    for (const auto& f : files) {
        const auto path = dir / f.name;
        if (sameBytes(path, f.bytes)) continue;
        // The temporary file sits in the same folder, so the rename stays within one file system.
        const auto temp = dir / (f.name + ".part");
        bool written = false;
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.bytes.data()),
                      static_cast<std::streamsize>(f.bytes.size()));
            // Closing before the test flushes buffered bytes, so a full disk shows up here; a
            // failed open is caught by the same test.
            out.close();
            written = static_cast<bool>(out);
        }
        std::error_code error;
        if (written) std::filesystem::rename(temp, path, error);
        if (!written || error) {
            // the old file, if any, stays as it was; no half-written file is left behind
            std::filesystem::remove(temp, error);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
}

}  // namespace skerryvale::assetgen
