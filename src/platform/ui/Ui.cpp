/*
 * Records the views of one frame as nodes in a ViewTree. Builders such as text and fill add a leaf
 * under `current_`, while a View modifier wraps its node in a new one and returns a View of the
 * wrapper. The order of modifiers therefore matters: a background applied after padding covers the
 * padding as well. begin has to run before the builders, since it empties the tree and creates the
 * root. A View refers to its node by index, so it is of use only until the next begin.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::ui {
namespace {

// Replaces NaN and both infinities; callers pass the value that leaves the view unchanged, such as
// 0 for an offset or 1 for a scale.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

Ui::Ui(ViewTree& tree, Interaction& interaction, Animator& animator)
    : tree_(&tree), interaction_(&interaction), animator_(&animator) {}

void Ui::begin() {
    tree_->clear();
    // The parent -1 marks the root, under which the builders place their nodes until `current_`
    // changes.
    current_ = tree_->add(NodeKind::zstack, -1);
    tree_->node(current_).alignment = Alignment::topLeading();
    // Clearing the mask is enough to bring every environment value back to its default; the old
    // entries in `env_` are no longer read.
    envMask_ = 0;
}

View Ui::leaf(NodeKind kind) {
    return View(*this, tree_->add(kind, current_));
}

View Ui::text(std::string_view text, const TextStyle& style) {
    View v = leaf(NodeKind::text);
    tree_->node(v.node()).text = tree_->addText(text, style);
    return v;
}

View Ui::fill(Shape shape, const Paint& paint) {
    View v = leaf(NodeKind::fill);
    Node& n = tree_->node(v.node());
    n.shape = shape;
    n.paint = tree_->addPaint(paint);
    return v;
}

View Ui::stroke(Shape shape, const Paint& paint, float width, bool inside) {
    View v = leaf(NodeKind::stroke);
    Node& n = tree_->node(v.node());
    n.shape = shape;
    n.paint = tree_->addPaint(paint);
    n.amount = finiteOr(width, 0);
    n.flagB = inside;
    return v;
}

View Ui::spacer(float minLength) {
    View v = leaf(NodeKind::spacer);
    // The fallback handles NaN and infinity first, then max raises a negative length to 0.
    tree_->node(v.node()).amount = std::max(0.f, finiteOr(minLength, 0));
    return v;
}

View Ui::empty() {
    return leaf(NodeKind::empty);
}

// The direction comes from the container being filled: a vertical line inside an hstack, a
// horizontal one anywhere else. A size of -1 leaves that dimension open, and the outer flexible
// frame lets it grow without limit.
View Ui::divider(Color c) {
    bool vertical = current_ >= 0 && tree_->node(current_).kind == NodeKind::hstack;
    // Exactly 1 point thick whatever its stack offers (nothing, while it measures itself).
    FlexFrame f;
    if (vertical) {
        f.maxHeight = kInfinity;
        return color(c).frame(1, -1).frame(f);
    }
    f.maxWidth = kInfinity;
    return color(c).frame(-1, 1).frame(f);
}

double Ui::environment(EnvironmentKey key) const {
    // The mask keeps the index within 0 to 15, so keys whose slots differ by 16 share an entry:
    // slot 17 reads slot 1.
    unsigned s = key.slot & 15u;
    return (envMask_ & (1u << s)) ? env_[s] : key.defaultValue;
}

// The result refers to the new outer node, while the View it was called on still refers to the
// inner one. Chained calls must continue from the result.
View View::wrap(NodeKind kind) {
    return View(*ui_, ui_->tree_->wrap(node_, kind));
}

View View::padding(Insets in) {
    View w = wrap(NodeKind::padding);
    in.top = finiteOr(in.top, 0);
    in.leading = finiteOr(in.leading, 0);
    in.bottom = finiteOr(in.bottom, 0);
    in.trailing = finiteOr(in.trailing, 0);
    ui_->tree_->node(w.node()).insets = in;
    return w;
}

View View::frame(float width, float height, Alignment alignment) {
    View w = wrap(NodeKind::frame);
    Node& n = ui_->tree_->node(w.node());
    // -1 stands for a dimension that was not given. Infinity becomes -1 here too; a view that
    // should fill its space needs the FlexFrame form.
    n.idealW = std::isfinite(width) ? width : -1;
    n.idealH = std::isfinite(height) ? height : -1;
    n.alignment = alignment;
    return w;
}

View View::frame(const FlexFrame& f) {
    View w = wrap(NodeKind::flexFrame);
    Node& n = ui_->tree_->node(w.node());
    auto limit = [](float v) { return v == v ? v : -1.f; };  // NaN: not given; infinity allowed
    n.minW = limit(f.minWidth);
    n.idealW = limit(f.idealWidth);
    n.maxW = limit(f.maxWidth);
    n.minH = limit(f.minHeight);
    n.idealH = limit(f.idealHeight);
    n.maxH = limit(f.maxHeight);
    // Infinity has a meaning only as a maximum, where it lets the view fill what it is offered. As
    // a minimum or ideal size it counts as not given.
    if (n.minW == kInfinity) n.minW = -1;
    if (n.minH == kInfinity) n.minH = -1;
    if (n.idealW == kInfinity) n.idealW = -1;
    if (n.idealH == kInfinity) n.idealH = -1;
    n.alignment = f.alignment;
    return w;
}

View View::maxWidth(Alignment alignment) {
    FlexFrame f;
    f.maxWidth = kInfinity;
    f.alignment = alignment;
    return frame(f);
}

View View::fixedSize(bool horizontal, bool vertical) {
    View w = wrap(NodeKind::fixedSize);
    Node& n = ui_->tree_->node(w.node());
    n.flagA = horizontal;
    n.flagB = vertical;
    return w;
}

View View::background(Shape shape, const Paint& paint) {
    Paint p = paint;
    return background([&] { ui_->fill(shape, p); });
}

View View::border(Shape shape, Color color, float width) {
    // The stroke is laid over the content and drawn inside the shape's edge, so the border does
    // not extend past it.
    return overlay([&] { ui_->stroke(shape, Paint::solid(color), width, true); });
}

View View::offset(float dx, float dy) {
    View w = wrap(NodeKind::offset);
    ui_->tree_->node(w.node()).vector = {finiteOr(dx, 0), finiteOr(dy, 0)};
    return w;
}

View View::scale(float sx, float sy, Point anchor) {
    View w = wrap(NodeKind::scale);
    Node& n = ui_->tree_->node(w.node());
    // A factor that is not finite becomes 1, which keeps the view at its own size where 0 would
    // collapse it.
    n.vector = {finiteOr(sx, 1), finiteOr(sy, 1)};
    n.anchor = anchor;
    return w;
}

View View::rotation(float radians, Point anchor) {
    View w = wrap(NodeKind::rotation);
    Node& n = ui_->tree_->node(w.node());
    n.amount = finiteOr(radians, 0);
    n.anchor = anchor;
    return w;
}

View View::opacity(float a) {
    View w = wrap(NodeKind::opacity);
    // The fallback is 1, so a bad value leaves the view fully visible.
    ui_->tree_->node(w.node()).amount = finiteOr(a, 1);
    return w;
}

View View::groupOpacity(float a) {
    View w = wrap(NodeKind::group);
    ui_->tree_->node(w.node()).amount = finiteOr(a, 1);
    return w;
}

View View::clip(Shape shape) {
    View w = wrap(NodeKind::clip);
    ui_->tree_->node(w.node()).shape = shape;
    return w;
}

View View::shadow(Color color, float radius, float dx, float dy) {
    View w = wrap(NodeKind::shadow);
    Node& n = ui_->tree_->node(w.node());
    n.color = color;
    n.amount = std::max(0.f, finiteOr(radius, 0));
    n.vector = {finiteOr(dx, 0), finiteOr(dy, 0)};
    return w;
}

View View::hidden(bool hide) {
    // No node is added when `hide` is false, so the tree has a different shape in the two cases.
    return hide ? wrap(NodeKind::hidden) : *this;
}

View View::hitTesting(bool enabled) {
    return enabled ? *this : wrap(NodeKind::noHitTest);
}

View View::position(float x, float y, bool keepInside) {
    View w = wrap(NodeKind::position);
    Node& n = ui_->tree_->node(w.node());
    n.vector = {finiteOr(x, 0), finiteOr(y, 0)};
    n.flagA = keepInside;
    return w;
}

View View::relativeWidth(float fraction) {
    View w = wrap(NodeKind::relativeWidth);
    // std::clamp would pass NaN through, so it is tested first and gives 0. A fraction of 1.5
    // becomes 1.
    ui_->tree_->node(w.node()).amount = fraction == fraction ? std::clamp(fraction, 0.f, 1.f) : 0.f;
    return w;
}

View View::revealFirst() {
    return wrap(NodeKind::revealFirst);
}

View View::control(ViewId id, bool enabled) {
    View w = wrap(NodeKind::interactive);
    Node& n = ui_->tree_->node(w.node());
    n.id = id;
    n.flagB = enabled;
    return w;
}

View View::tooltip(std::string_view text) {
    // Marks the control as having a tooltip; once the pointer has rested on it long enough the
    // bubble is drawn just below it, taking no pointer input.
    Node& n = ui_->tree_->node(node_);
    // This must be called directly on the result of control: after any modifier that wraps it, the
    // node is of another kind and the call does nothing.
    if (n.kind != NodeKind::interactive || text.empty()) return *this;
    // The id is copied and the node looked up again below, so nothing depends on `n` once text has
    // been added to the tree.
    ViewId id = n.id;
    std::uint32_t t = ui_->tree_->addText(text, {});
    ui_->tree_->node(node_).tooltip = static_cast<std::int32_t>(t);
    // The bubble's nodes exist only in frames where this control is the one reported for the
    // current time. A control with id 0 does not get one.
    if (id == 0 || ui_->interaction_->tooltipControl(ui_->animator_->now()) != id) return *this;
    Ui& ui = *ui_;
    return overlay(
        [&] {
            // The bubble is aligned to the control's bottom edge and then moved down 30 points.
            // Turning off hit testing comes last so that it wraps the padding, background and
            // border too.
            TextStyle st;
            st.face = FaceId::body;
            st.size = 12;
            st.color = Color::hex(0xEEF6FF);
            ui.text(text, st)
                .fixedSize()
                .padding(Insets::sym(8, 4))
                .background(Shape::rounded(6), Paint::solid(Color::hex(0x101F32, 0.96f)))
                .border(Shape::rounded(6), Color::hex(0x9CBED2, 0.35f), 1)
                .offset(0, 30)
                .hitTesting(false);
        },
        Alignment::bottom());
}

View View::absorbClicks() {
    View w = wrap(NodeKind::interactive);
    Node& n = ui_->tree_->node(w.node());
    // This is the same node kind that control makes, but disabled and with id 0, so it names no
    // control and tooltip shows no bubble for it.
    n.id = 0;
    n.flagB = false;
    return w;
}

}  // namespace skerryvale::ui
