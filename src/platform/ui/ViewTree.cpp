#include "platform/ui/ViewTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/FontLibrary.h"

namespace skerryvale::ui {
namespace {

constexpr float kDefaultShapeSize = 10;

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

std::optional<float> shrink(std::optional<float> p, float by) {
    if (!p) return p;
    return std::max(0.f, *p - by);
}

float nonNegative(float v) {
    return v > 0 ? v : 0.f;
}

// What a frame offers its child along one axis: the offer clamped to the frame's limits, or its
// ideal length when nothing is offered.
std::optional<float> limited(std::optional<float> offer, float mn, float ideal, float mx) {
    if (offer) {
        float v = *offer;
        if (mx >= 0) v = std::min(v, mx);
        if (mn >= 0) v = std::max(v, mn);
        return v;
    }
    if (ideal >= 0) return ideal;
    return std::nullopt;
}

// The proposal a frame, flexible frame or fixed-size node makes to its child.
Proposal childProposal(const Node& n, Proposal p) {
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
    nodes_.reserve(512);
    chars_.reserve(8192);
    texts_.reserve(256);
    paints_.reserve(128);
    order_.reserve(256);
    sizes_.reserve(1024);
}

void ViewTree::clear() {
    nodes_.clear();
    chars_.clear();
    texts_.clear();
    paints_.clear();
}

std::int32_t ViewTree::add(NodeKind kind, std::int32_t parent) {
    Node n;
    n.kind = kind;
    nodes_.push_back(n);
    auto i = static_cast<std::int32_t>(nodes_.size()) - 1;
    if (parent >= 0) appendChild(parent, i);
    return i;
}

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

std::int32_t ViewTree::wrap(std::int32_t child, NodeKind kind) {
    std::int32_t w = add(kind, -1);
    Node& c = node(child);
    Node& n = node(w);
    n.parent = c.parent;
    n.prev = c.prev;
    n.next = c.next;
    if (n.parent >= 0) {
        Node& p = node(n.parent);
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

std::string_view ViewTree::text(std::uint32_t i) const {
    const TextRun& r = texts_[i];
    return {chars_.data() + r.offset, r.length};
}

namespace {

struct Digest {
    // Word-at-a-time mixing: the digest runs every frame over the whole tree.
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(std::uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            word(w);
        }
        std::uint64_t tail = n;
        for (; i < n; ++i) tail = (tail << 8) | b[i];
        word(tail);
    }
    void f(float v) {
        std::uint32_t u;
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

std::uint64_t ViewTree::contentHash() const {
    Digest d;
    for (const Node& n : nodes_) {
        d.i(static_cast<int>(n.kind));
        d.i(n.parent);
        d.i(n.first);
        d.i(n.next);
        d.f(n.spacing);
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

void ViewTree::layout(FontLibrary& fonts, Size size, Point origin) {
    fonts_ = &fonts;
    if (layouts_.size() < texts_.size()) layouts_.resize(texts_.size());
    for (Node& n : nodes_) {
        n.cacheCount = n.cacheNext = 0;
        n.hasIdeal = false;
    }
    if (nodes_.empty()) return;
    place(0, origin, {size.width, size.height});
}

NodeKind ViewTree::stackAxisOf(std::int32_t i) const {
    std::int32_t p = node(i).parent;
    if (p < 0) return NodeKind::empty;
    NodeKind k = node(p).kind;
    if (k == NodeKind::hstack || k == NodeKind::vstack) return k;
    return NodeKind::empty;
}

Measured ViewTree::measure(std::int32_t i, Proposal p) {
    Node& n = node(i);
    for (int k = 0; k < n.cacheCount; ++k)
        if (n.cache[k].proposal == p) return n.cache[k].result;
    Measured m = compute(i, p);
    Node& again = node(i);
    again.cache[again.cacheNext] = {p, m};
    again.cacheNext = static_cast<std::uint8_t>((again.cacheNext + 1) % 8);
    if (again.cacheCount < 8) ++again.cacheCount;
    return m;
}

Measured ViewTree::compute(std::int32_t i, Proposal p) {
    const Node n = node(i);  // a copy: measuring children may not move it, but keep it simple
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
            Proposal inner{shrink(p.width, in.leading + in.trailing),
                           shrink(p.height, in.top + in.bottom)};
            Measured c = measure(n.first, inner);
            Size s{nonNegative(c.size.width + in.leading + in.trailing),
                   nonNegative(c.size.height + in.top + in.bottom)};
            return {s, c.firstBaseline + in.top, c.lastBaseline + in.top};
        }
        case NodeKind::frame: {
            Measured c = n.first >= 0 ? measure(n.first, childProposal(n, p)) : Measured{};
            Size s{n.idealW >= 0 ? n.idealW : c.size.width,
                   n.idealH >= 0 ? n.idealH : c.size.height};
            float dy = alignY(n.alignment.v, s.height, c.size.height);
            return {s, c.firstBaseline + dy, c.lastBaseline + dy};
        }
        case NodeKind::flexFrame: {
            auto own = [](std::optional<float> pv, float mn, float ideal, float mx, float child) {
                if (mn < 0 && mx < 0) return (!pv && ideal >= 0) ? ideal : child;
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
            Proposal cp{p.width ? std::optional<float>(*p.width * n.amount) : std::nullopt,
                        p.height};
            Measured c = n.first >= 0 ? measure(n.first, cp) : Measured{};
            return {
                {p.width.value_or(c.size.width), c.size.height}, c.firstBaseline, c.lastBaseline};
        }
        case NodeKind::scroll: {
            Measured c = n.first >= 0 ? measure(n.first, {p.width, std::nullopt}) : Measured{};
            return bottom({p.width.value_or(c.size.width), p.height.value_or(c.size.height)});
        }
        case NodeKind::revealFirst: {
            Measured c = n.first >= 0 ? measure(n.first, {std::nullopt, p.height}) : Measured{};
            return {
                {p.width.value_or(c.size.width), c.size.height}, c.firstBaseline, c.lastBaseline};
        }
        default:  // wrappers: the content decides
            return n.first >= 0 ? measure(n.first, p) : Measured{};
    }
}

bool ViewTree::adaptiveIsHorizontal(std::int32_t i, Proposal p) {
    if (!p.width) return true;
    Measured ideal = measureStack(i, {std::nullopt, p.height}, true, false, {});
    return ideal.size.width <= *p.width + 1e-3f;
}

Measured ViewTree::measureStack(std::int32_t i, Proposal p, bool horizontal, bool placeChildren,
                                Point origin) {
    const Node& self = node(i);
    int count = 0;
    for (std::int32_t c = self.first; c >= 0; c = node(c).next) ++count;
    if (count == 0) return {};
    const float spacing = self.spacing;
    const Alignment alignment = self.alignment;
    const std::int32_t firstChild = self.first;

    // Per child: proposal along the axis (NaN: open), axis size, cross size, first and last
    // baseline. Scratch space is a stack of frames, addressed by index only.
    constexpr int kStride = 5;
    const std::size_t base = sizes_.size();
    const std::size_t orderBase = order_.size();
    sizes_.resize(base + static_cast<std::size_t>(count) * kStride);
    order_.resize(orderBase + static_cast<std::size_t>(count));
    auto slot = [&](int k, int field) -> float& {
        return sizes_[base + static_cast<std::size_t>(k) * kStride +
                      static_cast<std::size_t>(field)];
    };
    auto childAt = [&](int k) {
        std::int32_t c = firstChild;
        for (int j = 0; j < k; ++j) c = node(c).next;
        return c;
    };
    std::optional<float> along = horizontal ? p.width : p.height;
    std::optional<float> cross = horizontal ? p.height : p.width;
    auto proposalFor = [&](std::optional<float> a) {
        return horizontal ? Proposal{a, cross} : Proposal{cross, a};
    };
    auto record = [&](int k, std::optional<float> a, const Measured& m) {
        slot(k, 0) = a ? *a : std::nanf("");
        slot(k, 1) = horizontal ? m.size.width : m.size.height;
        slot(k, 2) = horizontal ? m.size.height : m.size.width;
        slot(k, 3) = m.firstBaseline;
        slot(k, 4) = m.lastBaseline;
    };
    const float totalSpacing = spacing * static_cast<float>(count - 1);

    if (!along) {
        int k = 0;
        for (std::int32_t c = firstChild; c >= 0; c = node(c).next, ++k)
            record(k, std::nullopt, measure(c, proposalFor(std::nullopt)));
    } else {
        // Offer the space to the least flexible children first, an equal share of what is left
        // each; the most flexible (spacers, maximum frames) then take the remainder.
        int k = 0;
        for (std::int32_t c = firstChild; c >= 0; c = node(c).next, ++k) {
            Measured lo = measure(c, proposalFor(0.f));
            Measured hi = measure(c, proposalFor(kInfinity));
            float a0 = horizontal ? lo.size.width : lo.size.height;
            float a1 = horizontal ? hi.size.width : hi.size.height;
            slot(k, 1) = a1 - a0;  // flexibility, for sorting only
            order_[orderBase + static_cast<std::size_t>(k)] = k;
        }
        // Insertion sort: stable, and allocation-free.
        for (int a = 1; a < count; ++a) {
            std::int32_t v = order_[orderBase + static_cast<std::size_t>(a)];
            int b = a - 1;
            while (b >= 0 &&
                   slot(order_[orderBase + static_cast<std::size_t>(b)], 1) > slot(v, 1)) {
                order_[orderBase + static_cast<std::size_t>(b) + 1] =
                    order_[orderBase + static_cast<std::size_t>(b)];
                --b;
            }
            order_[orderBase + static_cast<std::size_t>(b) + 1] = v;
        }
        // Spacers come last: they keep their minimum length until every other child has taken
        // what it needs, then share what is left, so a text beside a spacer never wraps for it.
        float remaining = *along - totalSpacing;
        int others = 0, spacers = 0;
        for (std::int32_t c = firstChild; c >= 0; c = node(c).next) {
            if (node(c).kind == NodeKind::spacer) {
                ++spacers;
                remaining -= std::max(0.f, node(c).amount);
            } else {
                ++others;
            }
        }
        for (int pass = 0; pass < 2; ++pass) {
            const bool spacerPass = pass == 1;
            int left = spacerPass ? spacers : others;
            for (int j = 0; j < count; ++j) {
                int kk = order_[orderBase + static_cast<std::size_t>(j)];
                std::int32_t c = childAt(kk);
                const bool spacer = node(c).kind == NodeKind::spacer;
                if (spacer != spacerPass) continue;
                const float minimum = spacer ? std::max(0.f, node(c).amount) : 0.f;
                float share = std::max(0.f, remaining / static_cast<float>(left)) + minimum;
                Measured m = measure(c, proposalFor(share));
                record(kk, share, m);
                remaining -= (horizontal ? m.size.width : m.size.height) - minimum;
                --left;
            }
        }
    }

    float sumAlong = totalSpacing;
    float crossSize = 0;
    float maxAbove = 0, maxBelow = 0;
    bool baselineAligned =
        horizontal && (alignment.v == VAlign::firstBaseline || alignment.v == VAlign::lastBaseline);
    for (int k = 0; k < count; ++k) {
        sumAlong += slot(k, 1);
        crossSize = std::max(crossSize, slot(k, 2));
        if (baselineAligned) {
            float b = alignment.v == VAlign::firstBaseline ? slot(k, 3) : slot(k, 4);
            maxAbove = std::max(maxAbove, b);
            maxBelow = std::max(maxBelow, slot(k, 2) - b);
        }
    }
    if (baselineAligned) crossSize = maxAbove + maxBelow;

    auto crossOffset = [&](int k) {
        if (horizontal) {
            if (baselineAligned)
                return maxAbove - (alignment.v == VAlign::firstBaseline ? slot(k, 3) : slot(k, 4));
            return alignY(alignment.v, crossSize, slot(k, 2));
        }
        return alignX(alignment.h, crossSize, slot(k, 2));
    };

    Measured result;
    result.size = horizontal ? Size{sumAlong, crossSize} : Size{crossSize, sumAlong};
    if (horizontal) {
        result.firstBaseline = crossOffset(0) + slot(0, 3);
        result.lastBaseline = crossOffset(0) + slot(0, 4);
    } else {
        float lastPos = sumAlong - slot(count - 1, 1);
        result.firstBaseline = slot(0, 3);
        result.lastBaseline = lastPos + slot(count - 1, 4);
    }

    if (placeChildren) {
        float pos = 0;
        int k = 0;
        for (std::int32_t c = firstChild; c >= 0; c = node(c).next, ++k) {
            float a = slot(k, 0);
            std::optional<float> prop = std::isnan(a) ? std::nullopt : std::optional<float>(a);
            float co = crossOffset(k);
            Point at = horizontal ? Point{origin.x + pos, origin.y + co}
                                  : Point{origin.x + co, origin.y + pos};
            place(c, at, proposalFor(prop));
            pos += slot(k, 1) + spacing;
        }
    }
    sizes_.resize(base);
    order_.resize(orderBase);
    return result;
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
            Measured m = measure(c, p);
            Point o = offsetOf(m);
            place(c, {origin.x + o.x, origin.y + o.y}, p);
        }
    }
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
    const Node n = node(i);
    switch (n.kind) {
        case NodeKind::text: {
            const TextRun& run = texts_[n.text];
            const ShapedText& shaped = fonts_->shape(run.style.face, text(n.text));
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
            float off = std::clamp(std::isfinite(n.vector.y) ? n.vector.y : 0.f, 0.f, maxOffset);
            node(i).vector.y = off;
            node(i).amount = maxOffset;
            place(n.first, {origin.x, origin.y - off}, cp);
            return;
        }
        case NodeKind::revealFirst: {
            if (n.first < 0) return;
            Proposal cp{std::nullopt, p.height};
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
            if (n.first >= 0) place(n.first, origin, p);
            return;
    }
}

}  // namespace skerryvale::ui
