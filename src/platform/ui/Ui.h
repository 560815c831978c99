#pragma once

// The builder the views are written with. A view is a function that adds nodes to the frame's
// tree; modifiers wrap the last view they were called on, in the order written:
//
//   ui.vstack(5, HAlign::center, [&] {
//       ui.text("SECTOR 4", style);
//       ui.spacer();
//   }).padding(Insets::sym(14, 8)).background(Shape::capsule(), Paint::solid(fill));
//
// Containers take their body as a callable run at once; nothing is stored, so a frame built from
// unchanged state allocates nothing.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ui/Animation.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ViewTree.h"

namespace skerryvale::ui {

class Ui;

// A value inherited by every view below the point where it is set.
struct EnvironmentKey {
    std::uint8_t slot;  // 0…15, one per key
    double defaultValue;
};

// Flexible frame limits; a negative value leaves the limit out.
struct FlexFrame {
    float minWidth = -1, idealWidth = -1, maxWidth = -1;
    float minHeight = -1, idealHeight = -1, maxHeight = -1;
    Alignment alignment = Alignment::center();
};

class View {
public:
    View(Ui& ui, std::int32_t node) : ui_(&ui), node_(node) {}
    std::int32_t node() const { return node_; }

    View padding(Insets insets);
    View padding(float all) { return padding(Insets::all(all)); }
    // A fixed width and/or height (negative: not fixed); the content is aligned in it.
    View frame(float width, float height, Alignment alignment = Alignment::center());
    View frame(const FlexFrame& f);
    // Takes all the width (height) offered, the content aligned in it.
    View maxWidth(Alignment alignment = Alignment::center());
    View fixedSize(bool horizontal = true, bool vertical = true);
    template <class Body>
    View background(Body&& body, Alignment alignment = Alignment::center());
    View background(Shape shape, const Paint& paint);
    template <class Body>
    View overlay(Body&& body, Alignment alignment = Alignment::center());
    // An outline of `shape` over the view, laid inside its edge.
    View border(Shape shape, Color color, float width);
    View offset(float dx, float dy);
    View scale(float sx, float sy, Point anchor = {0.5f, 0.5f});
    View rotation(float radians, Point anchor = {0.5f, 0.5f});
    // Opacity applied to each part of the view; `groupOpacity` composites the view first and
    // applies `a` to the result, so overlapping parts do not show through each other.
    View opacity(float a);
    View groupOpacity(float a);
    View clip(Shape shape = Shape::rect());
    // A blurred copy of the view behind it in `color` (a glow when the offset is zero).
    View shadow(Color color, float radius, float dx = 0, float dy = 0);
    View hidden(bool hide = true);
    View hitTesting(bool enabled);
    // Puts the view's centre at (x, y) of the space offered, taking all of it. `keepInside`
    // moves the view by the least amount that keeps its whole box inside that space (a view
    // larger than the space keeps its top-left corner at the space's).
    View position(float x, float y, bool keepInside = false);
    // Takes the width offered and gives the view that width times `fraction` (clamped to 0…1,
    // not-a-number as 0), at the leading edge.
    View relativeWidth(float fraction);
    // One line of the view at its ideal width in the width offered: when it is wider, it moves
    // left just far enough that its first child ends inside (a text field keeps its caret in
    // view). Combine with clip() to cut what lies outside.
    View revealFirst();
    // Makes the view a control: hover, press and click for `id`; `enabled` false ignores them.
    View control(ViewId id, bool enabled = true);
    View tooltip(std::string_view text);
    // Takes every click over the view and does nothing with it (a modal backdrop).
    View absorbClicks();

private:
    View wrap(NodeKind kind);
    Ui* ui_;
    std::int32_t node_;
};

class Ui {
public:
    Ui(ViewTree& tree, Interaction& interaction, Animator& animator);

    // Starts a new frame's tree.
    void begin();

