#pragma once

// The view tree: a frame's views as plain nodes in one array, rebuilt from state each frame by the
// builder (Ui.h), then laid out by a measure-then-place pass and walked for drawing and hit tests.
//
// Layout follows the usual declarative rules: a parent proposes a size (either axis may be left
// open), the child answers with the size it takes, and the parent places it. Stacks offer their
// space to the least flexible children first; spacers and maximum frames take what is left.
//
// Storage is kept between frames (clear() keeps capacity), so rebuilding an unchanged screen
// allocates nothing.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Paint.h"
#include "platform/ui/TextLayout.h"

namespace skerryvale::ui {

class FontLibrary;

enum class NodeKind : std::uint8_t {
    empty,   // takes no space
    text,    // a run of styled text
    fill,    // a shape filled with a paint; takes the space offered
    stroke,  // a shape's outline; takes the space offered
    spacer,  // flexible space along its stack's axis
    hstack,
    vstack,
    zstack,
    adaptive,  // a horizontal stack when its children fit side by side, else a vertical one
    padding,
    frame,          // fixed width and/or height
    flexFrame,      // minimum, ideal and maximum width and height
    fixedSize,      // the child at its ideal size along the chosen axes
    background,     // child 0 the content, child 1 drawn behind it at its size
    overlay,        // child 0 the content, child 1 drawn over it at its size
    position,       // takes the space offered and puts the child's centre at a point in it
                    // (flagA: kept inside it)
    relativeWidth,  // takes the width offered; the child gets that width times a fraction
    scroll,         // vertical scroll view: the child at its ideal height, moved by the offset
    revealFirst,    // one line: the child at its ideal width, moved left to show its first part
    offset,         // drawing and hit testing moved; layout unchanged
    scale,
    rotation,
    opacity,
    group,  // opacity of the whole subtree, composited as one layer
    clip,
    shadow,       // a blurred copy of the content behind it (a glow when not offset)
    hidden,       // takes its space, draws nothing, takes no pointer input
    noHitTest,    // the subtree takes no pointer input
    interactive,  // a control: an identity for hover, press and click; also a click absorber
};

struct Proposal {
    std::optional<float> width, height;
    friend bool operator==(const Proposal&, const Proposal&) = default;
};

struct Measured {
    Size size;
    float firstBaseline = 0, lastBaseline = 0;  // from the top; the bottom edge when no text
};

using ViewId = std::uint64_t;

// A stable identity from a name, for controls and animations.
constexpr ViewId viewId(std::string_view name, std::uint64_t index = 0) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) h = (h ^ ((index >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return h == 0 ? 1 : h;
}

struct Node {
    NodeKind kind = NodeKind::empty;
    std::int32_t parent = -1, first = -1, last = -1, next = -1, prev = -1;

    // Parameters (which ones a node uses depends on its kind).
    float spacing = 0;
    Alignment alignment;
    Insets insets;
    float minW = -1, idealW = -1, maxW = -1, minH = -1, idealH = -1, maxH = -1;  // -1: not given
    Point vector;              // offset, scale factors, position
    Point anchor{0.5f, 0.5f};  // unit point of the node's frame for scale and rotation
    float amount = 0;  // opacity, rotation radians, stroke width, shadow radius, spacer length
    bool flagA = false, flagB = false;  // fixedSize axes; stroke inside the edge; enabled control
    Shape shape;
    Color color;                        // shadow colour
    std::uint32_t paint = 0, text = 0;  // indices into the tree's paints and texts
    ViewId id = 0;
    std::int32_t tooltip = -1;  // text index of a control's tooltip

    // Layout results.
    Rect frame;
    float firstBaseline = 0, lastBaseline = 0;
    std::uint8_t cacheCount = 0, cacheNext = 0;
    bool hasIdeal = false;  // text: `ideal` holds its unwrapped size
    Measured ideal;
    struct CacheEntry {
        Proposal proposal;
        Measured result;
    } cache[8];
};

struct TextRun {
    std::uint32_t offset = 0, length = 0;  // bytes in the tree's character store
    TextStyle style;
};

class ViewTree {
public:
    ViewTree();

    void clear();
    std::int32_t add(NodeKind kind, std::int32_t parent);
    // Puts a new node of `kind` in `child`'s place in its parent, with `child` as its only child.
    std::int32_t wrap(std::int32_t child, NodeKind kind);
    void appendChild(std::int32_t parent, std::int32_t child);  // child must be detached
    std::uint32_t addText(std::string_view text, const TextStyle& style);
    std::uint32_t addPaint(const Paint& paint);

    Node& node(std::int32_t i) { return nodes_[static_cast<std::size_t>(i)]; }
    const Node& node(std::int32_t i) const { return nodes_[static_cast<std::size_t>(i)]; }
    std::int32_t size() const { return static_cast<std::int32_t>(nodes_.size()); }
    std::int32_t root() const { return nodes_.empty() ? -1 : 0; }
    std::string_view text(std::uint32_t i) const;
    const TextRun& textRun(std::uint32_t i) const { return texts_[i]; }
    const Paint& paint(std::uint32_t i) const { return paints_[i]; }
    // The placed text of a text node, valid after layout().
    const TextLayout& textLayout(std::uint32_t textIndex) const { return layouts_[textIndex]; }

    // A digest of everything the builder put in the tree (not of layout results): two frames with
    // equal digests draw the same.
    std::uint64_t contentHash() const;

    // Lays the root out at exactly `size`, its top-left corner at `origin`.
    void layout(FontLibrary& fonts, Size size, Point origin = {});
    Measured measure(std::int32_t node, Proposal p);

private:
    void place(std::int32_t node, Point origin, Proposal p);
    Measured compute(std::int32_t node, Proposal p);
    Measured measureStack(std::int32_t node, Proposal p, bool horizontal, bool placeChildren,
                          Point origin);
    Measured measureZ(std::int32_t node, Proposal p, bool placeChildren, Point origin);
    // The steps of a stack's measurement (ViewTree.cpp).
    struct StackRows;
    struct StackExtent {
        Measured measured;
        Alignment alignment;
        bool baselineAligned = false;
        float crossSize = 0;
        float maxAbove = 0;
        float maxBelow = 0;
    };
    void shareStackLength(StackRows& rows, float remaining);
    StackExtent stackExtent(StackRows& rows, float spacing, Alignment alignment);
    static float baselineOf(StackRows& rows, const StackExtent& e, int k);
    static float crossOffset(StackRows& rows, const StackExtent& e, int k);
    void placeStack(StackRows& rows, float spacing, const StackExtent& e, Point origin);
    bool adaptiveIsHorizontal(std::int32_t node, Proposal p);
    NodeKind stackAxisOf(std::int32_t node) const;  // hstack/vstack of the parent, else empty

    std::vector<Node> nodes_;
    std::vector<char> chars_;
    std::vector<TextRun> texts_;
    std::vector<Paint> paints_;
    std::vector<TextLayout> layouts_;  // one per text run; never shrinks
    TextLayout scratch_;
    std::vector<std::int32_t> order_;  // stack distribution scratch, used as a stack of frames
    std::vector<float> sizes_;
    FontLibrary* fonts_ = nullptr;
};

}  // namespace skerryvale::ui
