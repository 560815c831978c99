/*
 * Reads golden PNGs into the same RGBA layout as a render and compares them byte by byte.
 * expectGolden runs the whole course: rewrite the golden if asked, else load, compare, and write
 * or remove the picture beside it.
 */
#include "support/GoldenImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/image/PngWriter.h"

namespace skerryvale::testing {

// On false `out` may already have a new size and hold incomplete pixels.
bool readPng(const std::string& path, Picture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top first, as Picture::at expects.
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::string goldenDifference(const Picture& want, const Picture& actual,
                             GoldenTolerance tolerance) {
    if (want.width != actual.width || want.height != actual.height ||
        want.rgba.size() != actual.rgba.size()) {
        return "the pictures differ in size";
    }
    std::size_t bad = 0;
    int worst = 0;
    for (std::size_t i = 0; i < want.rgba.size(); ++i) {
        int d = std::abs(static_cast<int>(want.rgba[i]) - static_cast<int>(actual.rgba[i]));
        worst = std::max(worst, d);
        // Counts channels, alpha included, not pixels. With the default `small` a difference of 6
        // passes and 7 counts.
        if (d > tolerance.small) ++bad;
    }
    // The division rounds down: a 64 × 64 picture has 16384 channels, so 32 may stray at 500 and
    // the 33rd fails. A picture of fewer than 500 channels allows none.
    if (bad > want.rgba.size() / tolerance.perMany || worst > tolerance.worst) {
        return std::to_string(bad) + " channels differ by more than " +
               std::to_string(tolerance.small) + " (worst " + std::to_string(worst) + ")";
    }
    return {};
}

void expectGolden(const std::string& dir, const std::string& name, const Picture& actual,
                  GoldenTolerance tolerance) {
    const std::string golden = dir + "/" + name + ".png";
    const std::string written = dir + "/" + name + ".actual.png";
    const char* update = std::getenv("SKERRYVALE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        platform::PngWriter::write(golden, actual.width, actual.height, actual.rgba);
        // Nothing is compared in this mode, so the test passes with whatever was drawn.
        return;
    }
    Picture want;
    if (!readPng(golden, want) || want.width != actual.width || want.height != actual.height) {
        platform::PngWriter::write(written, actual.width, actual.height, actual.rgba);
        ADD_FAILURE() << "no golden image " << golden << " of this size; wrote " << written;
        return;
    }
    const std::string why = goldenDifference(want, actual, tolerance);
    if (!why.empty()) {
        platform::PngWriter::write(written, actual.width, actual.height, actual.rgba);
        ADD_FAILURE() << name << ": " << why << "; wrote " << written;
    } else {
        // Clears away the picture an earlier failure left; a file that is not there is no error.
        std::filesystem::remove(written);
    }
}

void expectPixel(const Picture& p, int x, int y, std::uint32_t rgb, int tolerance,
                 const char* what) {
    // The position is not checked, so it must lie inside the picture.
    const std::uint8_t* px = p.at(x, y);
    // `rgb` is 0xRRGGBB: 0x336699 gives 51, 102 and 153. Alpha is not compared.
    int want[3] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                   static_cast<int>(rgb & 0xFF)};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(px[c], want[c], tolerance)
            << what << " at (" << x << ", " << y << ") channel " << c;
}

}  // namespace skerryvale::testing
