/*
 * Covers the way from stored bytes to pixels. decodeImage takes bytes alone and answers with an
 * image or nothing, while Art looks a name up in its folder and turns a failure into an
 * AssetError. The code tells the two failures apart: 1 when the name is not found, 2 when the file
 * is there but does not decode. The fixture lays out a small folder for this, with lures beside
 * the one good picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/scene/Art.h"
#include "platform/scene/Image.h"
#include "support/TestImages.h"

using namespace skerryvale::scene;
namespace fs = std::filesystem;
using skerryvale::testing::hdrBytes;
using skerryvale::testing::pngBytes;
using skerryvale::testing::webpBytes;

namespace {

// The component counts floats, not bytes: 4 is the second pixel's red, at byte 16. The copy is
// needed because the pixels are stored as plain bytes.
float floatAt(const Image& image, std::size_t component) {
    float value;
    std::memcpy(&value, image.pixels.data() + component * 4, 4);
    return value;
}

TEST(ImageDecoder, DecodesEachFormatToRGBA) {
    // The colour reads as RGBA from the highest byte down. Six pixels of 4 bytes make 24, so the
    // last starts at 20 with red 0x11 and ends at 23 with alpha 0x44.
    auto png = decodeImage(pngBytes(3, 2, 0x11223344));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 3);
    EXPECT_EQ(png->height, 2);
    EXPECT_EQ(png->format, Image::Format::rgba8);
    ASSERT_EQ(png->pixels.size(), 24u);
    EXPECT_EQ(png->pixels[20], 0x11);
    EXPECT_EQ(png->pixels[23], 0x44);

    auto webp = decodeImage(webpBytes(2, 2, 0xFF8000FF));
    ASSERT_TRUE(webp);
    EXPECT_EQ(webp->width, 2);
    ASSERT_EQ(webp->pixels.size(), 16u);
    EXPECT_EQ(webp->pixels[0], 0xFF);
    EXPECT_EQ(webp->pixels[1], 0x80);
    EXPECT_EQ(webp->pixels[2], 0x00);

    // RGBE (128, 64, 0, 129): each channel × 2^(129 − 136) → (1, 0.5, 0); (0, 0, 0, 0) is black.
    auto hdr = decodeImage(hdrBytes({128, 64, 0, 129, 0, 0, 0, 0}));
    ASSERT_TRUE(hdr);
    EXPECT_EQ(hdr->format, Image::Format::rgba32f);
    EXPECT_EQ(hdr->width, 2);
    EXPECT_EQ(hdr->height, 1);
    // Two pixels of four 4-byte floats. RGBE has no alpha, so the decoder supplies the 1 expected
    // as component 3.
    ASSERT_EQ(hdr->pixels.size(), 32u);
    EXPECT_FLOAT_EQ(floatAt(*hdr, 0), 1.0f);
    EXPECT_FLOAT_EQ(floatAt(*hdr, 1), 0.5f);
    EXPECT_FLOAT_EQ(floatAt(*hdr, 2), 0.0f);
    EXPECT_FLOAT_EQ(floatAt(*hdr, 3), 1.0f);
    EXPECT_FLOAT_EQ(floatAt(*hdr, 4), 0.0f);
}

TEST(ImageDecoder, RefusesDamagedUnknownAndOversizedImages) {
    std::vector<std::uint8_t> cut = pngBytes(4, 4, 0xFFFFFFFF);
    // Half of a valid file, so the start is intact and the data ends early.
    cut.resize(cut.size() / 2);
    std::vector<std::uint8_t> badWebp = webpBytes(2, 2, 0);
    badWebp.resize(20);
    // The two large pictures test separate limits: one is a single row that is too wide, the other
    // has 4097 * 4097 = 16785409 pixels, just above 4096 squared.
    const std::vector<std::uint8_t> cases[] = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        cut,
        badWebp,
        hdrBytes({1, 2}),                  // pixel data cut short
        pngBytes(maxImageSide + 1, 1, 0),  // wider than any image we take
        pngBytes(4097, 4097, 0),           // more pixels than we take
    };
    for (const auto& bytes : cases) EXPECT_FALSE(decodeImage(bytes)) << bytes.size();
}

// Gives each test a fresh folder holding Assets, plus a picture outside it that Art must not
// reach.
class ArtFixture : public ::testing::Test {
protected:
    void SetUp() override {
        top_ =
            fs::temp_directory_path() /
            ("skerryvale-art-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(top_);
        fs::create_directories(top_ / "Assets");
        write(top_ / "Assets" / "pickup.png", pngBytes(1, 1, 0xFFFFFFFF));
        // Named like a picture but holding text, so it can be found and still not be decoded.
        write(top_ / "Assets" / "notes.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'});
        // A valid picture, so refusing it can only be due to where it lies.
        write(top_ / "outside.png", pngBytes(1, 1, 0xFFFFFFFF));
        // A folder with a picture's name, to show that existing is not enough and a regular file
        // is needed.
        fs::create_directories(top_ / "Assets" / "folder.png");
    }
    void TearDown() override { fs::remove_all(top_); }

    static void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    fs::path top_;
};

TEST_F(ArtFixture, MissingNamesFailWithCodeOneAndTheNameAsPassed) {
    Art art(top_ / "Assets");
    // Among these are a file one level up, asked for with and without the step out of the folder,
    // a directory, and a name that differs from pickup.png only in case.
    const char* names[] = {"space.webp", "outside.png", "../outside.png",
                           "",           "folder.png",  "Pickup.png"};
    for (const char* name : names) {
        // Runs each name through both calls, which have to fail in the same way.
        for (int operation = 0; operation < 2; ++operation) {
            try {
                if (operation == 0) {
                    (void)art.url(name);
                } else {
                    (void)art.image(name);
                }
                ADD_FAILURE() << "found " << name;
            } catch (const AssetError& e) {
                EXPECT_EQ(e.code(), 1);
                EXPECT_EQ(AssetError::domain(), "Skerryvale");
                // The message repeats the name as given, such as ../outside.png, and not a
                // resolved path.
                EXPECT_EQ(std::string(e.what()), std::string("Missing asset: ") + name);
            }
        }
    }
}

TEST_F(ArtFixture, AFileThatIsNoImageFailsWithCodeTwoButIsFound) {
    Art art(top_ / "Assets");
    // Looking up the path does not examine the content, so the text file is found here and fails
    // only when decoded.
    EXPECT_EQ(art.url("notes.png"), top_ / "Assets" / "notes.png");
    try {
        (void)art.image("notes.png");
        ADD_FAILURE() << "decoded a text file";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.code(), 2);
        EXPECT_STREQ(e.what(), "Cannot decode notes.png");
    }
    // The same Art still serves a good picture after the failure; one pixel makes 4 bytes.
    Image image = art.image("pickup.png");
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.pixels.size(), 4u);
}

TEST(Art, TheExecutablesFolderFallsBackToTheBuildTreesAssets) {
    // The test runs from the build tree's tests folder, which has no Assets beside it.
    Art art = Art::forExecutable();
    // Checks the last two folder names only, bin/Assets, so the test does not depend on where the
    // build tree lies.
    EXPECT_EQ(art.folder().filename(), "Assets");
    EXPECT_EQ(art.folder().parent_path().filename(), "bin");
}

}  // namespace
