#pragma once

#include <string_view>

#include "interface/kit/CabinetText.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

// The cockpit's primary button: its caption centred in a 51-point box as wide as offered, filled
// light blue (lighter while the pointer is over it), clipped to a rounded rectangle of radius 10
// with a 1-point inner border, and a soft blue glow. A click runs `action` once.
struct CabinetPrimary {
    static constexpr std::uint32_t kFill = 0xB8E9FF;
    static constexpr std::uint32_t kHoverFill = 0xD9F4FF;
    static constexpr std::uint32_t kBorder = 0xB6EAFA;
    static constexpr std::uint32_t kCaption = 0x082438;
    static constexpr float kHeight = 51;
    static constexpr float kCornerRadius = 10;

    // The face alone, as drawn with the given hover state (no click handling).
    static ui::View face(ui::Ui& ui, ui::ViewId id, std::string_view title, bool hover,
                         bool enabled);

    // The button; a disabled one is dimmed and takes no clicks.
    template <class Action>
    static ui::View view(ui::Ui& ui, ui::ViewId id, std::string_view title, Action&& action,
                         bool enabled = true) {
        if (ui.clicked(id) && enabled) action();
        return face(ui, id, title, enabled && ui.hovered(id), enabled);
    }
};

}  // namespace skerryvale
