#pragma once

// Golden images: pictures read back from a render, compared with PNG files kept in the tree.
// A missing or different golden gets the actual picture written beside it (NAME.actual.png) for
// review; SKERRYVALE_UPDATE_GOLDEN=1 in the environment rewrites the goldens instead.

#include <cstdint>
#include <string>
#include <vector>

namespace skerryvale::testing {

// RGBA bytes, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

bool readPng(const std::string& path, Picture& out);

// How far a render may stray from its golden: channels may differ by up to `small`; at most one
// channel in `perMany` may differ by more, and none by more than `worst`. The defaults allow the
// last bits of rasterization and a few glyph-edge pixels to move between drivers.
struct GoldenTolerance {
    int small = 6;
    std::size_t perMany = 500;
    int worst = 96;
};

// Why `actual` strays from `want` beyond the tolerance (their sizes differ, or too many or too
// large channel differences); empty when it does not.
std::string goldenDifference(const Picture& want, const Picture& actual,
                             GoldenTolerance tolerance = {});

// Compares `actual` with `<dir>/<name>.png` and adds a test failure when it strays.
void expectGolden(const std::string& dir, const std::string& name, const Picture& actual,
                  GoldenTolerance tolerance = {});

// Expects the pixel at (x, y) to be the sRGB colour `rgb` within `tolerance` per channel.
void expectPixel(const Picture& p, int x, int y, std::uint32_t rgb, int tolerance,
                 const char* what);

}  // namespace skerryvale::testing
