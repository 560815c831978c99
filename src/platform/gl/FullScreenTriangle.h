#pragma once

#include "platform/gl/Objects.h"

namespace skerryvale::gl {

// One triangle that covers the whole target, its corners made from the vertex index alone, so
// no vertex buffer is needed (GL still wants a vertex array bound, which this object owns).
//
// Our images are stored top row first, and every pass reads and writes them in that order: pixel
// (x, y) with y counted down from the top is texel row y and has gl_FragCoord (x + 0.5, y + 0.5).
// Fragment stages therefore work in top-left pixel space directly from gl_FragCoord; `uv` is
// (0, 0) at the first stored row. Only showing a frame in a window turns it the other way up
// (a window's row 0 is its bottom), and that is done once, by the window's present.
class FullScreenTriangle {
public:
    // Needs a current GL context.
    FullScreenTriangle();

    // Binds the vertex array and draws the three vertices with the bound program.
    void draw() const;

    // GLSL 4.50 vertex stage: writes `uv` (location 0), as described above.
    static const char* const vertexSource;

private:
    VertexArray vertexArray_;
};

}  // namespace skerryvale::gl
