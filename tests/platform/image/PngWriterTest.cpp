/*
 * Checks PNG output in two steps: encode is read back through libpng and compared byte for byte,
 * then write is held to producing exactly what encode returns. The second step works only because
 * encoding the same pixels twice gives the same bytes, which the first test establishes. The file
 * tests also count directory entries, so a leftover temporary file shows whether the write
 * succeeded or failed.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/PngWriter.h"

namespace skerryvale::platform {
namespace {

namespace fs = std::filesystem;

// Returns RGBA rows, top first. On failure the result is empty and width and height stay as the
// caller set them, so a failed decode cannot equal the picture.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    png_image image;
    // libpng's simplified interface requires a cleared structure with its version set before
    // reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    // Must come after the header is read, which fills in the file's own format, and before the
    // size is taken, which depends on it: 3 * 2 * 4 = 24 bytes here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// A file that cannot be opened gives an empty vector. Binary mode keeps the bytes as stored.
std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PngWriterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        directory_ = fs::temp_directory_path() /
                     ("skerryvale-png-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since the tests
        // count entries.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }
    fs::path directory_;
};

// 3 x 2, rows top first, every byte distinct and alpha not opaque, so a flip, a channel swap or
// premultiplication would show.
const std::vector<std::uint8_t> kPicture = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,   // top row
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 255,  // bottom row
};

TEST(PngWriter, EncodesPixelsExactlyAndReproducibly) {
    const std::vector<std::uint8_t> bytes = PngWriter::encode(3, 2, kPicture);
    // Has to stop the test when the result is short, because memcmp below reads eight bytes.
    ASSERT_GE(bytes.size(), 8u);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(bytes.data(), signature, 8), 0);
    int width = 0;
    int height = 0;
    EXPECT_EQ(decode(bytes, width, height), kPicture);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(PngWriter::encode(3, 2, kPicture), bytes);
}

TEST(PngWriter, RejectsWrongSizes) {
    struct Case {
        int width;
        int height;
        std::size_t bytes;
    };
    // A 3 x 2 picture needs 24 bytes, so 23 and 25 miss by one on either side. The last case has
    // the right count, 65536 * 4 = 262144, and must be refused for its width.
    const Case cases[] = {{3, 2, 23}, {3, 2, 25}, {0, 2, 0}, {3, -1, 0}, {1 << 16, 1, 1 << 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", " << c.bytes);
        const std::vector<std::uint8_t> pixels(c.bytes, 7);
        EXPECT_THROW(PngWriter::encode(c.width, c.height, pixels), std::runtime_error);
    }
}

TEST_F(PngWriterFiles, WriteReplacesWholeFileAndLeavesNoTemporary) {
    const fs::path path = directory_ / "picture.png";
    {
        // The inner scope closes the stream, so the old text is on disk before write runs.
        std::ofstream old(path);
        old << "an older, longer file that must be replaced whole";
    }
    PngWriter::write(path, 3, 2, kPicture);
    EXPECT_EQ(readFile(path), PngWriter::encode(3, 2, kPicture));
    // The one entry is the picture itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);
}

TEST_F(PngWriterFiles, FailedWriteThrowsAndKeepsTheOldFile) {
    // A missing parent folder is an error and is not created; the entry count at the end would
    // show it.
    EXPECT_THROW(PngWriter::write(directory_ / "missing" / "picture.png", 3, 2, kPicture),
                 std::runtime_error);

    const fs::path path = directory_ / "kept.png";
    {
        std::ofstream old(path);
        old << "kept";
    }
    const std::vector<std::uint8_t> wrongSize(5, 0);
    EXPECT_THROW(PngWriter::write(path, 3, 2, wrongSize), std::runtime_error);
    const std::vector<std::uint8_t> kept = {'k', 'e', 'p', 't'};
    EXPECT_EQ(readFile(path), kept);
    EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace skerryvale::platform
