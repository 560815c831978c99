/*
 * Builds the button's look from a caption and its state, leaving the click to the caller.
 */
#include "interface/kit/CabinetPrimary.h"

namespace skerryvale {

ui::View CabinetPrimary::face(ui::Ui& ui, ui::ViewId id, std::string_view title, bool hover,
                              bool enabled) {
    using namespace ui;
    const Shape shape = Shape::rounded(kCornerRadius);
    // The shadow follows the clip, which would otherwise cut the glow off at the rounded edge.
    View v = CabinetText{title, 14, kCaption, 2, true, true}
                 .view(ui)
                 .maxWidth()
                 .frame(-1, kHeight)
                 .background(Shape::rect(), Paint::solid(Color::hex(hover ? kHoverFill : kFill)))
                 .clip(shape)
                 .border(shape, Color::hex(kBorder), 1)
                 .shadow(Color::hex(0x39B2FA, 0.14f), 14);
    if (!enabled) v = v.opacity(0.55f);
    // The id ties this face to the clicks and hovering asked for under it.
    return v.control(id, enabled);
}

}  // namespace skerryvale
