/*
 * Holds a frame's views as nodes in one array, linked to each other by index, and turns them into
 * positioned frames. Nodes are added, wrapped and given texts and paints first; layout() then
 * starts at node 0 and calls place(), which asks measure() for a size under an offer, stores the
 * frame and goes on to the children. measure() answers from a small per-node cache or calls
 * compute(), which measures the children in turn, so sizes come up the tree while offers go down.
 * Measuring and placing must make the same offers, or the stored frames would not match the sizes
 * they were arranged by. contentHash() digests the tree's content into one number.
 */
#include "platform/ui/ViewTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/FontLibrary.h"

namespace skerryvale::ui {
namespace {

// The length a fill or stroke takes along an axis where nothing is offered; it has no content to
// take a size from.
constexpr float kDefaultShapeSize = 10;

// The result is not clamped, so a child larger than its container gets a negative offset: a
// 30-wide child centred in 20 starts at -5 and sticks out by 5 on both sides.
float alignX(HAlign a, float container, float child) {
    switch (a) {
        case HAlign::leading:
            return 0;
        case HAlign::center:
            return (container - child) * 0.5f;
        case HAlign::trailing:
            return container - child;
    }
    return 0;
}

float alignY(VAlign a, float container, float child) {
    switch (a) {
        case VAlign::top:
        // Baselines can't be worked out from two heights, so stacks handle them before calling
        // this. Where a frame, background or overlay has such an alignment, it acts as top.
        case VAlign::firstBaseline:
        case VAlign::lastBaseline:
            return 0;
        case VAlign::center:
            return (container - child) * 0.5f;
        case VAlign::bottom:
            return container - child;
    }
    return 0;
}

// An open offer stays open, as there is nothing to take the insets from. A given one stops at
// zero: 20 less 28 offers 0, not -8.
std::optional<float> shrink(std::optional<float> p, float by) {
    if (!p) return p;
    return std::max(0.f, *p - by);
}

// Not-a-number fails the comparison too, so it also comes out as 0.
float nonNegative(float v) {
    return v > 0 ? v : 0.f;
}

// What a frame offers its child along one axis: the offer clamped to the frame's limits, or its
// ideal length when nothing is offered.
std::optional<float> limited(std::optional<float> offer, float mn, float ideal, float mx) {
    if (offer) {
        float v = *offer;
        // The minimum is applied last and so wins if the limits cross. With a minimum of 80 and a
        // maximum of 200, an offer of 300 becomes 200 and an offer of 50 becomes 80.
        if (mx >= 0) v = std::min(v, mx);
        if (mn >= 0) v = std::max(v, mn);
        return v;
    }
    if (ideal >= 0) return ideal;
    return std::nullopt;
}

// The proposal a frame, flexible frame or fixed-size node makes to its child.
Proposal childProposal(const Node& n, Proposal p) {
    // compute() and place() both take the offer from here, which keeps the child's placed size
    // equal to the one its parent was measured with. A fixed length replaces the offer, while a
    // fixedSize flag drops it, so the child answers with its ideal length on that axis.
    switch (n.kind) {
        case NodeKind::frame:
            return {n.idealW >= 0 ? std::optional<float>(n.idealW) : p.width,
                    n.idealH >= 0 ? std::optional<float>(n.idealH) : p.height};
        case NodeKind::fixedSize:
            return {n.flagA ? std::optional<float>() : p.width,
                    n.flagB ? std::optional<float>() : p.height};
        case NodeKind::flexFrame:
            return {limited(p.width, n.minW, n.idealW, n.maxW),
                    limited(p.height, n.minH, n.idealH, n.maxH)};
        default:
            return p;
    }
}

}  // namespace

ViewTree::ViewTree() {
    // Starting capacities, not limits: the vectors grow past them when a frame needs more.
    nodes_.reserve(512);
    chars_.reserve(8192);
    texts_.reserve(256);
    paints_.reserve(128);
    order_.reserve(256);
    sizes_.reserve(1024);
}

// Clearing a vector keeps its capacity, so the next frame refills the same memory. Indices of
// nodes, texts and paints from before this call are no longer valid.
void ViewTree::clear() {
    nodes_.clear();
    chars_.clear();
    texts_.clear();
    paints_.clear();
}

// Returns the index, not a reference, because push_back may move the whole array. A Node& obtained
// before this call must be fetched again after it. A parent of -1 leaves the node detached until
// it is appended or wrapped.
std::int32_t ViewTree::add(NodeKind kind, std::int32_t parent) {
    Node n;
    n.kind = kind;
    nodes_.push_back(n);
    auto i = static_cast<std::int32_t>(nodes_.size()) - 1;
    if (parent >= 0) appendChild(parent, i);
    return i;
}

// The child must be detached: its old links are overwritten here without being taken out of a
// former parent's list. Order of calls is order of siblings, which background and overlay rely on:
// the content is their first child and the decoration their second.
void ViewTree::appendChild(std::int32_t parent, std::int32_t child) {
    Node& p = node(parent);
    Node& c = node(child);
    c.parent = parent;
    c.prev = p.last;
    c.next = -1;
    if (p.last >= 0)
        node(p.last).next = child;
    else
        p.first = child;
    p.last = child;
}

// Puts the new node exactly where the child was among its siblings, so a modifier doesn't change
// the order in a stack. A detached child works as well: its parent and siblings are -1, and the
// wrapper stays detached too.
std::int32_t ViewTree::wrap(std::int32_t child, NodeKind kind) {
    std::int32_t w = add(kind, -1);
    // References are taken after add(), which may have moved the nodes.
    Node& c = node(child);
    Node& n = node(w);
    n.parent = c.parent;
    n.prev = c.prev;
    n.next = c.next;
    if (n.parent >= 0) {
        Node& p = node(n.parent);
        // Both tests are needed, since an only child is first and last at once.
        if (p.first == child) p.first = w;
        if (p.last == child) p.last = w;
    }
    if (n.prev >= 0) node(n.prev).next = w;
    if (n.next >= 0) node(n.next).prev = w;
    c.parent = w;
    c.prev = c.next = -1;
    n.first = n.last = child;
    return w;
}

// The characters are copied to the end of one shared buffer, so the caller's string needn't
// outlive the call. The run keeps an offset instead of a pointer because the buffer may move as it
// grows.
std::uint32_t ViewTree::addText(std::string_view text, const TextStyle& style) {
    TextRun run;
    run.offset = static_cast<std::uint32_t>(chars_.size());
    run.length = static_cast<std::uint32_t>(text.size());
    run.style = style;
    chars_.insert(chars_.end(), text.begin(), text.end());
    texts_.push_back(run);
    return static_cast<std::uint32_t>(texts_.size()) - 1;
}

std::uint32_t ViewTree::addPaint(const Paint& paint) {
    paints_.push_back(paint);
    return static_cast<std::uint32_t>(paints_.size()) - 1;
}

// The view points into the shared buffer and holds until the next addText() or clear().
std::string_view ViewTree::text(std::uint32_t i) const {
    const TextRun& r = texts_[i];
    return {chars_.data() + r.offset, r.length};
}

namespace {

struct Digest {
    // Word-at-a-time mixing: the digest runs every frame over the whole tree.
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(std::uint64_t w) {
        // Each word is mixed with the state so far, so the same words in another order give
        // another digest.
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            // memcpy reads the word without needing the address to be aligned for it.
            std::memcpy(&w, b + i, 8);
            word(w);
        }
        // Starting the tail from the length tells apart inputs that end in different numbers of
        // zero bytes: one zero byte gives 1 << 8 = 256, two give 2 << 16 = 131072. Without it both
        // would give 0.
        std::uint64_t tail = n;
        for (; i < n; ++i) tail = (tail << 8) | b[i];
        word(tail);
    }
    void f(float v) {
        std::uint32_t u;
        // The bit pattern is hashed, not the value, so 0 and -0 count as different.
        std::memcpy(&u, &v, sizeof u);
        word(u);
    }
    void i(std::int64_t v) { word(static_cast<std::uint64_t>(v)); }
    void color(const Color& c) {
        f(c.r);
        f(c.g);
        f(c.b);
        f(c.a);
    }
};

}  // namespace

