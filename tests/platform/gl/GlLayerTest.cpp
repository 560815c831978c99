/*
 * Runs the GL helpers on the context that the shared fixture provides, from building programs and
 * owning objects to drawing and reading pixels back. The early tests settle what the later ones
 * lean on: programs that build, wrappers that delete what they hold, framebuffers that refuse an
 * unsuitable texture. The last two fix the orientation between them: a full-screen pass keeps the
 * stored row order, and presenting reverses it. Both compare against values computed from the
 * pixel's position or its source row, so a flip cannot go unnoticed.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gl/FullScreenTriangle.h"
#include "platform/gl/Objects.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/gl/WindowPresent.h"
#include "support/GlTest.h"

namespace skerryvale::gl {
namespace {

using GlLayer = testing::GlTest;

TEST_F(GlLayer, ContextIsCoreFourFive) {
    // epoxy reports ten times the major version plus the minor, so 45 is 4.5; newer contexts pass
    // as well.
    EXPECT_GE(epoxy_gl_version(), 45);
    EXPECT_TRUE(epoxy_is_desktop_gl());
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // The profile is a bit mask, hence the test of a single bit.
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_FALSE(context().renderer().empty());
}

// A valid fragment stage, used where the vertex stage is the broken one and again in the build
// that must succeed.
const char* const kPlainFragment = R"(#version 450 core
layout(location = 0) out vec4 colour;
void main() { colour = vec4(1.0); }
)";

struct BrokenProgram {
    const char* what;
    const char* vertex;
    const char* fragment;
    const char* expected;  // part of the message
};

TEST_F(GlLayer, BuildFailuresNameProgramStageAndCarryTheLog) {
    // Each case has one fault: a missing semicolon, a vec3 assigned to a vec4, and a stage without
    // main, which compiles and fails only when the program is linked.
    const BrokenProgram cases[] = {
        {"vertex syntax", "#version 450 core\nvoid main() { gl_Position = vec4(1.0) }\n",
         kPlainFragment, "probe: vertex shader failed to compile:\n"},
        {"fragment type error", FullScreenTriangle::vertexSource,
         "#version 450 core\nout vec4 c;\nvoid main() { c = 1.0 + vec3(1.0); }\n",
         "probe: fragment shader failed to compile:\n"},
        {"fragment without main", FullScreenTriangle::vertexSource,
         "#version 450 core\nout vec4 c;\nvoid other() { c = vec4(1.0); }\n",
         "probe: program failed to link:\n"},
    };
    for (const BrokenProgram& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Only ShaderError is caught below, so an exception of another type would fail the
            // test as well.
            buildProgram("probe", c.vertex, c.fragment);
            ADD_FAILURE() << "built a broken program";
        } catch (const ShaderError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
            // The log's wording differs between drivers, so the test asks only that some text
            // follows the fixed prefix.
            EXPECT_GT(message.size(), std::string(c.expected).size()) << "no driver log";
        }
    }
    // The counterpart to the failures: the same vertex source and fragment build under the same
    // name, so the errors above come from the broken stages.
    EXPECT_TRUE(buildProgram("probe", FullScreenTriangle::vertexSource, kPlainFragment));
}

TEST_F(GlLayer, ObjectsMoveAndDelete) {
    Texture a = createTexture2D(GL_RGBA8, 2, 2);
    // The plain name is kept because the wrapper gives it up in the move, and GL is asked about it
    // again at the end.
    const GLuint name = a.get();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));

    Texture b = std::move(a);
    // The emptied wrapper must hold nothing, otherwise two destructors would delete the same
    // texture.
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), name);

    Texture c = createTexture2D(GL_RGBA8, 1, 1);
    const GLuint other = c.get();
    c = std::move(b);  // deletes what c held
    EXPECT_FALSE(glIsTexture(other));
    EXPECT_EQ(c.get(), name);

    c.reset();
    EXPECT_FALSE(c);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_THROW(createTexture2D(GL_RGBA8, 0, 4), std::invalid_argument);
}

TEST_F(GlLayer, FramebufferOverUnrenderableTextureThrows) {
    Texture depth = createTexture2D(GL_DEPTH_COMPONENT32F, 4, 4, GL_NEAREST);
    // A depth format cannot serve as a colour attachment. The second half uses a colour format of
    // the same size and must succeed, which ties the error to the format.
    EXPECT_THROW(createFramebuffer(depth), std::runtime_error);
    Texture colour = createTexture2D(GL_RGBA16F, 4, 4);
    EXPECT_NO_THROW(createFramebuffer(colour));
}

// The triangle covers every pixel; gl_FragCoord, uv and texel rows all count from the first
// stored row. Checked with an image whose every pixel differs, so any flip or offset shows.
TEST_F(GlLayer, FullScreenPassKeepsStoredOrientation) {
    constexpr int w = 3;
    constexpr int h = 2;
    std::vector<float> source(w * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four floats a pixel, rows one after another: pixel (2, 1) starts at (1 * 3 + 2) * 4
            // = 20. Its blue value is 10 * 1 + 2 = 12, which names the pixel uniquely and is what
            // the shader passes on.
            float* p = &source[(y * w + x) * 4];
            p[0] = static_cast<float>(x);
            p[1] = static_cast<float>(y);
            p[2] = static_cast<float>(10 * y + x);
            p[3] = 1.0f;
        }
    }
    // Float storage and nearest filtering hand back the stored numbers unchanged, so most of the
    // checks below can ask for exact equality.
    Texture input = createTexture2D(GL_RGBA32F, w, h, GL_NEAREST);
    glTextureSubImage2D(input.get(), 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, source.data());

    Texture output = createTexture2D(GL_RGBA32F, w, h, GL_NEAREST);
    Framebuffer target = createFramebuffer(output);
    // Writes one reading to each channel: the pixel fetched by gl_FragCoord, the one sampled by
    // uv, the one a row before, and a number made from both coordinates.
    Program program =
        buildProgram("orientation", FullScreenTriangle::vertexSource, R"(#version 450 core
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
layout(binding = 0) uniform sampler2D image;
void main() {
    vec4 fetched = texelFetch(image, ivec2(gl_FragCoord.xy), 0);
    vec4 sampled = texture(image, uv);
    // The pixel above (row y - 1), clamped at the first row.
    vec4 above = texelFetch(image, ivec2(gl_FragCoord.x, max(gl_FragCoord.y - 1.0, 0.0)), 0);
    colour = vec4(fetched.b, sampled.b, above.b, gl_FragCoord.y * 100.0 + uv.y * 10.0);
}
)");
    FullScreenTriangle triangle;
    glBindFramebuffer(GL_FRAMEBUFFER, target.get());
    // The viewport must match the 3 x 2 target, or the triangle would be spread over whatever size
    // was set before.
    glViewport(0, 0, w, h);
    glUseProgram(program.get());
    // Unit 0 is the binding that the shader declares for its image.
    glBindTextureUnit(0, input.get());
    triangle.draw();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const std::vector<float> result = readTextureFloats(output, w, h, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
            // For pixel (2, 1) the four values are 12, 12, 2 and 150 + 7.5 = 157.5. In row 0 the
            // third equals the first, because the row before is clamped.
            const float* p = &result[(y * w + x) * 4];
            EXPECT_EQ(p[0], static_cast<float>(10 * y + x));
            EXPECT_EQ(p[1], static_cast<float>(10 * y + x));
            EXPECT_EQ(p[2], static_cast<float>(10 * (y > 0 ? y - 1 : 0) + x));
            // gl_FragCoord.y = y + 0.5 and uv.y = (y + 0.5) / h.
            EXPECT_NEAR(p[3], (y + 0.5f) * 100.0f + (y + 0.5f) / h * 10.0f, 1e-3f);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Presenting turns the frame over exactly once: stored row 0 lands in the target's last row.
TEST_F(GlLayer, PresentTurnsTheFrameUpright) {
    const std::uint8_t rows[2][3][4] = {{{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}},
                                        {{10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}}};
    // Source and target share format and size, so nothing is scaled and the bytes can be compared
    // exactly.
    Texture frame = createTexture2D(GL_SRGB8_ALPHA8, 3, 2, GL_NEAREST);
    // Rows of the array follow each other without padding, 3 pixels of 4 bytes making 12, whatever
    // alignment was set earlier.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(frame.get(), 0, 0, 0, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    Framebuffer source = createFramebuffer(frame);
    Texture window = createTexture2D(GL_SRGB8_ALPHA8, 3, 2, GL_NEAREST);
    Framebuffer target = createFramebuffer(window);
    presentUpright(source.get(), 3, 2, target.get(), 3, 2);
    const std::vector<std::uint8_t> got = readTextureBytes(window, 3, 2, 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Row 0 of the target must hold the source's row 1, so its first pixel is 10, 11,
                // 12, 255.
                EXPECT_EQ(got[(y * 3 + x) * 4 + c], rows[1 - y][x][c]) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace skerryvale::gl
