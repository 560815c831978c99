/*
 * Shows a modal card over a dimmed backdrop, with open_ as its only state. key() closes it at once
 * on a closing key, while build() closes it on a click found by the id of the backdrop or the OK
 * button, and otherwise draws the card. While the panel is closed both return false and do
 * nothing.
 */
#include "interface/shell/AboutPanel.h"

#include "interface/InlineText.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"
#include "interface/shell/MenuBar.h"

namespace skerryvale {

ui::ViewId AboutPanel::okId() {
    return ui::viewId("shell.about.ok");
}

ui::ViewId AboutPanel::backdropId() {
    return ui::viewId("shell.about.backdrop");
}

bool AboutPanel::key(const platform::KeyEvent& event) {
    if (!open_) return false;
    if (!event.down) return false;  // releases reach the game
    // Repeats do not close the panel, so a Return still held from before it opened leaves it up;
    // the repeat is taken all the same.
    if (event.known && !event.repeat &&
        (event.code == shellkey::escape || event.code == shellkey::returnKey ||
         event.code == shellkey::keypadEnter || event.code == shellkey::space)) {
        close();
    }
    // Reached by each press while the panel was open, known or not, including the one that just
    // closed it.
    return true;
}

bool AboutPanel::build(ui::Ui& ui, std::optional<std::string_view> version) {
    if (!open_) return false;
    // Clicks are handled before anything is built, so the closing frame returns without drawing
    // the card.
    if (ui.clicked(backdropId()) || ui.clicked(okId())) {
        close();
        return true;
    }
    // Declared outside the builder, which captures it by reference and passes on a view of its
    // text.
    InlineText<48> versionLine;
    versionLine.append("Version ").append(version ? *version : std::string_view("\u2014"));
    ui.zstack(ui::Alignment::center(), [&] {
        // Built before the card and so lies under it; a click beside the card lands here.
        ui.color(ui::Color::hex(0x000000, 0.45f)).control(backdropId());
        // The card absorbs clicks on its text and empty parts. Without that they could fall
        // through to the backdrop and close the panel.
        ui.vstack(10, ui::HAlign::center,
                  [&] {
                      CabinetText{"Skerryvale", 30, 0xFFFFFF, 1.5f, true, true}.view(ui);
                      CabinetText{versionLine.view(), 14, 0x91B1C3, 0.5f, false, false}.view(ui);
                      CabinetText{
                          "An arcade space shooter. Every sound you hear is synthesized as you "
                          "play.",
                          13,
                          0xD8E6EE,
                          0,
                          false,
                          false}
                          .view(ui, {.lineSpacing = 3, .alignment = ui::HAlign::center})
                          .padding(ui::Insets{6, 0, 0, 0});
                      CabinetText{"Set in Oxanium and Bai Jamjuree (SIL Open Font License).",
                                  11,
                                  0x91B1C3,
                                  0,
                                  false,
                                  false}
                          .view(ui, {.alignment = ui::HAlign::center});
                      // The callback is empty because the click is read through okId() at the top
                      // of build().
                      CabinetPrimary::view(ui, okId(), "OK", [] {})
                          .frame(140, -1)
                          .padding(ui::Insets{10, 0, 0, 0});
                  })
            .padding(ui::Insets::sym(28, 24))
            .frame(kWidth, -1)
            // The card's shape alone casts the shadow (not every text on it).
            .background([&] {
                ui.fill(ui::Shape::rounded(14), ui::Color::hex(0x0A1728, 0.98f))
                    .shadow(ui::Color::hex(0x000000, 0.6f), 24, 0, 8);
            })
            .border(ui::Shape::rounded(14), ui::Color::hex(0x91B1C3, 0.3f), 1)
            .absorbClicks();
    });
    return false;
}

}  // namespace skerryvale
