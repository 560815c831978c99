#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/Ui.h"

namespace skerryvale {

// Layout options a view may add to a text; the text itself never changes its case or wording.
struct CabinetTextOptions {
    float lineSpacing = 0;
    int lineLimit = 0;
    float minimumScale = 1;
    ui::HAlign alignment = ui::HAlign::leading;  // of the lines of a multi-line text
    bool underline = false;
};

// The interface's styled text: the display face ("Oxanium-SemiBold" when bold, else
// "Oxanium-Medium") or the body face ("BaiJamjuree-Regular", where bold has no effect), at
// exactly `size` points, with `tracking` points after each character, in an opaque colour.
struct CabinetText {
    std::string_view text;
    float size;
    std::uint32_t color;
    float tracking;
    bool display;
    bool bold;

    ui::FaceId face() const;
    ui::TextStyle style(const CabinetTextOptions& options = {}) const;
    ui::View view(ui::Ui& ui, const CabinetTextOptions& options = {}) const;
};

}  // namespace skerryvale
