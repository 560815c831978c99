#pragma once
// The frame's list of effect quads, built in storage reserved once and sorted for drawing.
//
// Quads are drawn in ascending sort key, equal keys in the order they were added. The pass draws
// at most kCapacity quads; when a frame builds more, decorative quads go first (sparks, then
// stars and streaks, then bolt lines, then bursts and glints) so the quads that tell the player
// what will hurt them (warnings, the lance, hostile rounds, pickups) are always drawn. Within a
// role the highest sort keys go first, the last added among equals. A quad with a lane that is
// not a finite float is never added, so no pass downstream sees one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/EffectRecords.h"

namespace skerryvale::graphics {

// What a quad is for, in the order in which an overfull frame gives them up.
enum class QuadRole : std::uint8_t { spark, star, bolt, burst, scene, vital };
inline constexpr int kQuadRoleCount = 6;

struct QuadLanes {
    double x = 0, y = 0, z = 0, w = 0;
};

struct QuadParameters {
    double angle = 0;
    Program program = Program::ember;
    double a = 0;
    double b = 0;
};

class EffectQuadList {
public:
    // The most quads the pass draws in one frame.
    static constexpr std::size_t kCapacity = 6500;
    // The most quads one frame can build from full pools and the engine's caps (1,400 sparks,
    // 420 stars and streaks, 16 bolts of 384, 260 rounds, 72 enemies with four markers each,
    // pickups, bursts, glints, flames, warnings and the lance), with room to spare. Beyond it a
    // frame's further quads are not built.
    static constexpr std::size_t kBuildCapacity = 8704;

    EffectQuadList();

    // Starts a new frame, keeping the storage.
    void clear();
    // Adds one quad; false (and nothing added) when a lane is not a finite float or the frame's
    // storage is full.
    bool add(QuadRole role, QuadLanes frame, QuadLanes tint, QuadParameters parameters,
             QuadLanes layer);
    // Cuts the list to kCapacity by role, then sorts it by sort key, stable.
    void finish();

    const std::vector<FXQuad>& quads() const { return quads_; }
    // Quads refused since the last clear (not finite, or no room).
    std::size_t refused() const { return refused_; }

private:
    struct Entry {
        float key;
        std::uint32_t index;
    };
    // Distinct keys the counting sort handles; a frame with more falls back to a comparison sort.
    static constexpr std::size_t kMaxBuckets = 64;

    // Fills order_ with the stable key order by counting; false when the frame has too many
    // distinct keys.
    bool sortByBuckets();

    std::vector<FXQuad> quads_;
    std::vector<QuadRole> roles_;
    std::vector<Entry> order_;
    std::vector<FXQuad> scratch_;
    std::vector<std::uint8_t> dropped_;
    std::vector<std::uint8_t> bucket_;
    std::array<float, kMaxBuckets> keyOf_{};
    std::size_t refused_ = 0;
};

}  // namespace skerryvale::graphics
