#pragma once

// The drawing of a laid-out view tree as a flat list, in painting order, in output pixels: shapes
// (filled or stroked, solid or gradient, sharp or blurred for shadows and glows) and text runs,
// each with its opacity and clip. The same walk records the regions that take pointer input.
// Nothing here touches the GPU; the renderer turns the list into batched draws.

#include <cstdint>
#include <vector>

#include "platform/ui/ViewTree.h"

namespace skerryvale::ui {

struct DrawClip {
    Rect rect;                // output pixels
    float radius = 0;         // rounded corners of the innermost clip shape, pixels
    bool continuous = false;  // smooth (continuous-curvature) corners rather than circular arcs
};

// Shapes and text draw; a layer begins and ends a group drawn apart and then composited with
// the begin command's opacity.
enum class DrawKind : std::uint8_t { shape, text, layerBegin, layerEnd };

struct DrawCommand {
    DrawKind kind = DrawKind::shape;
    Transform transform;  // the node's local points (origin its top-left corner) to output pixels
    Size size;            // the node's size in points
    Shape shape;
    std::uint32_t paint = 0;    // shapes: index into the tree's paints
    std::uint32_t text = 0;     // text: index into the tree's texts and placed layouts
    float strokeWidth = 0;      // 0: filled; else the outline's width in points
    bool strokeInside = false;  // outline laid inside the edge (else centred on it)
    bool tinted = false;        // a shadow copy: every colour replaced by `tint` (alpha kept)
    Color tint;
    float blur = 0;  // blur radius in points (shadows and glows)
    float opacity = 1;
    std::int32_t clip = -1;  // index into clips, or -1
};

struct HitRegion {
    Transform inverse;  // output pixels to the region's local points
    Size size;
    float radius = 0;  // rounded corners in local points
    ViewId id = 0;     // the control the region belongs to; 0: absorbs clicks, no control
    bool enabled = true;
    bool scroll = false;        // a scroll view (takes wheel input for `id`)
    float scrollMax = 0;        // a scroll view's largest offset (content beyond its height)
    std::int32_t tooltip = -1;  // text index, or -1
    std::int32_t clip = -1;
};

class DrawList {
public:
    DrawList();
    // Walks the laid-out tree; `toPixels` maps canvas points to output pixels (the stage).
    void build(const ViewTree& tree, const Transform& toPixels);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<DrawClip>& clips() const { return clips_; }
    const std::vector<HitRegion>& regions() const { return regions_; }

    // The topmost region under a point in output pixels, or nullptr when the point is free (the
    // layer beneath, such as the flight view, gets it).
    const HitRegion* hitTest(Point pixel) const;

    // Layers nest at most this deep; deeper groups fall back to opacity on each part.
    static constexpr int kMaxLayerDepth = 4;

private:
    struct State {
        Transform xf;
        float opacity = 1;
        std::int32_t clip = -1;
        ViewId control = 0;
        bool enabled = true;
        bool hits = true;
        std::int32_t tooltip = -1;
        bool shadow = false;
        Color tint;
        float blur = 0;
    };
    void walk(const ViewTree& tree, std::int32_t node, State s);
    void children(const ViewTree& tree, const Node& n, const State& s);
    void addShape(const ViewTree& tree, const Node& n, const State& s, const Transform& local);
    void addText(const Node& n, const State& s, const Transform& local);
    void addGroup(const ViewTree& tree, const Node& n, State s);
    void addClip(const ViewTree& tree, const Node& n, State s, const Transform& local);
    void addScrollIndicator(const Node& n, const State& s, const Transform& local);
    void addRegion(const State& s, const Transform& local, Size size, float radius, bool scroll,
                   ViewId id);

    std::vector<DrawCommand> commands_;
    std::vector<DrawClip> clips_;
    int layerDepth_ = 0;
    std::vector<HitRegion> regions_;
};

}  // namespace skerryvale::ui