    template <class Body>
    View hstack(float spacing, VAlign alignment, Body&& body) {
        return container(NodeKind::hstack, spacing, {HAlign::center, alignment}, body);
    }
    template <class Body>
    View vstack(float spacing, HAlign alignment, Body&& body) {
        return container(NodeKind::vstack, spacing, {alignment, VAlign::center}, body);
    }
    template <class Body>
    View zstack(Alignment alignment, Body&& body) {
        return container(NodeKind::zstack, 0, alignment, body);
    }
    // Side by side when the children fit at their ideal widths, else one above the other.
    template <class Body>
    View adaptiveStack(float spacing, Alignment alignment, Body&& body) {
        return container(NodeKind::adaptive, spacing, alignment, body);
    }
    // A vertical scroll view; its offset is kept by the interaction state under `id`
    // (setScrollOffset puts it back at the top, say, when a panel opens).
    template <class Body>
    View scroll(ViewId id, Body&& body) {
        View v = container(NodeKind::scroll, 0, Alignment::topLeading(), body);
        Node& n = tree_->node(v.node());
        n.id = id;
        n.vector.y = interaction_->scrollOffset(id);
        n.paint = tree_->addPaint(Paint::solid(Color::hex(0xFFFFFF, 0.35f)));
        return v;
    }

    View text(std::string_view text, const TextStyle& style);
    View fill(Shape shape, const Paint& paint);
    View fill(Shape shape, Color color) { return fill(shape, Paint::solid(color)); }
    View color(Color c) { return fill(Shape::rect(), Paint::solid(c)); }
    View stroke(Shape shape, const Paint& paint, float width, bool inside);
    View spacer(float minLength = kDefaultSpacing);
    // A 1-point separator line across its stack: horizontal in a vertical stack (or anywhere
    // else), vertical in a horizontal one; it takes all the length offered.
    View divider(Color color = Color::hex(0x91B1C3, 0.15f));
    View empty();

    static constexpr float kDefaultSpacing = 8;

    // Environment.
    double environment(EnvironmentKey key) const;
    template <class Body>
    void withEnvironment(EnvironmentKey key, double value, Body&& body) {
        std::uint16_t savedMask = envMask_;
        double saved = env_[key.slot & 15];
        env_[key.slot & 15] = value;
        envMask_ = static_cast<std::uint16_t>(envMask_ | (1u << (key.slot & 15)));
        body();
        env_[key.slot & 15] = saved;
        envMask_ = savedMask;
    }

    // Interaction of the last frame.
    bool hovered(ViewId id) const { return interaction_->hovered(id); }
    bool pressed(ViewId id) const { return interaction_->pressed(id); }
    bool clicked(ViewId id) { return interaction_->takeClick(id); }
    void setScrollOffset(ViewId id, float offset) { interaction_->setScrollOffset(id, offset); }
    Animator& animator() { return *animator_; }
    bool reduceMotion() const { return animator_->reduceMotion(); }

    ViewTree& tree() { return *tree_; }

private:
    friend class View;
    template <class Body>
    View container(NodeKind kind, float spacing, Alignment alignment, Body& body) {
        std::int32_t n = tree_->add(kind, current_);
        Node& node = tree_->node(n);
        node.spacing =
            spacing == spacing && spacing < kInfinity && spacing > -kInfinity ? spacing : 0.f;
        node.alignment = alignment;
        std::int32_t saved = current_;
        current_ = n;
        body();
        current_ = saved;
        return View(*this, n);
    }
    View leaf(NodeKind kind);
    // Runs `body` with a fresh zstack as the current container and returns that zstack detached.
    template <class Body>
    std::int32_t detached(Body& body, Alignment alignment) {
        std::int32_t n = tree_->add(NodeKind::zstack, -1);
        tree_->node(n).alignment = alignment;
        std::int32_t saved = current_;
        current_ = n;
        body();
        current_ = saved;
        return n;
    }

    ViewTree* tree_;
    Interaction* interaction_;
    Animator* animator_;
    std::int32_t current_ = -1;
    std::array<double, 16> env_{};
    std::uint16_t envMask_ = 0;
};

template <class Body>
View View::background(Body&& body, Alignment alignment) {
    std::int32_t deco = ui_->detached(body, alignment);
    View w = wrap(NodeKind::background);
    ui_->tree_->node(w.node()).alignment = alignment;
    ui_->tree_->appendChild(w.node(), deco);
    return w;
}

template <class Body>
View View::overlay(Body&& body, Alignment alignment) {
    std::int32_t deco = ui_->detached(body, alignment);
    View w = wrap(NodeKind::overlay);
    ui_->tree_->node(w.node()).alignment = alignment;
    ui_->tree_->appendChild(w.node(), deco);
    return w;
}

}  // namespace skerryvale::ui