// A field that changes what a node looks like or how it behaves has to be added here, or a change
// to it goes unnoticed. Frames, baselines and measure caches are left out as results of layout. A
// scroll node's vector.y and amount are rewritten by place(), so hashes are comparable when taken
// at the same stage of a frame.
std::uint64_t ViewTree::contentHash() const {
    Digest d;
    for (const Node& n : nodes_) {
        d.i(static_cast<int>(n.kind));
        // parent, first and next pin down the tree's shape; prev and last follow from them.
        d.i(n.parent);
        d.i(n.first);
        d.i(n.next);
        d.f(n.spacing);
        // Multiplying by 8 leaves room for the vertical value below the horizontal one, so two
        // different pairs don't add up to the same number.
        d.i(static_cast<int>(n.alignment.h) * 8 + static_cast<int>(n.alignment.v));
        d.f(n.insets.top);
        d.f(n.insets.leading);
        d.f(n.insets.bottom);
        d.f(n.insets.trailing);
        for (float v : {n.minW, n.idealW, n.maxW, n.minH, n.idealH, n.maxH, n.vector.x, n.vector.y,
                        n.anchor.x, n.anchor.y, n.amount, n.shape.cornerRadius})
            d.f(v);
        d.i(n.flagA * 2 + n.flagB);
        d.i(static_cast<int>(n.shape.kind));
        d.color(n.color);
        d.i(n.paint);
        d.i(n.text);
        d.i(static_cast<std::int64_t>(n.id));
        d.i(n.tooltip);
    }
    d.bytes(chars_.data(), chars_.size());
    for (const TextRun& t : texts_) {
        d.i(t.offset);
        d.i(t.length);
        const TextStyle& s = t.style;
        d.i(static_cast<int>(s.face));
        for (float v : {s.size, s.tracking, s.lineSpacing, s.minimumScale}) d.f(v);
        d.color(s.color);
        d.i(s.lineLimit);
        d.i(static_cast<int>(s.alignment) * 2 + s.underline);
    }
    for (const Paint& p : paints_) {
        d.i(static_cast<int>(p.kind) * 1024 + p.stopCount * 2 + p.linearLight);
        // Stops past stopCount are skipped, so leftovers in the unused slots don't alter the
        // digest.
        for (int k = 0; k < p.stopCount && k < Paint::kMaxStops; ++k) {
            d.color(p.stops[static_cast<std::size_t>(k)].color);
            d.f(p.stops[static_cast<std::size_t>(k)].location);
        }
        for (float v : {p.start.x, p.start.y, p.end.x, p.end.y, p.startRadius, p.endRadius,
                        p.radialAxes.x, p.radialAxes.y, p.lineThickness, p.linePeriod})
            d.f(v);
        d.i(p.radialAxesOfBox);
    }
    return d.h;
}

