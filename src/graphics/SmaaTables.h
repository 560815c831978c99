#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace skerryvale::graphics {

// The two lookup tables of the edge anti-aliasing, computed here from the method's definition
// (the asset generator writes them as "smaa-area.png" and "smaa-search.png").
//
// Area table, 160 x 560, red and green: for an edge line of the given crossing-edge pattern and
// distances to its two ends, the coverage of the pixel on either side. The left 80 columns hold
// the orthogonal patterns in seven bands of 80 rows, one per subsample offset (0 first; the game
// reads only that band); the right 80 columns the diagonal patterns in five bands. Within an
// orthogonal band, pattern p sits in the 16 x 16 block at 16 * kOrthogonalBlock[p], and texel
// (left, right) of the block holds the distances (left², right²): the lookup takes square roots.
//
// Search table, kSearchWidth x kSearchHeight, red = 0, 1 or 2 (in bytes): how many pixels the
// last step of an edge search must be corrected by, for the pattern that a bilinear fetch of
// four edge texels decodes to. It is read nearest-filtered at (bias + 0.5 · e.r, e.g) with bias
// kSearchBias[direction]; the left half serves searches toward -1, the right half toward +1.
class SmaaTables {
public:
    static constexpr int kAreaWidth = 160;
    static constexpr int kAreaHeight = 560;
    static constexpr int kSearchWidth = 128;
    static constexpr int kSearchHeight = 64;

    // Searches toward -1 read the left half, those toward +1 the right half. The left half
    // starts one texel early: otherwise its address for e.r = 1 (0.5) would be the right half's
    // for e.r = 0, two patterns with different lengths on one texel.
    static constexpr float kSearchBiasBackward = -1.0f / kSearchWidth;
    static constexpr float kSearchBiasForward = 0.5f;

    // Subsample offsets of the seven orthogonal and five diagonal bands.
    static constexpr std::array<double, 7> kOrthogonalOffsets = {0.0,   -0.25,  0.25, -0.125,
                                                                 0.125, -0.375, 0.375};
    static constexpr std::array<std::array<double, 2>, 5> kDiagonalOffsets = {
        {{0.0, 0.0}, {0.25, -0.25}, {-0.25, 0.25}, {0.125, -0.125}, {-0.125, 0.125}}};

    // Block of each orthogonal pattern (bit 0: crossing edge below the line's start, bit 1:
    // below its end, bit 2: above its start, bit 3: above its end), in units of 16 texels.
    // The coordinate is round(4 · crossing) of the fetched crossing value (0, 0.25, 0.75, 1).
    static constexpr std::array<std::array<int, 2>, 16> kOrthogonalBlock = {{{0, 0},
                                                                             {3, 0},
                                                                             {0, 3},
                                                                             {3, 3},
                                                                             {1, 0},
                                                                             {4, 0},
                                                                             {1, 3},
                                                                             {4, 3},
                                                                             {0, 1},
                                                                             {3, 1},
                                                                             {0, 4},
                                                                             {3, 4},
                                                                             {1, 1},
                                                                             {4, 1},
                                                                             {1, 4},
                                                                             {4, 4}}};
    static constexpr std::array<std::array<int, 2>, 16> kDiagonalBlock = {{{0, 0},
                                                                           {1, 0},
                                                                           {0, 2},
                                                                           {1, 2},
                                                                           {2, 0},
                                                                           {3, 0},
                                                                           {2, 2},
                                                                           {3, 2},
                                                                           {0, 1},
                                                                           {1, 1},
                                                                           {0, 3},
                                                                           {1, 3},
                                                                           {2, 1},
                                                                           {3, 1},
                                                                           {2, 3},
                                                                           {3, 3}}};

    // Coverage (below, above) of the pixel at distance `left` from the start of a line of
    // orthogonal pattern `pattern` with `right` pixels to its end, shifted by `offset`.
    static std::array<double, 2> orthogonalArea(int pattern, int left, int right, double offset);
    static std::array<double, 2> diagonalArea(int pattern, int left, int right,
                                              std::array<double, 2> offset);

    // The whole area table: kAreaWidth * kAreaHeight texels, 2 bytes (red, green) each, rows
    // top first.
    static std::vector<std::uint8_t> areaTable();

    // The four edge texels a search fetch blends, by weight: bit 3 the pixel the fetch is
    // nearest to (weight 0.75 along the search, 0.875 across), bit 2 the next one outward along
    // the search (0.25, 0.875), bits 1 and 0 the same two on the far side of the line (0.125).
    static float fetchValue(unsigned bits);

    // Correction for a search toward `direction` (-1 or +1) that ended on crossing-edge bits
    // `crossing` and line-edge bits `line` (both in the bit order of fetchValue).
    static int searchLength(int direction, unsigned crossing, unsigned line);

    // Texel of the search table that a nearest-filtered fetch at the search address of
    // (crossing, line) = (e.r, e.g) reads; clamped to the table like the sampler.
    static std::array<int, 2> searchTexel(int direction, float crossing, float line);

    // The whole search table: kSearchWidth * kSearchHeight bytes, rows top first. Every texel
    // holds the length of the pattern whose fetch value lies nearest to its centre, so a fetch
    // that filtering has moved by less than half a texel still reads its own pattern's length.
    static std::vector<std::uint8_t> searchTable();

    // Two-channel (or one-channel) tables as RGBA8 for writing as PNG: missing channels 0,
    // alpha 255.
    static std::vector<std::uint8_t> toRgba(const std::vector<std::uint8_t>& texels, int channels);
};

}  // namespace skerryvale::graphics
