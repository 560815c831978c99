/*
 * Draws the photo-mode controls and turns clicks on them into calls on the flight controller. Each
 * call of view() first lets act() handle the clicks, then asks the flight whether photo mode is
 * still on, and builds either the full bar or the small reveal button, as hideBar_ says. The ids
 * in kIds tie the two halves together: view() gives them to the controls and act() asks for clicks
 * by them.
 */
#include "interface/overlays/PhotoModeBar.h"

#include "interface/FlightController.h"
#include "interface/kit/CabinetText.h"

namespace skerryvale {
namespace {

using namespace ui;

constexpr std::uint32_t kBarFill = 0x071324;
constexpr std::uint32_t kBarBorder = 0x6387A3;
// The status may shrink to this share of its size before it is cut.
constexpr float kStatusMinimumScale = 0.85f;

// Filled by position, in the order of the fields of Ids. The names must differ, since act() tells
// the controls apart by id alone.
const PhotoModeBar::Ids kIds{
    viewId("photo.bar"),  viewId("photo.status"), viewId("photo.save"),   viewId("photo.copy"),
    viewId("photo.hide"), viewId("photo.exit"),   viewId("photo.reveal"),
};

// The width comes from the label plus sidePadding on both sides; the height is the same 34 for
// each button, so the row stays even.
View barButton(Ui& ui, const CabinetText& label, float sidePadding, std::uint32_t fill, ViewId id) {
    return label.view(ui)
        .fixedSize()
        .padding(Insets::sym(sidePadding, 0))
        .frame(-1, 34)
        .background(Shape::rect(), Paint::solid(Color::hex(fill)))
        .clip(Shape::rounded(8))
        .control(id);
}

}  // namespace

const PhotoModeBar::Ids& PhotoModeBar::ids() {
    return kIds;
}

PhotoModeBar::PhotoModeBar(FlightController& flight) : flight_(flight) {}

void PhotoModeBar::act(Ui& ui) {
    // The answers for the bar and its status are dropped: a click there changes nothing.
    ui.clicked(kIds.bar);
    ui.clicked(kIds.status);
    if (ui.clicked(kIds.hide)) hideBar_ = true;
    if (ui.clicked(kIds.reveal)) hideBar_ = false;
    if (ui.clicked(kIds.save)) flight_.savePhotoPNG();
    if (ui.clicked(kIds.copy)) flight_.copyPhotoToClipboard();
    // togglePhotoMode() flips the mode, so the check keeps a click from switching it on again once
    // it has ended.
    if (ui.clicked(kIds.exit) && flight_.photoMode()) flight_.togglePhotoMode();
}

void PhotoModeBar::view(Ui& ui) {
    act(ui);
    // Asked after act(), so that an exit click just handled counts here and no bar is built for a
    // mode that is over.
    if (!flight_.photoMode()) return;
    FlexFrame all;
    all.maxWidth = all.maxHeight = kInfinity;
    ui.vstack(Ui::kDefaultSpacing, HAlign::center, [&] {
          ui.spacer();
          if (hideBar_) {
              CabinetText{"SHOW PHOTO CONTROLS", 10, 0x9FC2DA, 1.5f, true, false}
                  .view(ui)
                  .fixedSize()
                  .padding(Insets::sym(12, 6))
                  .background(Shape::rect(), Paint::solid(Color::hex(kBarFill, 0.55f)))
                  .clip(Shape::capsule())
                  .control(kIds.reveal)
                  .padding(Insets{0, 0, 16, 0});
              // Leaves the builder lambda, not view(): the outer frame is still applied around the
              // reveal button.
              return;
          }
          const Shape shape = Shape::rounded(14);
          const auto& status = flight_.photoStatus();
          // Inside the frame of 720 the side padding leaves 720 - 36 = 684, and the five gaps of
          // 12 between six children take 60, so the title, status and buttons share 624.
          ui.hstack(12, VAlign::center,
                    [&] {
                        CabinetText{"PHOTO MODE", 11, 0x70E7FF, 2, true, true}.view(ui).fixedSize();
                        if (status) {
                            // The status takes what the buttons leave (the flexible space too).
                            CabinetTextOptions line;
                            line.lineLimit = 1;
                            // At size 11 the text goes down to 11 * 0.85 = 9.35 at the least.
                            line.minimumScale = kStatusMinimumScale;
                            CabinetText{*status, 11, 0x98FFAE, 0.5f, false, false}
                                .view(ui, line)
                                .maxWidth(Alignment::leading())
                                .control(kIds.status)
                                .tooltip(*status);
                        } else {
                            // Without a status the spacer fills its place and keeps the buttons at
                            // the right end.
                            ui.spacer();
                        }
                        barButton(ui, {"SAVE PNG\xE2\x80\xA6", 11, 0x082438, 1.4f, true, true}, 14,
                                  0xB8E9FF, kIds.save);
                        barButton(ui, {"COPY IMAGE", 11, 0xEEF6FF, 1.4f, true, false}, 12, 0x162E44,
                                  kIds.copy);
                        barButton(ui, {"HIDE BAR", 11, 0xB8D0E2, 1.4f, true, false}, 12, 0x122436,
                                  kIds.hide);
                        barButton(ui, {"EXIT (ESC)", 11, 0xFFC09F, 1.4f, true, false}, 12, 0x2A1824,
                                  kIds.exit);
                    })
              .padding(Insets::sym(18, 12))
              .frame(kWidth, -1)
              // The rounded fill is the bar's clip: its content never reaches the edge, and the
              // status's tooltip may reach beyond it.
              .background(shape, Paint::solid(Color::hex(kBarFill, 0.88f)))
              .border(shape, Color::hex(kBarBorder, 0.6f), 1)
              .control(kIds.bar)
              .padding(Insets{0, 0, 22, 0});
      }).frame(all);
}

}  // namespace skerryvale
