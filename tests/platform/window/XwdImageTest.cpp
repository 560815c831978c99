// The screenshot reader on dumps written out byte by byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "XwdImage.h"

namespace skerryvale::testing {
namespace {

// The fields of a dump, by default a valid 2 × 2 picture whose 12-byte rows hold 8 bytes of pixels
// and 4 of padding. Each test changes what it needs before calling bytes().
struct Dump {
    std::uint32_t headerSize = 100 + 2;  // the fields and the name "w\0"
    std::uint32_t version = 7, format = 2, width = 2, height = 2, byteOrder = 0;
    std::uint32_t bitsPerPixel = 32, bytesPerLine = 12, visualClass = 4;
    std::uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    std::uint32_t colours = 1;
    // Apart from `colours`, so that a header can claim more table entries than the file holds.
    std::uint32_t coloursWritten = 1;
    std::vector<std::uint8_t> pixels;

    std::string bytes() const {
        std::string out;
        // Header fields are big-endian whatever `byteOrder` says; that one governs only the
        // pixels.
        auto put = [&](std::uint32_t v) {
            for (int shift : {24, 16, 8, 0}) out += static_cast<char>((v >> shift) & 0xFF);
        };
        // The order is the format: XwdImage::read picks fields by index, such as width at 4, byte
        // order at 7, masks at 14 to 16 and colours at 19.
        const std::uint32_t fields[25] = {
            headerSize, version,  format,   24, width,        height,       0,
            byteOrder,  32,       0,        32, bitsPerPixel, bytesPerLine, visualClass,
            masks[0],   masks[1], masks[2], 8,  256,          colours,      width,
            height,     0,        0,        0};
        for (std::uint32_t f : fields) put(f);
        // The length 2 takes in the literal's closing null, which makes the header 102 bytes long.
        out.append("w", 2);
        out.append(12 * coloursWritten, '\x55');  // the colour table, unused for true colour
        out.append(pixels.begin(), pixels.end());
        return out;
    }
};

TEST(XwdImage, ReadsTrueColourPixelsRowsTopFirstPastTheRowPadding) {
    Dump dump;
    // 32 bits, least significant byte first, 12 bytes a row of which 8 hold pixels.
    dump.pixels = {0x33, 0x22, 0x11, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xEE, 0xEE, 0xEE, 0xEE,
                   0x00, 0x00, 0x00, 0x00, 0xC0, 0xB0, 0xA0, 0x00, 0xEE, 0xEE, 0xEE, 0xEE};
    const auto image = XwdImage::read(dump.bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // Bytes 33 22 11 00 make the value 0x00112233, from which the red mask takes 0x11.
    EXPECT_EQ(image->at(0, 0), (Rgb{0x11, 0x22, 0x33}));
    EXPECT_EQ(image->at(1, 0), (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(image->at(0, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(image->at(1, 1), (Rgb{0xA0, 0xB0, 0xC0}));
}

TEST(XwdImage, ScalesNarrowChannelsOfBigEndianPixels) {
    Dump dump;
    // 16 bits 5-6-5, most significant byte first, one row of three.
    dump.width = 3;
    dump.height = 1;
    dump.byteOrder = 1;
    dump.bitsPerPixel = 16;
    dump.bytesPerLine = 6;
    dump.masks[0] = 0xF800;
    dump.masks[1] = 0x07E0;
    dump.masks[2] = 0x001F;
    // The pixels are 0xF800, 0x07E0 and 0x0010: full red, full green and a blue of 16.
    dump.pixels = {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x10};
    const auto image = XwdImage::read(dump.bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(image->at(1, 0), (Rgb{0, 255, 0}));
    // Blue 16 of 31: 16 × 255 / 31 = 131.6.
    EXPECT_EQ(image->at(2, 0), (Rgb{0, 0, 132}));
}

TEST(XwdImage, RefusesDumpsItCannotRead) {
    Dump good;
    // Two rows of 12 bytes. The unspoiled dump must be read first, or the refusals below would
    // prove nothing.
    good.pixels.assign(24, 0);
    ASSERT_TRUE(XwdImage::read(good.bytes()));
    struct Case {
        const char* what;
        void (*spoil)(Dump&);
    };
    // Each case breaks one thing. With 23 bytes only one whole row of 12 is left, and 1000 colours
    // put the pixels at 102 + 12000, far past the file's 138 bytes.
    const Case cases[] = {
        {"a row short", [](Dump& d) { d.pixels.resize(12); }},
        {"one byte short", [](Dump& d) { d.pixels.resize(23); }},
        {"another version", [](Dump& d) { d.version = 6; }},
        {"an XY pixmap", [](Dump& d) { d.format = 1; }},
        {"a palette", [](Dump& d) { d.visualClass = 3; }},
        {"no width", [](Dump& d) { d.width = 0; }},
        {"rows narrower than their pixels", [](Dump& d) { d.bytesPerLine = 4; }},
        {"a colour table past the end", [](Dump& d) { d.colours = 1000; }},
        {"a header past the end", [](Dump& d) { d.headerSize = 0xFFFFFFFF; }},
        {"a zero mask", [](Dump& d) { d.masks[1] = 0; }},
        {"12 bits a pixel", [](Dump& d) { d.bitsPerPixel = 12; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one spoiled field from hiding the next.
        Dump dump = good;
        c.spoil(dump);
        EXPECT_FALSE(XwdImage::read(dump.bytes())) << c.what;
    }
    // One byte less than the 25 fields of 4 bytes.
    EXPECT_FALSE(XwdImage::read(good.bytes().substr(0, 99))) << "a cut header";
}

}  // namespace
}  // namespace skerryvale::testing
