/*
 * Supplies the shared pieces of a modal frame, which modalPanel() or an overlay with its own sizes
 * puts together. They keep no state: clicks are reported under the ids passed in, and the caller
 * acts on them.
 */
#include "interface/overlays/ModalPanel.h"

#include "interface/kit/CabinetText.h"

namespace skerryvale::modal {

using namespace ui;

View backdrop(Ui& ui, std::uint32_t color, float opacity, ViewId id) {
    return ui.color(Color::hex(color, opacity)).control(id);
}

// The border comes after the clip and follows the same shape, so the rounded edge does not cut it.
View card(View content) {
    const Shape shape = Shape::rounded(kPanelRadius);
    return content
        .background(shape,
                    Paint::linear(Color::hex(kPanelTop), Color::hex(kPanelBottom), {0, 0}, {1, 1}))
        .clip(shape)
        .border(shape, Color::hex(kPanelBorder), 1);
}

View closeButton(Ui& ui, ViewId id, float height) {
    return CabinetText{"Close \xE2\x9C\x95", 14, 0xE4F5FF, 0, true, false}
        .view(ui)
        .frame(kCloseWidth, height)
        .background(Shape::rect(), Paint::solid(Color::hex(kCloseFill)))
        .clip(Shape::rounded(kCloseRadius))
        .control(id);
}

// Uses only the texts and title size of look; width and spacing are left to whoever builds the
// panel around it.
View header(Ui& ui, const ModalPanelLook& look, float captionSpacing, float closeHeight,
            ViewId closeId) {
    return ui.hstack(Ui::kDefaultSpacing, VAlign::center, [&] {
        // The texts take all the width the close button leaves (the flexible space between
        // them and the button).
        ui.vstack(captionSpacing, HAlign::leading, [&] {
              CabinetText{look.caption, 12, 0x87C2E4, 3, false, false}.view(ui);
              CabinetText{look.title, look.titleSize, 0xEEF6FF, 0, true, false}.view(ui);
          }).maxWidth(Alignment::leading());
        closeButton(ui, closeId, closeHeight);
    });
}

}  // namespace skerryvale::modal
