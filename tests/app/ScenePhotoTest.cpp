// The game's photo while its scene is the backdrop: the scene image read back as a PNG of its
// own size and colours.

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ScenePhoto.h"
#include "support/GlTest.h"
#include "support/GoldenImage.h"

namespace skerryvale {
namespace {

using ScenePhoto = testing::GlTest;

TEST_F(ScenePhoto, TheSceneImageAsAPng) {
    ui::SceneImage image;
    EXPECT_FALSE(app::scenePhoto(image).has_value()) << "nothing rendered yet";
    image.resize(64, 36);
    // 0x2E6A96, opaque: the image holds encoded colours, and the photo the same bytes. The
    // image keeps its top row first, so its first 9 stored rows are the photo's top quarter.
    image.clear(ui::Color::hex(0x2E6A96));
    glBindFramebuffer(GL_FRAMEBUFFER, image.framebuffer());
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 64, 9);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const auto png = app::scenePhoto(image);
    ASSERT_TRUE(png.has_value());
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("scene-photo-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << *png;
    testing::Picture picture;
    ASSERT_TRUE(testing::readPng(file.string(), picture));
    std::filesystem::remove(file);
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 36);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 8}})
        testing::expectPixel(picture, x, y, 0xFF0000, 1, "the top rows, first in the image");
    for (auto [x, y] : {std::pair{0, 9}, std::pair{63, 35}, std::pair{20, 20}})
        testing::expectPixel(picture, x, y, 0x2E6A96, 1, "the cleared colour");
}

}  // namespace
}  // namespace skerryvale
