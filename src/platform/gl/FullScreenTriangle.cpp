/*
 * Makes the three corners in the vertex shader and draws them from an empty vertex array; the
 * caller binds the program and target first.
 */
#include "platform/gl/FullScreenTriangle.h"

namespace skerryvale::gl {

// Indices 0, 1 and 2 give clip corners (-1, -1), (3, -1) and (-1, 3).
const char* const FullScreenTriangle::vertexSource = R"(#version 450 core
layout(location = 0) out vec2 uv;
void main() {
    // Corners (0, 0), (2, 0), (0, 2): the triangle's inside covers the unit square.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

FullScreenTriangle::FullScreenTriangle() : vertexArray_(createVertexArray()) {}

void FullScreenTriangle::draw() const {
    glBindVertexArray(vertexArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace skerryvale::gl
