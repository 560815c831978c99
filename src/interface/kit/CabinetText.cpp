/*
 * Turns a text's few fields and the caller's layout options into the view kit's style.
 */
#include "interface/kit/CabinetText.h"

namespace skerryvale {

ui::FaceId CabinetText::face() const {
    // Tested before bold, so a bold body text still gets the body face.
    if (!display) return ui::FaceId::body;
    return bold ? ui::FaceId::displayBold : ui::FaceId::display;
}

ui::TextStyle CabinetText::style(const CabinetTextOptions& o) const {
    ui::TextStyle s;
    s.face = face();
    // Size and tracking are passed on unscaled.
    s.size = size;
    s.color = ui::Color::hex(color);
    s.tracking = tracking;
    s.lineSpacing = o.lineSpacing;
    s.lineLimit = o.lineLimit;
    s.minimumScale = o.minimumScale;
    s.alignment = o.alignment;
    s.underline = o.underline;
    return s;
}

ui::View CabinetText::view(ui::Ui& ui, const CabinetTextOptions& options) const {
    return ui.text(text, style(options));
}

}  // namespace skerryvale