// Node 0 is taken as the root, so it must be the first node added and must not be wrapped: a
// wrapper would get a higher index and layout would start below it.
void ViewTree::layout(FontLibrary& fonts, Size size, Point origin) {
    fonts_ = &fonts;
    // Grown but not shrunk, so the layouts of earlier frames keep their storage for reuse. Text i
    // has its layout at index i.
    if (layouts_.size() < texts_.size()) layouts_.resize(texts_.size());
    for (Node& n : nodes_) {
        // Cached sizes depend on the fonts and on the nodes' fields, either of which may have
        // changed since the last layout.
        n.cacheCount = n.cacheNext = 0;
        n.hasIdeal = false;
    }
    if (nodes_.empty()) return;
    place(0, origin, {size.width, size.height});
}

// Looks at the direct parent alone: a spacer wrapped in padding, say, is no longer a stack's
// spacer and fills both axes of what it is offered.
NodeKind ViewTree::stackAxisOf(std::int32_t i) const {
    std::int32_t p = node(i).parent;
    if (p < 0) return NodeKind::empty;
    NodeKind k = node(p).kind;
    if (k == NodeKind::hstack || k == NodeKind::vstack) return k;
    return NodeKind::empty;
}

// Stacks measure each child at several offers and place() measures again, so without this cache
// the work would multiply at each level of nesting. The offer must match exactly to be answered
// from it.
Measured ViewTree::measure(std::int32_t i, Proposal p) {
    Node& n = node(i);
    for (int k = 0; k < n.cacheCount; ++k)
        if (n.cache[k].proposal == p) return n.cache[k].result;
    Measured m = compute(i, p);
    Node& again = node(i);
    again.cache[again.cacheNext] = {p, m};
    // The eight slots are used as a ring: the ninth distinct offer overwrites slot 0, the oldest.
    // Losing an entry costs time, not correctness, as it is computed again.
    again.cacheNext = static_cast<std::uint8_t>((again.cacheNext + 1) % 8);
    if (again.cacheCount < 8) ++again.cacheCount;
    return m;
}

