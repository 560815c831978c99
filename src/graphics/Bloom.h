#pragma once

#include <array>
#include <vector>

#include "graphics/BloomKernel.h"
#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/Objects.h"

namespace skerryvale::graphics {

// The glow around the brightest parts of the HDR frame: a bright pass at half size, five blur
// levels each half the one before (separable, paired linear taps), their weighted sum, and the
// sum added back onto the frame. Needs a current GL 4.5 context for its whole life.
class Bloom {
public:
    // How the blur levels run. A fragment pass is spread over the software rasteriser's threads
    // by 64 x 64 tiles, so a level of a tile or two keeps one or two threads busy; a compute
    // pass is spread by small work groups and keeps them all busy. Both sum the same taps.
    enum class BlurPasses {
        fragment,
        compute,
        computeForSmallLevels,  // compute for a level of fewer than kComputeTiles tiles
    };
    static constexpr int kComputeTiles = 8;
    static bool isSmallLevel(int width, int height);

    // Compiles the passes; throws gl::ShaderError when a program does not build.
    explicit Bloom(BlurPasses blurPasses = BlurPasses::computeForSmallLevels);

    // (Re)makes the level textures for an HDR frame of width x height.
    void resize(int width, int height);

    // Adds the glow of `hdr` (an RGBA16F texture of the size given to resize) into it through
    // `hdrFramebuffer`, which draws into that texture. Leaves blending off and the framebuffer
    // binding at 0.
    void encode(GLuint hdr, GLuint hdrFramebuffer, float strength);

    int levelCount() const { return static_cast<int>(horizontal_.size()); }
    std::array<int, 2> levelSize(int level) const {
        return sizes_[static_cast<std::size_t>(level)];
    }
    const gl::Texture& horizontal(int level) const {
        return horizontal_[static_cast<std::size_t>(level)];
    }
    const gl::Texture& vertical(int level) const {
        return vertical_[static_cast<std::size_t>(level)];
    }
    // Whether encode blurs `level` in compute passes (after resize).
    bool blursInCompute(int level) const {
        return level >= 0 && level < levelCount() && computeLevel_[static_cast<std::size_t>(level)];
    }

    // The bare form of the same chain for the benchmark: every blur tap a fetch of its own
    // (no pairs, a loop bound read at run time). Same textures, same results up to rounding.
    void encodePlain(GLuint hdr, GLuint hdrFramebuffer, float strength);

    // The passes one by one, for timing; encode runs them in this order: the bright pass, then
    // for each level its horizontal and its vertical blur, the combine, the add-back.
    void brightPass(GLuint hdr);
    void blur(int level, bool vertical, bool plain = false);
    void combineLevels(float strength);
    void addBack(GLuint hdrFramebuffer);

private:
    struct Level {
        BloomKernel kernel;
        gl::Program program;
        gl::Program computeProgram;
        gl::Program plainProgram;
    };
    void run(GLuint hdr, GLuint hdrFramebuffer, float strength, bool plain);
    void begin(int units);
    void end(int units);
    void drawPass(GLuint framebuffer, std::array<int, 2> size, GLuint program);

    gl::FullScreenTriangle triangle_;
    gl::Sampler linear_;
    gl::Program highPass_;
    gl::Program combine_;
    gl::Program add_;
    std::vector<Level> levels_;
    std::vector<gl::Texture> horizontal_;
    std::vector<gl::Texture> vertical_;
    std::vector<gl::Framebuffer> horizontalTargets_;
    std::vector<gl::Framebuffer> verticalTargets_;
    std::vector<std::array<int, 2>> sizes_;
    std::array<int, 2> frameSize_{0, 0};
    BlurPasses blurPasses_;
    std::array<bool, BloomConstants::kLevels> computeLevel_{};
};

}  // namespace skerryvale::graphics
