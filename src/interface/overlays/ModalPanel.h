#pragma once

// The frame of the modal overlays: a dimmed backdrop over everything the overlay is given, which
// takes every click and does nothing with it (so nothing beneath reacts and the overlay stays
// open), and centred on it a panel of fixed width with a diagonal gradient, rounded corners and a
// thin border, whose sections start with a header row of caption, title and close button.
//
// The challenges and controls overlays use it as it is; the flight log builds its card from the
// same pieces with its own sizes.

#include <cstdint>
#include <string_view>

#include "platform/ui/Ui.h"

namespace skerryvale {

struct ModalPanelLook {
    std::string_view caption;
    std::string_view title;
    float titleSize;
    float width;    // of the panel, padding included
    float spacing;  // between the header and each section below it
};

// The frame's controls. Clicks on the backdrop and on the panel's own surface come back under
// their ids, so an overlay can, say, take the keyboard from a text field when the player clicks
// beside it.
struct ModalPanelIds {
    ui::ViewId backdrop;
    ui::ViewId panel;
    ui::ViewId close;
};

namespace modal {

inline constexpr std::uint32_t kBackdrop = 0x020812;
inline constexpr float kBackdropOpacity = 0.85f;
inline constexpr std::uint32_t kPanelTop = 0x102337;     // the gradient's top-leading end
inline constexpr std::uint32_t kPanelBottom = 0x060F1E;  // and its bottom-trailing end
inline constexpr std::uint32_t kPanelBorder = 0x6387A3;
inline constexpr float kPanelRadius = 18;
inline constexpr float kPanelPadding = 28;
inline constexpr std::uint32_t kCloseFill = 0x19364B;
inline constexpr float kCloseWidth = 88;
inline constexpr float kCloseHeight = 40;
inline constexpr float kCloseRadius = 8;

// The backdrop: `color` at `opacity` over all the space offered.
ui::View backdrop(ui::Ui& ui, std::uint32_t color, float opacity, ui::ViewId id);
// The panel's look around `content`: the gradient behind it, the rounded clip and the border.
ui::View card(ui::View content);
// "Close ✕" centred in a width x height box.
ui::View closeButton(ui::Ui& ui, ui::ViewId id, float height);
// Caption above title, a flexible space, the close button; `captionSpacing` between the two texts.
ui::View header(ui::Ui& ui, const ModalPanelLook& look, float captionSpacing, float closeHeight,
                ui::ViewId closeId);

}  // namespace modal

// The whole frame around `sections`, which adds the panel's sections below the header.
template <class Sections>
ui::View modalPanel(ui::Ui& ui, const ModalPanelLook& look, const ModalPanelIds& ids,
                    Sections&& sections) {
    using namespace ui;
    return ui.zstack(Alignment::center(), [&] {
        modal::backdrop(ui, modal::kBackdrop, modal::kBackdropOpacity, ids.backdrop);
        modal::card(ui.vstack(look.spacing, HAlign::leading,
                              [&] {
                                  modal::header(ui, look, 6, modal::kCloseHeight, ids.close);
                                  sections();
                              })
                        // The panel is as high as its sections, whatever the space around it.
                        .fixedSize(false, true)
                        .padding(modal::kPanelPadding)
                        .frame(look.width, -1))
            .control(ids.panel);
    });
}

}  // namespace skerryvale