Measured ViewTree::compute(std::int32_t i, Proposal p) {
    const Node n = node(i);  // a copy: measuring children may not move it, but keep it simple
    // For kinds without text of their own, both baselines lie at the bottom edge, so they stand on
    // the line in a baseline-aligned row.
    auto bottom = [](Size s) { return Measured{s, s.height, s.height}; };
    switch (n.kind) {
        case NodeKind::empty:
            return {};
        case NodeKind::text: {
            // Offered at least its one-line width, a text takes exactly that: lay it out once
            // unwrapped and answer every such offer from it.
            Node& self = node(i);
            if (!self.hasIdeal) {
                const TextRun& run = texts_[n.text];
                const ShapedText& shaped = fonts_->shape(run.style.face, text(n.text));
                measureText(*fonts_, shaped, run.style, kInfinity, scratch_);
                self.ideal = {scratch_.size, scratch_.firstBaseline, scratch_.lastBaseline};
                self.hasIdeal = true;
            }
            float w = p.width.value_or(kInfinity);
            // For a text 80 wide on one line, offers of 80, of 200 and of nothing all return the
            // ideal. An offer of 60 goes on to be measured at that width. scratch_ is shared by
            // all texts, so its results are copied out at once.
            if (w >= self.ideal.size.width) return self.ideal;
            const TextRun& run = texts_[n.text];
            const ShapedText& shaped = fonts_->shape(run.style.face, text(n.text));
            measureText(*fonts_, shaped, run.style, w, scratch_);
            return {scratch_.size, scratch_.firstBaseline, scratch_.lastBaseline};
        }
        case NodeKind::fill:
        case NodeKind::stroke:
            return bottom(
                {p.width.value_or(kDefaultShapeSize), p.height.value_or(kDefaultShapeSize)});
        case NodeKind::spacer: {
            float len = n.amount;
            switch (stackAxisOf(i)) {
                case NodeKind::hstack:
                    // The thickness is 0, so a spacer never makes its stack taller. Offered
                    // infinity it answers infinity, which marks it as fully flexible.
                    return bottom({std::max(len, p.width.value_or(len)), 0});
                case NodeKind::vstack:
                    return bottom({0, std::max(len, p.height.value_or(len))});
                default:
                    return bottom({p.width.value_or(0), p.height.value_or(0)});
            }
        }
        case NodeKind::hstack:
            return measureStack(i, p, true, false, {});
        case NodeKind::vstack:
            return measureStack(i, p, false, false, {});
        case NodeKind::adaptive:
            return measureStack(i, p, adaptiveIsHorizontal(i, p), false, {});
        case NodeKind::zstack:
            return measureZ(i, p, false, {});
        case NodeKind::padding: {
            if (n.first < 0) return {};
            const Insets& in = n.insets;
            // With 14 on each side, an offer of 100 gives the child 72; a child that takes 40 of
            // it makes the whole 68. Negative insets may pull the sum below zero, hence
            // nonNegative().
            Proposal inner{shrink(p.width, in.leading + in.trailing),
                           shrink(p.height, in.top + in.bottom)};
            Measured c = measure(n.first, inner);
            Size s{nonNegative(c.size.width + in.leading + in.trailing),
                   nonNegative(c.size.height + in.top + in.bottom)};
            return {s, c.firstBaseline + in.top, c.lastBaseline + in.top};
        }
        case NodeKind::frame: {
            Measured c = n.first >= 0 ? measure(n.first, childProposal(n, p)) : Measured{};
            // A fixed length holds even if the child is larger, and the child then sticks out. The
            // baselines move with the child's aligned position.
            Size s{n.idealW >= 0 ? n.idealW : c.size.width,
                   n.idealH >= 0 ? n.idealH : c.size.height};
            float dy = alignY(n.alignment.v, s.height, c.size.height);
            return {s, c.firstBaseline + dy, c.lastBaseline + dy};
        }
        case NodeKind::flexFrame: {
            auto own = [](std::optional<float> pv, float mn, float ideal, float mx, float child) {
                if (mn < 0 && mx < 0) return (!pv && ideal >= 0) ? ideal : child;
                // A missing limit falls back to the child's length, so a frame with just a maximum
                // doesn't get smaller than its content. With a maximum of 200 and a child of 50,
                // an offer of 120 gives 120, 300 gives 200 and 30 gives 50.
                float lo = mn >= 0 ? mn : child;
                float hi = mx >= 0 ? mx : child;
                float base = pv ? *pv : (ideal >= 0 ? ideal : child);
                return std::max(lo, std::min(base, hi));
            };
            Measured c = n.first >= 0 ? measure(n.first, childProposal(n, p)) : Measured{};
            Size s{own(p.width, n.minW, n.idealW, n.maxW, c.size.width),
                   own(p.height, n.minH, n.idealH, n.maxH, c.size.height)};
            float dy = alignY(n.alignment.v, s.height, c.size.height);
            return {s, c.firstBaseline + dy, c.lastBaseline + dy};
        }
        case NodeKind::fixedSize:
            return n.first >= 0 ? measure(n.first, childProposal(n, p)) : Measured{};
        case NodeKind::position: {
            Measured c = n.first >= 0 ? measure(n.first, p) : Measured{};
            Size s{p.width.value_or(c.size.width), p.height.value_or(c.size.height)};
            return bottom(s);
        }
        case NodeKind::relativeWidth: {
            // The child is offered the fraction, but the node reports the full width: at 0.25 of
            // 200 the child is offered 50 and the node is 200 wide.
            Proposal cp{p.width ? std::optional<float>(*p.width * n.amount) : std::nullopt,
                        p.height};
            Measured c = n.first >= 0 ? measure(n.first, cp) : Measured{};
            return {
                {p.width.value_or(c.size.width), c.size.height}, c.firstBaseline, c.lastBaseline};
        }
        case NodeKind::scroll: {
            // The height is left open so the content reports its full length, however short the
            // viewport is. place() needs that length for the scroll range.
            Measured c = n.first >= 0 ? measure(n.first, {p.width, std::nullopt}) : Measured{};
            return bottom({p.width.value_or(c.size.width), p.height.value_or(c.size.height)});
        }
        case NodeKind::revealFirst: {
            Measured c = n.first >= 0 ? measure(n.first, {std::nullopt, p.height}) : Measured{};
            return {
                {p.width.value_or(c.size.width), c.size.height}, c.firstBaseline, c.lastBaseline};
        }
        // Just the first child counts, so a decoration never affects the size of a background or
        // overlay.
        default:  // wrappers: the content decides
            return n.first >= 0 ? measure(n.first, p) : Measured{};
    }
}

