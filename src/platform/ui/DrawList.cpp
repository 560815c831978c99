#include "platform/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::ui {
namespace {

bool paintVisible(const Paint& p) {
    for (int i = 0; i < p.stopCount && i < Paint::kMaxStops; ++i)
        if (p.stops[static_cast<std::size_t>(i)].color.a > 0) return true;
    return false;
}

// Inside a rounded box of the given size, in its local points.
bool insideRounded(Point p, Size s, float r) {
    if (!(p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height)) return false;
    if (r <= 0) return true;
    float cx = std::clamp(p.x, r, s.width - r), cy = std::clamp(p.y, r, s.height - r);
    float dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace

DrawList::DrawList() {
    commands_.reserve(1024);
    clips_.reserve(64);
    regions_.reserve(256);
}

void DrawList::build(const ViewTree& tree, const Transform& toPixels) {
    commands_.clear();
    clips_.clear();
    regions_.clear();
    layerDepth_ = 0;
    if (tree.root() < 0) return;
    State s;
    s.xf = toPixels;
    walk(tree, tree.root(), s);
}

void DrawList::addRegion(const State& s, const Transform& local, Size size, float radius,
                         bool scroll, ViewId id) {
    if (!s.hits || s.shadow || !local.invertible()) return;
    HitRegion r;
    r.inverse = local.inverted();
    r.size = size;
    r.radius = radius;
    r.id = id;
    r.enabled = s.enabled;
    r.scroll = scroll;
    r.tooltip = s.tooltip;
    r.clip = s.clip;
    regions_.push_back(r);
}

void DrawList::children(const ViewTree& tree, const Node& n, const State& s) {
    for (std::int32_t c = n.first; c >= 0; c = tree.node(c).next) walk(tree, c, s);
}

// Draws the node and what it holds with the state its ancestors left; every kind of node either
// draws, changes the state for its children, or only passes them on.
void DrawList::walk(const ViewTree& tree, std::int32_t i, State s) {
    const Node& n = tree.node(i);
    const Transform local = s.xf * Transform::translation(n.frame.x, n.frame.y);
    // A scale or a rotation turns about the node's anchor.
    auto about = [&](const Transform& t) {
        float ax = n.frame.x + n.anchor.x * n.frame.width;
        float ay = n.frame.y + n.anchor.y * n.frame.height;
        return Transform::translation(ax, ay) * t * Transform::translation(-ax, -ay);
    };
    switch (n.kind) {
        case NodeKind::fill:
        case NodeKind::stroke:
            addShape(tree, n, s, local);
            return;
        case NodeKind::text:
            addText(n, s, local);
            return;
        case NodeKind::background: {
            // The decoration first, then the content over it.
            if (n.first < 0) return;
            std::int32_t deco = tree.node(n.first).next;
            if (deco >= 0) walk(tree, deco, s);
            walk(tree, n.first, s);
            return;
        }
        case NodeKind::offset:
            s.xf = s.xf * Transform::translation(n.vector.x, n.vector.y);
            children(tree, n, s);
            return;
        case NodeKind::scale:
            s.xf = s.xf * about(Transform::scaling(n.vector.x, n.vector.y));
            children(tree, n, s);
            return;
        case NodeKind::rotation:
            s.xf = s.xf * about(Transform::rotation(n.amount));
            children(tree, n, s);
            return;
        case NodeKind::opacity: {
            float a = std::isfinite(n.amount) ? std::clamp(n.amount, 0.f, 1.f) : 1.f;
            s.opacity *= a;
            if (s.opacity <= 0) return;  // fully transparent views take no input either
            children(tree, n, s);
            return;
        }
        case NodeKind::group:
            addGroup(tree, n, s);
            return;
        case NodeKind::clip:
        case NodeKind::scroll:
            addClip(tree, n, s, local);
            return;
        case NodeKind::shadow: {
            // A clear shadow draws nothing (and rasterizes no blurred glyphs).
            if (!s.shadow && n.color.a > 0) {
                State shadow = s;
                shadow.shadow = true;
                shadow.tint = n.color;
                shadow.blur = std::max(0.f, n.amount);
                shadow.xf = s.xf * Transform::translation(n.vector.x, n.vector.y);
                children(tree, n, shadow);
            }
            children(tree, n, s);
            return;
        }
        case NodeKind::hidden:
            return;
        case NodeKind::noHitTest:
            s.hits = false;
            children(tree, n, s);
            return;
        case NodeKind::interactive:
            s.control = n.id;
            s.enabled = n.flagB;
            s.tooltip = n.tooltip;
            addRegion(s, local, n.frame.size(), n.shape.radiusFor(n.frame.size()), false, n.id);
            children(tree, n, s);
            return;
        default:  // overlays and layout nodes: their children draw
            children(tree, n, s);
            return;
    }
}

// A filled or stroked shape. A fill takes the pointer for the control around it; an outline only
// decorates: a border over a panel must not take the pointer from the controls inside it.
void DrawList::addShape(const ViewTree& tree, const Node& n, const State& s,
                        const Transform& local) {
    const Paint& paint = tree.paint(n.paint);
    if (!paintVisible(paint) || s.opacity <= 0) return;
    DrawCommand c;
    c.kind = DrawKind::shape;
    c.transform = local;
    c.size = n.frame.size();
    c.shape = n.shape;
    c.paint = n.paint;
    c.strokeWidth = n.kind == NodeKind::stroke ? std::max(n.amount, 0.f) : 0.f;
    c.strokeInside = n.flagB;
    c.tinted = s.shadow;
    c.tint = s.tint;
    c.blur = s.blur;
    c.opacity = s.opacity;
    c.clip = s.clip;
    commands_.push_back(c);
    if (n.kind == NodeKind::fill)
        addRegion(s, local, c.size, n.shape.radiusFor(c.size), false, s.control);
}

// A run of text, which takes the pointer over its box.
void DrawList::addText(const Node& n, const State& s, const Transform& local) {
    if (s.opacity <= 0) return;
    DrawCommand c;
    c.kind = DrawKind::text;
    c.transform = local;
    c.size = n.frame.size();
    c.text = n.text;
    c.tinted = s.shadow;
    c.tint = s.tint;
    c.blur = s.blur;
    c.opacity = s.opacity;
    c.clip = s.clip;
    commands_.push_back(c);
    addRegion(s, local, c.size, 0, false, s.control);
}

// A group faded as one: its children draw into a layer composited at the group's opacity. An
// opaque group, one inside a shadow, or one past the deepest layer fades each child instead.
void DrawList::addGroup(const ViewTree& tree, const Node& n, State s) {
    float a = std::isfinite(n.amount) ? std::clamp(n.amount, 0.f, 1.f) : 1.f;
    if (s.opacity * a <= 0) return;
    if (s.shadow || layerDepth_ >= kMaxLayerDepth || a >= 1) {
        s.opacity *= a;
        children(tree, n, s);
        return;
    }
    DrawCommand begin;
    begin.kind = DrawKind::layerBegin;
    begin.opacity = s.opacity * a;
    begin.clip = s.clip;
    commands_.push_back(begin);
    ++layerDepth_;
    State inner = s;
    inner.opacity = 1;
    children(tree, n, inner);
    --layerDepth_;
    DrawCommand end;
    end.kind = DrawKind::layerEnd;
    end.opacity = s.opacity * a;
    end.clip = s.clip;
    commands_.push_back(end);
}

// A clip or a scroll view: its children draw inside the clip. Clips are kept in output pixels as
// one rounded rectangle: the box of the clip shape under the current transform, intersected with
// the enclosing clip. A scroll view also takes the wheel over its box and shows where it is.
void DrawList::addClip(const ViewTree& tree, const Node& n, State s, const Transform& local) {
    Point a = local.apply({0, 0}), b = local.apply({n.frame.width, n.frame.height});
    Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    float pixelScale = std::sqrt(std::fabs(local.a * local.d - local.b * local.c));
    DrawClip clip{r,
                  n.kind == NodeKind::clip ? n.shape.radiusFor(n.frame.size()) * pixelScale : 0.f,
                  n.kind == NodeKind::clip && n.shape.kind == ShapeKind::roundedRectangle};
    if (s.shadow && n.kind == NodeKind::clip) {
        // The shadow of a clipped view spreads past the clip's edge as far as its blur reaches
        // (three standard deviations of half the radius): only the blurred copy of the content
        // beyond that is cut.
        float reach = 1.5f * s.blur * pixelScale;
        clip.rect = {r.x - reach, r.y - reach, r.width + 2 * reach, r.height + 2 * reach};
        clip.radius += reach;
    }
    if (s.clip >= 0) {
        const DrawClip& outer = clips_[static_cast<std::size_t>(s.clip)];
        clip.rect = clip.rect.intersection(outer.rect);
        if (clip.radius == 0 && outer.radius > 0 && clip.rect == outer.rect) {
            clip.radius = outer.radius;
            clip.continuous = outer.continuous;
        }
    }
    clips_.push_back(clip);
    s.clip = static_cast<std::int32_t>(clips_.size()) - 1;
    if (n.kind != NodeKind::scroll) {
        children(tree, n, s);
        return;
    }
    const std::size_t before = regions_.size();
    addRegion(s, local, n.frame.size(), 0, true, n.id);
    if (regions_.size() > before) regions_.back().scrollMax = std::max(n.amount, 0.f);
    children(tree, n, s);
    addScrollIndicator(n, s, local);
}

// A scroll view's indicator: a thin capsule at its right edge, as long as the visible share of
// the content, placed by the offset; only where there is more to scroll to.
void DrawList::addScrollIndicator(const Node& n, const State& s, const Transform& local) {
    float maxOffset = n.amount;
    if (!(maxOffset > 0) || s.shadow || !(n.frame.height > 0)) return;
    float content = n.frame.height + maxOffset;
    float len = std::max(12.f, n.frame.height * n.frame.height / content);
    float y = (n.frame.height - len) * (n.vector.y / maxOffset);
    DrawCommand c;
    c.kind = DrawKind::shape;
    c.transform = local * Transform::translation(n.frame.width - 5, y);
    c.size = {3, len};
    c.shape = Shape::capsule();
    c.paint = n.paint;
    c.opacity = s.opacity;
    c.clip = s.clip;
    commands_.push_back(c);
}

const HitRegion* DrawList::hitTest(Point p) const {
    for (auto it = regions_.rbegin(); it != regions_.rend(); ++it) {
        if (it->clip >= 0) {
            const DrawClip& c = clips_[static_cast<std::size_t>(it->clip)];
            Point q{p.x - c.rect.x, p.y - c.rect.y};
            if (!insideRounded(q, c.rect.size(),
                               std::min(c.radius, std::min(c.rect.width, c.rect.height) * 0.5f)))
                continue;
        }
        if (insideRounded(it->inverse.apply(p), it->size, it->radius)) return &*it;
    }
    return nullptr;
}

}  // namespace skerryvale::ui
