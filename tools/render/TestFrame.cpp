/*
 * Draws a synthetic picture with one full-screen triangle, each pixel worked out from its
 * position, the size and the frame index alone. The same size and index therefore ask for the same
 * picture, and successive indices move its quads and points. Many colours go well above 1, so only
 * a floating-point target keeps them whole.
 */
#include "TestFrame.h"

#include "platform/gl/ShaderProgram.h"

namespace skerryvale::tools {

namespace {

// At index 0 the first bright point covers pixels 144 and 145 across, where p.x + 13 passes 157
// and the remainder is below 2.
const char* const kSource = R"(#version 450 core
layout(location = 0) out vec4 colour;
layout(location = 0) uniform vec2 size;
layout(location = 1) uniform float t;

float box(vec2 p, vec2 centre, vec2 extent, float angle) {
    vec2 d = p - centre;
    float c = cos(angle), s = sin(angle);
    d = vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
    return all(lessThan(abs(d), extent)) ? 1.0 : 0.0;
}

void main() {
    vec2 p = gl_FragCoord.xy;          // pixels, top-left origin
    vec2 uv = p / size;
    // Deep blue to warm gradient, brighter than 1 toward the right.
    vec3 c = mix(vec3(0.02, 0.03, 0.08), vec3(1.6, 0.9, 0.4), uv.x) * (0.4 + 0.6 * (1.0 - uv.y));
    // Hard edges: a dark wedge with a shallow and a steep side.
    if (p.y > size.y * 0.62 + (p.x - size.x * 0.5) * 0.13 && p.x < size.x * 0.5 + (p.y - size.y * 0.62) * 2.7)
        c = vec3(0.05, 0.06, 0.07);
    // Moving quads, some above the bloom threshold.
    for (int i = 0; i < 6; ++i) {
        float fi = float(i);
        vec2 centre = size * vec2(0.12 + 0.15 * fi + 0.05 * sin(t * 0.05 + fi),
                                  0.25 + 0.1 * cos(t * 0.04 + 2.0 * fi));
        vec3 tint = vec3(0.5 + 0.5 * sin(fi), 0.5 + 0.5 * sin(fi + 2.0), 0.5 + 0.5 * sin(fi + 4.0));
        float k = box(p, centre, size.y * vec2(0.05, 0.03), 0.3 * fi + 0.01 * t);
        c = mix(c, tint * (i % 2 == 0 ? 6.0 : 0.8), k);
    }
    // Bright points on a grid that drifts.
    vec2 cell = mod(p + vec2(13.0 + t * 1.5, 7.0 + t * 0.5), vec2(157.0, 89.0));
    if (all(lessThan(cell, vec2(2.0)))) c = vec3(40.0, 36.0, 30.0);
    colour = vec4(c, 1.0);
}
)";

}  // namespace

TestFrame::TestFrame()
    : program_(gl::buildProgram("test frame", gl::FullScreenTriangle::vertexSource, kSource)) {}

void TestFrame::draw(GLuint framebuffer, int width, int height, int index) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // Blending left on by an earlier pass would mix the picture with what the target held.
    glDisable(GL_BLEND);
    glUseProgram(program_.get());
    // Locations 0 and 1 are the ones fixed in the shader's layout qualifiers; change both
    // together.
    glProgramUniform2f(program_.get(), 0, static_cast<float>(width), static_cast<float>(height));
    glProgramUniform1f(program_.get(), 1, static_cast<float>(index));
    triangle_.draw();
    // The framebuffer binding is put back to 0, but the viewport, program and blend state stay as
    // set here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace skerryvale::tools