bool ViewTree::adaptiveIsHorizontal(std::int32_t i, Proposal p) {
    if (!p.width) return true;
    Measured ideal = measureStack(i, {std::nullopt, p.height}, true, false, {});
    // The tolerance keeps rounding from flipping the direction when the children fit exactly.
    // Widths of 60 and 50 with a spacing of 5 need 115: side by side in 120, one above the other
    // in 100.
    return ideal.size.width <= *p.width + 1e-3f;
}

// One stack's children while it is measured. Each child has a row of scratch in `sizes_`: the
// proposal along the axis (NaN: open), its size along and across the axis, and its first and
// last baseline. The rows of nested stacks lie one frame after another, addressed by index only,
// so measuring allocates nothing once the scratch has grown.
struct ViewTree::StackRows {
    static constexpr int kStride = 5;
    enum Field { proposal, along, across, firstBaseline, lastBaseline };

    ViewTree& tree;
    std::int32_t first;  // the first child
    int count;
    bool horizontal;
    std::optional<float> cross;  // the proposal across the axis, the same for every child
    std::size_t base;
    std::size_t orderBase;

    // The reference is good until sizes_ next grows, which measuring a nested stack can cause.
    // Measure first, then write through at().
    float& at(int k, Field field) {
        return tree
            .sizes_[base + static_cast<std::size_t>(k) * kStride + static_cast<std::size_t>(field)];
    }
    // Walks the list from the start, so k must be below count.
    std::int32_t child(int k) const {
        std::int32_t c = first;
        for (int j = 0; j < k; ++j) c = tree.node(c).next;
        return c;
    }
    Proposal proposalFor(std::optional<float> a) const {
        return horizontal ? Proposal{a, cross} : Proposal{cross, a};
    }
    float lengthOf(const Measured& m) const { return horizontal ? m.size.width : m.size.height; }
    void record(int k, std::optional<float> a, const Measured& m) {
        // A float row can't hold an empty optional, so NaN stands for an open offer; placeStack()
        // turns it back.
        at(k, proposal) = a ? *a : std::nanf("");
        at(k, along) = lengthOf(m);
        at(k, across) = horizontal ? m.size.height : m.size.width;
        at(k, firstBaseline) = m.firstBaseline;
        at(k, lastBaseline) = m.lastBaseline;
    }
};

Measured ViewTree::measureStack(std::int32_t i, Proposal p, bool horizontal, bool placeChildren,
                                Point origin) {
    const Node& self = node(i);
    int count = 0;
    for (std::int32_t c = self.first; c >= 0; c = node(c).next) ++count;
    // Returning here lets the later steps rely on at least one child, as stackExtent() reads rows
    // 0 and count - 1.
    if (count == 0) return {};
    // This stack's rows go on the end of the shared scratch. Nested stacks add theirs after them
    // and cut back to their own start before returning, so these rows are intact after each child
    // is measured.
    const std::size_t base = sizes_.size();
    const std::size_t orderBase = order_.size();
    sizes_.resize(base + static_cast<std::size_t>(count) * StackRows::kStride);
    order_.resize(orderBase + static_cast<std::size_t>(count));
    StackRows rows{*this, self.first, count, horizontal, horizontal ? p.height : p.width,
                   base,  orderBase};
    const float spacing = self.spacing;
    const Alignment alignment = self.alignment;

    if (const std::optional<float> along = horizontal ? p.width : p.height) {
        // Gaps lie between children: three of them with a spacing of 5 in 100 leave 90 to share.
        shareStackLength(rows, *along - spacing * static_cast<float>(count - 1));
    } else {
        int k = 0;
        for (std::int32_t c = rows.first; c >= 0; c = node(c).next, ++k)
            rows.record(k, std::nullopt, measure(c, rows.proposalFor(std::nullopt)));
    }
    const StackExtent extent = stackExtent(rows, spacing, alignment);
    if (placeChildren) placeStack(rows, spacing, extent, origin);
    sizes_.resize(base);
    order_.resize(orderBase);
    return extent.measured;
}

