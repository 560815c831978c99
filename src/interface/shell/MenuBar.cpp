/*
 * Runs a drop-down menu bar from keys and pointer, which share open_ and highlight_. key() acts on
 * an event at once, while build() first applies clicks and hovering and then draws the outcome, so
 * a change shows in the same build. Both get a chosen item through choose(), which closes the bar
 * and hands the action back to the caller; nothing is carried out here. Rows are known by their
 * index in a table the caller passes in, so choose() checks the index against that table again.
 */
#include "interface/shell/MenuBar.h"

#include <array>

namespace skerryvale {
namespace {

// Taken from the table's type, so the loops and the wrapping follow when a menu is added.
constexpr int kMenuCount = static_cast<int>(std::tuple_size_v<ShellMenus>);

// The bar and its menus: a dark strip with a hairline under it, the open title and the
// highlighted row in the interface's focus colour.
constexpr std::uint32_t kBarFill = 0x07111F;
constexpr std::uint32_t kPanelFill = 0x0A1728;
constexpr std::uint32_t kHairline = 0x91B1C3;
constexpr std::uint32_t kFocus = 0x70E7FF;
constexpr std::uint32_t kTitleText = 0xD8E6EE;
constexpr std::uint32_t kRowText = 0xE8F1F5;
constexpr std::uint32_t kQuietText = 0x91B1C3;

ui::TextStyle textStyle(ui::FaceId face, float size, std::uint32_t rgb, float opacity = 1) {
    ui::TextStyle style;
    style.face = face;
    style.size = size;
    style.color = ui::Color::hex(rgb, opacity);
    style.lineLimit = 1;
    return style;
}

// In C++ the remainder of a negative number is negative, hence the second step: for -1 of 5, -1 %
// 5 is -1, plus 5 is 4, and 4 % 5 stays 4. count must not be zero; moveHighlight() leaves early
// for an empty menu.
int wrapped(int value, int count) {
    return ((value % count) + count) % count;
}

bool isAlt(std::uint16_t code) {
    return code == shellkey::leftAlt || code == shellkey::rightAlt;
}

}  // namespace

ui::ViewId MenuBar::titleId(int menu) {
    return ui::viewId("shell.menu", static_cast<std::uint64_t>(menu));
}

// Ids stay distinct while a menu has at most 64 rows: row 2 of menu 1 gets 66, but a row 64 in
// menu 0 would share 64 with the first row of menu 1.
ui::ViewId MenuBar::rowId(int menu, int row) {
    return ui::viewId("shell.row", static_cast<std::uint64_t>(menu) * 64 + row);
}

void MenuBar::open(const ShellMenus& menus, int menu) {
    open_ = wrapped(menu, kMenuCount);
    // Cleared first, so that the search starts before row 0 and not at a row number of the menu
    // open until now.
    highlight_.reset();
    moveHighlight(menus, +1);
}

void MenuBar::close() {
    open_.reset();
    highlight_.reset();
    // An Alt press still in progress is forgotten too; otherwise its release would open the bar
    // just closed.
    altArmed_ = false;
}

void MenuBar::moveHighlight(const ShellMenus& menus, int step) {
    if (!open_) return;
    const auto items = menus[static_cast<std::size_t>(*open_)].items();
    const int count = static_cast<int>(items.size());
    if (count == 0) return;
    // Without a highlight the search starts just outside the list, so that the first step lands on
    // row 0 going down or on the last row going up.
    int at = highlight_ ? *highlight_ : (step > 0 ? -1 : count);
    // With steps of one, count tries visit each row once and end at the starting row. From row 0
    // of 4 with row 1 not choosable, Down tries 1 and settles on 2; a lone choosable row keeps the
    // highlight.
    for (int tried = 0; tried < count; ++tried) {
        at = wrapped(at + step, count);
        if (items[static_cast<std::size_t>(at)].choosable()) {
            highlight_ = at;
            return;
        }
    }
    highlight_.reset();  // nothing in this menu can be chosen now
}

void MenuBar::switchMenu(const ShellMenus& menus, int step) {
    // The sum may be -1 or one past the last menu; open() wraps it.
    if (open_) open(menus, *open_ + step);
}

// An index out of range or a row that cannot be chosen gives nothing and leaves the bar open.
std::optional<ShellAction> MenuBar::choose(const ShellMenus& menus, int row) {
    if (!open_) return std::nullopt;
    const auto items = menus[static_cast<std::size_t>(*open_)].items();
    if (row < 0 || static_cast<std::size_t>(row) >= items.size()) return std::nullopt;
    const ShellMenuItem& item = items[static_cast<std::size_t>(row)];
    if (!item.choosable()) return std::nullopt;
    // Resets only the bar's own fields; item belongs to the table and can still be read below.
    close();
    return item.action;
}

// The order matters: Alt is settled first, then any other press disarms it, then F10 is read even
// while the bar is closed, and the remaining keys count only while it is open.
MenuBar::Outcome MenuBar::key(const platform::KeyEvent& event, const ShellMenus& menus,
                              bool altOpens) {
    // Alt on its own: armed by a plain press, fired by its release with nothing in between.
    if (event.known && isAlt(event.code)) {
        // Caps Lock is a state and not a held key, so it is ignored; with Ctrl or Shift held, Alt
        // does not arm.
        const std::uint32_t others =
            event.modifiers & ~(platform::modifier::alt | platform::modifier::capsLock);
        if (event.down) {
            // Repeats leave the arming as it is, so a long press still works on release, and one
            // disarmed by another key in between is not armed again.
            if (!event.repeat) altArmed_ = altOpens && others == 0;
            return {isOpen(), std::nullopt};
        }
        if (altArmed_) {
            altArmed_ = false;
            if (isOpen()) {
                close();
            } else {
                open(menus, 0);
            }
            return {true, std::nullopt};
        }
        return {false, std::nullopt};
    }
    // Makes Alt plus another key a combination: the later release of Alt then does nothing here.
    if (event.down) altArmed_ = false;

    if (event.down && event.known && event.code == shellkey::f10 &&
        (event.modifiers & ~platform::modifier::capsLock) == 0) {
        // Repeats are taken but do not toggle, or a held F10 would open and close the bar over and
        // over.
        if (!event.repeat) {
            if (isOpen()) {
                close();
            } else {
                open(menus, 0);
            }
        }
        return {true, std::nullopt};
    }
    if (!isOpen()) return {};
    // Releases reach the game, so that nothing stays held in it.
    if (!event.down) return {};
    if (!event.known) return {true, std::nullopt};
    switch (event.code) {
        case shellkey::escape:
            close();
            return {true, std::nullopt};
        case shellkey::left:
            switchMenu(menus, -1);
            return {true, std::nullopt};
        case shellkey::right:
            switchMenu(menus, +1);
            return {true, std::nullopt};
        case shellkey::up:
            moveHighlight(menus, -1);
            return {true, std::nullopt};
        case shellkey::down:
            moveHighlight(menus, +1);
            return {true, std::nullopt};
        case shellkey::returnKey:
        case shellkey::keypadEnter:
        case shellkey::space:
            // A held key chooses nothing, and without a highlight the press is swallowed with the
            // bar left open.
            if (event.repeat || !highlight_) return {true, std::nullopt};
            return {true, choose(menus, *highlight_)};
        default:
            return {true, std::nullopt};
    }
}

std::optional<ShellAction> MenuBar::build(ui::Ui& ui, const ShellMenus& menus) {
    if (!open_) {
        // Forgotten while closed, so that the first control hovered after the next opening counts
        // as a change.
        lastHovered_ = 0;
        return std::nullopt;
    }
    // What the pointer did in the last frame: a click on a title opens or closes its menu, a
    // click on a row chooses it; hovering a title switches the open menu, hovering a row
    // highlights it.
    std::optional<ShellAction> chosen;
    ui::ViewId hovered = 0;
    std::optional<int> hoveredTitle, hoveredRow;
    // open_ may change in the loops below, while the row ids and shownItems must go on meaning
    // this menu.
    const int shown = *open_;
    for (int m = 0; m < kMenuCount; ++m) {
        if (ui.hovered(titleId(m))) {
            hovered = titleId(m);
            hoveredTitle = m;
        }
    }
    const auto shownItems = menus[static_cast<std::size_t>(shown)].items();
    for (int r = 0; r < static_cast<int>(shownItems.size()); ++r) {
        if (ui.hovered(rowId(shown, r))) {
            hovered = rowId(shown, r);
            hoveredRow = r;
        }
        // A click on a disabled row gets nothing from choose(), so the menu stays open.
        if (ui.clicked(rowId(shown, r)) && !chosen) chosen = choose(menus, r);
    }
    for (int m = 0; m < kMenuCount; ++m) {
        // Once a row was chosen the bar is closed, and a title click must not open it again.
        if (ui.clicked(titleId(m)) && !chosen) {
            if (open_ == m) {
                close();
            } else {
                open(menus, m);
            }
        }
    }
    // Runs after the clicks: if one closed the bar, hovering must not bring it back.
    if (open_ && hovered != lastHovered_) {
        if (hoveredTitle && *hoveredTitle != *open_) open(menus, *hoveredTitle);
        // If a click or the hovering above switched menus, the row number belongs to the old one
        // and is not used.
        if (hoveredRow && *open_ == shown) {
            if (shownItems[static_cast<std::size_t>(*hoveredRow)].choosable()) {
                highlight_ = *hoveredRow;
            } else {
                // A row that cannot be chosen takes the highlight away, so Return does not pick a
                // row the pointer has left.
                highlight_.reset();
            }
        }
    }
    lastHovered_ = hovered;
    // A bar closed in this call is not drawn any more, but the chosen action still has to reach
    // the caller.
    if (!open_) return chosen;

    const int openMenu = *open_;
    ui.zstack(ui::Alignment::topLeading(),
              [&] {
                  ui.color(ui::Color::hex(kBarFill, 0.96f))
                      .frame(-1, kBarHeight)
                      .overlay([&] { ui.color(ui::Color::hex(kHairline, 0.22f)).frame(-1, 1); },
                               ui::Alignment::bottom());
                  ui.hstack(2, ui::VAlign::top, [&] {
                        for (int m = 0; m < kMenuCount; ++m) {
                            const ShellMenu& menu = menus[static_cast<std::size_t>(m)];
                            ui::View title = buildTitle(ui, menu, m, m == openMenu);
                            // Only the open title goes on to get a panel. As an overlay it takes
                            // no room in the row, so the other titles keep their places.
                            if (m != openMenu) continue;
                            // The open menu hangs under its title, over whatever lies below.
                            title.overlay([&] { buildMenu(ui, menu, m).offset(0, kBarHeight); },
                                          ui::Alignment::topLeading());
                        }
                    }).padding(ui::Insets{0, 8, 0, 0});
              })
        .frame(ui::FlexFrame{-1, -1, ui::kInfinity, -1, -1, ui::kInfinity,
                             ui::Alignment::topLeading()});
    return chosen;
}

ui::View MenuBar::buildTitle(ui::Ui& ui, const ShellMenu& menu, int index, bool open) const {
    // The application's own menu is set in the display face, as its name.
    const ui::FaceId face = index == 0 ? ui::FaceId::displayBold : ui::FaceId::body;
    // The height of 24 and the 2 added above and below make up the bar's 28. The fill of an open
    // title covers the 24, the control the full height.
    ui::View title = ui.text(menu.title, textStyle(face, 14, open ? 0xFFFFFF : kTitleText))
                         .padding(ui::Insets::sym(12, 0))
                         .frame(-1, kBarHeight - 4);
    if (open) {
        title = title.background(ui::Shape::rounded(6),
                                 ui::Paint::solid(ui::Color::hex(kFocus, 0.22f)));
    }
    return title.padding(ui::Insets::sym(0, 2)).control(titleId(index));
}

ui::View MenuBar::buildMenu(ui::Ui& ui, const ShellMenu& menu, int index) const {
    const auto items = menu.items();
    return ui
        .vstack(0, ui::HAlign::leading,
                [&] {
                    // r also counts separators, which get no control, so that row ids match the
                    // indices choose() looks up. Heights add up: four rows and a separator take 6
                    // + 4 * 26 + 11 + 6 = 127.
                    for (int r = 0; r < static_cast<int>(items.size()); ++r) {
                        const ShellMenuItem& item = items[static_cast<std::size_t>(r)];
                        if (item.separator()) {
                            ui.color(ui::Color::hex(kHairline, 0.2f))
                                .frame(-1, 1)
                                .padding(ui::Insets::sym(12, 5));
                        } else {
                            buildRow(ui, item, index, r);
                        }
                    }
                })
        .padding(ui::Insets::sym(0, 6))
        .frame(kMenuWidth, -1, ui::Alignment::topLeading())
        // The shadow is the card's alone: a blurred copy of one shape, not of every row and
        // text on it (which would cost the software renderer several times the frame).
        .background([&] {
            ui.fill(ui::Shape::rounded(8), ui::Color::hex(kPanelFill, 0.97f))
                .shadow(ui::Color::hex(0x000000, 0.55f), 14, 0, 5);
        })
        .border(ui::Shape::rounded(8), ui::Color::hex(kHairline, 0.28f), 1)
        .absorbClicks()
        .fixedSize();
}

void MenuBar::buildRow(ui::Ui& ui, const ShellMenuItem& item, int menu, int row) const {
    // An empty highlight equals no row, so nothing is lit then.
    const bool lit = highlight_ == row;
    const float opacity = item.enabled ? 1.f : 0.45f;
    ui::View view = ui.hstack(12, ui::VAlign::center,
                              [&] {
                                  ui.text(item.title, textStyle(ui::FaceId::body, 14,
                                                                lit ? 0xFFFFFF : kRowText, opacity))
                                      .fixedSize();
                                  // Pushes the shortcut to the right edge; without a shortcut the
                                  // title simply stays at the left.
                                  ui.spacer(0);
                                  if (!item.shortcut.empty()) {
                                      ui.text(item.shortcut,
                                              textStyle(ui::FaceId::body, 12, kQuietText, opacity))
                                          .fixedSize();
                                  }
                              })
                        .padding(ui::Insets::sym(12, 0))
                        .frame(-1, kRowHeight)
                        .maxWidth(ui::Alignment::leading());
    if (lit) {
        view =
            view.background(ui::Shape::rounded(5), ui::Paint::solid(ui::Color::hex(kFocus, 0.26f)));
    }
    // Padding before the control makes the clickable strip the panel's full 270 wide, while the
    // lit fill stays 6 in from each side, 258 wide.
    view.padding(ui::Insets::sym(6, 0)).control(rowId(menu, row), item.enabled);
}

}  // namespace skerryvale
