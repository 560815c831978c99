#pragma once

// Blending weights worked by hand for three edge shapes, for the CPU reference and the GPU pass
// alike: both read the same tables the same way, so only values found without them can catch a
// misreading they share.
//
// Each image is dark (0) above a boundary and bright (1) below it, so every edge is a plain
// step. For a top edge at row y running from pixel x0 to pixel x1, the pixel at x has
// left = x - x0 pixels of the line before it and right = x1 - x after it; the line is
// d = left + right + 1 long. The searches look at the pixel and 15 before it, and at 16 after it,
// so a line that runs on past them has left = 15 or right = 16. The crossing edges at its ends say
// where the boundary goes on: below the line at an end (in row y) or above it (in row y - 1). The
// weights are the areas between the pixel and the straight line the method puts through the step:
//   - L shape, crossing below the start only: from (0, -1/2) to (d/2, 0). Pixel left has the
//     area 1/2 - (left + 1/2) / d below the line: red, the pixel takes that much of the one above.
//     Crossing above the end only: from (d/2, 0) to (d, 1/2); the pixel has
//     (left + 1/2 - d/2) / d above the line: green, the pixel above takes that much of it.
//   - Z shape, crossing below the start and above the end: from (0, -1/2) to (d, 1/2). For
//     d = 5 the first pixel has 0.4 below the line (red) and the last 0.4 above it (green); for
//     d = 2, 0.25 each.
//   - A straight edge from border to border: nothing to blend.
// The table holds the areas at squared distances, texel (i, j) for left = i², right = j², and is
// read linearly at (sqrt(left), sqrt(right)); the pixels checked have squares (0, 1, 4, 9, 16)
// for both, but for left = 15, read between texels 3 and 4 at f = sqrt(15) - 3 = 0.872983. The
// table stores bytes (at most 1/255 below) and the weights are half floats (2^-11 relative),
// hence the tolerance.

#include <vector>

namespace skerryvale::graphics {

struct HandWeight {
    int x;
    int y;
    float red;    // below the top edge of the pixel
    float green;  // above it
};

struct EdgeWeightCase {
    const char* name;
    int width;
    int height;
    // The first bright row of each column.
    int (*boundary)(int x);
    std::vector<HandWeight> weights;
    bool nothingElseBlends;  // every other weight is 0 too
};

inline constexpr float kHandWeightTolerance = 1.0f / 255 + 1.0f / 1024;

inline const std::vector<EdgeWeightCase>& edgeWeightCases() {
    static const std::vector<EdgeWeightCase> cases = {
        {"straight edge, 40 long", 40, 6, [](int) { return 3; }, {}, true},
        // One step at x = 20: the upper line (row 3, x >= 20) crosses below its start, the lower
        // one (row 4, x < 20) above its end; each runs on past the search to the border.
        {"L shapes, a step at x = 20",
         40,
         8,
         [](int x) { return x < 20 ? 4 : 3; },
         {
             // Upper line, right = 16: d = left + 17, a = 1/2 - (left + 1/2) / d.
             {20, 3, 8.0f / 17, 0},         // 1/2 - 0.5/17
             {21, 3, 0.5f - 1.5f / 18, 0},  // 0.416667
             {24, 3, 0.5f - 4.5f / 21, 0},  // 0.285714
             {29, 3, 0.5f - 9.5f / 26, 0},  // 0.134615
                                            // Lower line, left = 15: a(l, r) = (l + 1/2 - d/2) / d,
                                            // read as a(9, r) + f (a(16, r) - a(9, r)).
             {19, 4, 0, 0.45f + 0.872983f * (8.0f / 17 - 0.45f)},          // 0.467973
             {18, 4, 0, 4.0f / 11 + 0.872983f * (7.5f / 18 - 4.0f / 11)},  // 0.409931
             {15, 4, 0, 2.5f / 14 + 0.872983f * (6.0f / 21 - 2.5f / 14)},  // 0.272105
             {10, 4, 0, 0.0f + 0.872983f * (3.5f / 26 - 0.0f)},            // 0.117517
         },
         false},
        // Stairs: row 5 for x = 10 ... 14 (d = 5) and row 4 for x = 15, 16 (d = 2) are Z shapes.
        {"Z shapes, stairs of 5 and 2",
         30,
         9,
         [](int x) {
             return x < 10 ? 6 : x < 15 ? 5 : x < 17 ? 4 : 3;
         },
         {
             {10, 5, 0.4f, 0},
             {14, 5, 0, 0.4f},
             {15, 4, 0.25f, 0},
             {16, 4, 0, 0.25f},
         },
         false},
    };
    return cases;
}

}  // namespace skerryvale::graphics