// Shares `remaining` (the length along the axis less the spacing) among the children: the least
// flexible first, an equal share of what is left each, so the most flexible (maximum frames)
// take the remainder. Spacers come last: they keep their minimum length until every other child
// has taken what it needs, then share what is left, so a text beside a spacer never wraps for it.
void ViewTree::shareStackLength(StackRows& rows, float remaining) {
    const int count = rows.count;
    auto order = [&](int j) -> std::int32_t& {
        return order_[rows.orderBase + static_cast<std::size_t>(j)];
    };
    int k = 0;
    for (std::int32_t c = rows.first; c >= 0; c = node(c).next, ++k) {
        // The range between the answers to nothing and to infinity tells how flexible a child is:
        // a fixed frame gives 0, a plain fill infinity. Both measurements finish before at() is
        // called, since they may move the scratch.
        const float lo = rows.lengthOf(measure(c, rows.proposalFor(0.f)));
        const float hi = rows.lengthOf(measure(c, rows.proposalFor(kInfinity)));
        rows.at(k, StackRows::along) = hi - lo;  // flexibility, for sorting only
        order(k) = k;
    }
    // Insertion sort: stable, and allocation-free.
    for (int a = 1; a < count; ++a) {
        const std::int32_t v = order(a);
        int b = a - 1;
        // The strict comparison leaves equally flexible children in their written order.
        while (b >= 0 && rows.at(order(b), StackRows::along) > rows.at(v, StackRows::along)) {
            order(b + 1) = order(b);
            --b;
        }
        order(b + 1) = v;
    }
    int others = 0, spacers = 0;
    for (std::int32_t c = rows.first; c >= 0; c = node(c).next) {
        if (node(c).kind == NodeKind::spacer) {
            ++spacers;
            // Minimums are set aside before anything is shared. With 100 to share, a text of 30
            // and a spacer of minimum 8, the text is offered 92 and leaves 62; the spacer gets 62
            // + 8 = 70, and the sum is 100 again.
            remaining -= std::max(0.f, node(c).amount);
        } else {
            ++others;
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        const bool spacerPass = pass == 1;
        int left = spacerPass ? spacers : others;
        for (int j = 0; j < count; ++j) {
            const int kk = order(j);
            const std::int32_t c = rows.child(kk);
            const bool spacer = node(c).kind == NodeKind::spacer;
            if (spacer != spacerPass) continue;
            const float minimum = spacer ? std::max(0.f, node(c).amount) : 0.f;
            // What a child doesn't use goes back to those after it. With 100 for a fixed 20 and
            // two fills, the first is offered 33.3 and takes 20, then the fills get 40 each. Once
            // nothing remains the share is 0, and children that can't shrink run past the end.
            // left counts the children still to serve in this pass, including this one, so it is
            // at least 1.
            const float share = std::max(0.f, remaining / static_cast<float>(left)) + minimum;
            const Measured m = measure(c, rows.proposalFor(share));
            // Replaces the flexibility held in the along field with the real length; the sort is
            // finished by now.
            rows.record(kk, share, m);
            remaining -= rows.lengthOf(m) - minimum;
            --left;
        }
    }
}

// The stack's size and baselines from its children's rows: the lengths and the spacing along
// the axis, the widest child across it (or, aligned by baselines, the most above and below).
ViewTree::StackExtent ViewTree::stackExtent(StackRows& rows, float spacing, Alignment alignment) {
    const int count = rows.count;
    const bool horizontal = rows.horizontal;
    StackExtent e;
    e.alignment = alignment;
    e.baselineAligned =
        horizontal && (alignment.v == VAlign::firstBaseline || alignment.v == VAlign::lastBaseline);
    float sumAlong = spacing * static_cast<float>(count - 1);
    for (int k = 0; k < count; ++k) {
        sumAlong += rows.at(k, StackRows::along);
        e.crossSize = std::max(e.crossSize, rows.at(k, StackRows::across));
        if (e.baselineAligned) {
            const float b = baselineOf(rows, e, k);
            e.maxAbove = std::max(e.maxAbove, b);
            e.maxBelow = std::max(e.maxBelow, rows.at(k, StackRows::across) - b);
        }
    }
    // Above and below may come from different children. Heights 20 and 16 with baselines at 15 and
    // 8 give 15 above and 8 below, so the row is 23 high, taller than either, and the second child
    // starts at 7.
    if (e.baselineAligned) e.crossSize = e.maxAbove + e.maxBelow;

    Measured& result = e.measured;
    result.size = horizontal ? Size{sumAlong, e.crossSize} : Size{e.crossSize, sumAlong};
    if (horizontal) {
        // crossOffset() depends on the final crossSize and maxAbove, so it can't be used before
        // the loop has ended. A row reports its first child's baselines.
        result.firstBaseline = crossOffset(rows, e, 0) + rows.at(0, StackRows::firstBaseline);
        result.lastBaseline = crossOffset(rows, e, 0) + rows.at(0, StackRows::lastBaseline);
    } else {
        // A column takes its first baseline from the first child and its last from the last. With
        // heights 10 and 20 and a spacing of 5, the total is 35 and the last child starts at 15.
        const float lastPos = sumAlong - rows.at(count - 1, StackRows::along);
        result.firstBaseline = rows.at(0, StackRows::firstBaseline);
        result.lastBaseline = lastPos + rows.at(count - 1, StackRows::lastBaseline);
    }
    return e;
}

float ViewTree::baselineOf(StackRows& rows, const StackExtent& e, int k) {
    return e.alignment.v == VAlign::firstBaseline ? rows.at(k, StackRows::firstBaseline)
                                                  : rows.at(k, StackRows::lastBaseline);
}

// Where child k lies across the axis, by the stack's alignment.
float ViewTree::crossOffset(StackRows& rows, const StackExtent& e, int k) {
    if (rows.horizontal) {
        if (e.baselineAligned) return e.maxAbove - baselineOf(rows, e, k);
        return alignY(e.alignment.v, e.crossSize, rows.at(k, StackRows::across));
    }
    return alignX(e.alignment.h, e.crossSize, rows.at(k, StackRows::across));
}

// Places the children one after another along the axis, each at the proposal it was measured
// with.
void ViewTree::placeStack(StackRows& rows, float spacing, const StackExtent& e, Point origin) {
    float pos = 0;
    int k = 0;
    for (std::int32_t c = rows.first; c >= 0; c = node(c).next, ++k) {
        const float a = rows.at(k, StackRows::proposal);
        const std::optional<float> prop = std::isnan(a) ? std::nullopt : std::optional<float>(a);
        const float co = crossOffset(rows, e, k);
        const Point at = rows.horizontal ? Point{origin.x + pos, origin.y + co}
                                         : Point{origin.x + co, origin.y + pos};
        // Repeating the recorded offer makes place() arrive at the size the rows were built from.
        // Another offer could give the child a frame that overlaps the next one.
        place(c, at, rows.proposalFor(prop));
        pos += rows.at(k, StackRows::along) + spacing;
    }
}

Measured ViewTree::measureZ(std::int32_t i, Proposal p, bool placeChildren, Point origin) {
    const Node& self = node(i);
    const Alignment alignment = self.alignment;
    Size s{};
    float maxAbove = 0, maxBelow = 0;
    bool baseline = alignment.v == VAlign::firstBaseline || alignment.v == VAlign::lastBaseline;
    Measured first{};
    bool haveFirst = false;
    for (std::int32_t c = self.first; c >= 0; c = node(c).next) {
        // Layers don't share the space: each gets the whole offer, and the largest decides the
        // size.
        Measured m = measure(c, p);
        if (!haveFirst) {
            first = m;
            haveFirst = true;
        }
        s.width = std::max(s.width, m.size.width);
        s.height = std::max(s.height, m.size.height);
        float b = alignment.v == VAlign::lastBaseline ? m.lastBaseline : m.firstBaseline;
        maxAbove = std::max(maxAbove, b);
        maxBelow = std::max(maxBelow, m.size.height - b);
    }
    if (baseline) s.height = maxAbove + maxBelow;
    auto offsetOf = [&](const Measured& m) {
        float dx = alignX(alignment.h, s.width, m.size.width);
        float dy = baseline ? maxAbove - (alignment.v == VAlign::lastBaseline ? m.lastBaseline
                                                                              : m.firstBaseline)
                            : alignY(alignment.v, s.height, m.size.height);
        return Point{dx, dy};
    };
    if (placeChildren) {
        for (std::int32_t c = node(i).first; c >= 0; c = node(c).next) {
            // Measured again instead of stored, which the cache usually makes cheap. The offsets
            // need the final size, so placing can't be merged into the first loop.
            Measured m = measure(c, p);
            Point o = offsetOf(m);
            place(c, {origin.x + o.x, origin.y + o.y}, p);
        }
    }
    // The first child speaks for the stack's baselines; without children they stay 0.
    Point o = haveFirst ? offsetOf(first) : Point{};
    return {s, first.firstBaseline + o.y, first.lastBaseline + o.y};
}

void ViewTree::place(std::int32_t i, Point origin, Proposal p) {
    Measured m = measure(i, p);
    {
        Node& n = node(i);
        n.frame = {origin.x, origin.y, m.size.width, m.size.height};
        n.firstBaseline = m.firstBaseline;
        n.lastBaseline = m.lastBaseline;
    }
    // A copy for reading: results meant to last must be written through node(i), as the scroll
    // case does.
    const Node n = node(i);
    switch (n.kind) {
        case NodeKind::text: {
            const TextRun& run = texts_[n.text];
            const ShapedText& shaped = fonts_->shape(run.style.face, text(n.text));
            // The finished lines are kept under the text's index, whereas measuring went through
            // scratch_ and left nothing behind.
            layoutText(*fonts_, shaped, run.style, p.width.value_or(kInfinity), layouts_[n.text]);
            return;
        }
        case NodeKind::hstack:
            measureStack(i, p, true, true, origin);
            return;
        case NodeKind::vstack:
            measureStack(i, p, false, true, origin);
            return;
        case NodeKind::adaptive:
            measureStack(i, p, adaptiveIsHorizontal(i, p), true, origin);
            return;
        case NodeKind::zstack:
            measureZ(i, p, true, origin);
            return;
        case NodeKind::padding: {
            if (n.first < 0) return;
            const Insets& in = n.insets;
            Proposal inner{shrink(p.width, in.leading + in.trailing),
                           shrink(p.height, in.top + in.bottom)};
            place(n.first, {origin.x + in.leading, origin.y + in.top}, inner);
            return;
        }
        case NodeKind::frame:
        case NodeKind::flexFrame:
        case NodeKind::fixedSize: {
            if (n.first < 0) return;
            Proposal cp = childProposal(n, p);
            Measured c = measure(n.first, cp);
            float dx = alignX(n.alignment.h, m.size.width, c.size.width);
            float dy = alignY(n.alignment.v, m.size.height, c.size.height);
            place(n.first, {origin.x + dx, origin.y + dy}, cp);
            return;
        }
        case NodeKind::background:
        case NodeKind::overlay: {
            if (n.first < 0) return;
            place(n.first, origin, p);
            // The decoration is the content's sibling. It is offered the content's measured size,
            // not the outer offer, so a plain fill covers just the content.
            std::int32_t deco = node(n.first).next;
            if (deco < 0) return;
            Proposal dp{m.size.width, m.size.height};
            Measured d = measure(deco, dp);
            float dx = alignX(n.alignment.h, m.size.width, d.size.width);
            float dy = alignY(n.alignment.v, m.size.height, d.size.height);
            place(deco, {origin.x + dx, origin.y + dy}, dp);
            return;
        }
        case NodeKind::position: {
            if (n.first < 0) return;
            Measured c = measure(n.first, p);
            float x = n.vector.x - c.size.width * 0.5f;
            float y = n.vector.y - c.size.height * 0.5f;
            if (n.flagA) {
                // The lower bound is applied last, so a child larger than the space ends at 0. In
                // a space of 100, a 30-wide child centred at 95 would start at 80 and is moved
                // back to 70.
                x = std::max(0.f, std::min(x, m.size.width - c.size.width));
                y = std::max(0.f, std::min(y, m.size.height - c.size.height));
            }
            place(n.first, {origin.x + x, origin.y + y}, p);
            return;
        }
        case NodeKind::relativeWidth: {
            if (n.first < 0) return;
            Proposal cp{p.width ? std::optional<float>(*p.width * n.amount) : std::nullopt,
                        p.height};
            place(n.first, origin, cp);
            return;
        }
        case NodeKind::scroll: {
            if (n.first < 0) return;
            Proposal cp{p.width, std::nullopt};
            Measured c = measure(n.first, cp);
            float maxOffset = std::max(0.f, c.size.height - m.size.height);
            // A kept offset may be too large once the content has become shorter: with 500 of
            // content in 200 the range is 300, and an offset of 350 becomes 300. The clamped
            // offset and the range are written back to the node for use after layout.
            float off = std::clamp(std::isfinite(n.vector.y) ? n.vector.y : 0.f, 0.f, maxOffset);
            node(i).vector.y = off;
            node(i).amount = maxOffset;
            place(n.first, {origin.x, origin.y - off}, cp);
            return;
        }
        case NodeKind::revealFirst: {
            if (n.first < 0) return;
            Proposal cp{std::nullopt, p.height};
            // Placed once to learn where the first part ends, then again if that is too far right.
            // With 100 offered and an end at 130, the second placing starts 30 further left.
            // Content whose first part already fits stays put, even if the rest runs over.
            place(n.first, origin, cp);
            // Where the child's first part ends (a text field's caret), once placed.
            std::int32_t part = node(n.first).first;
            if (part < 0) return;
            float end = node(part).frame.maxX() - origin.x;
            float shift = end - m.size.width;
            if (shift > 0 && std::isfinite(shift)) place(n.first, {origin.x - shift, origin.y}, cp);
            return;
        }
        default:
            // Kinds not listed add nothing to layout and pass origin and offer straight to their
            // content. Fills and spacers have no child and end here.
            if (n.first >= 0) place(n.first, origin, p);
            return;
    }
}

}  // namespace skerryvale::ui
