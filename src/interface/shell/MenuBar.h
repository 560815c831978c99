#pragma once

// The menu bar across the top of the window, drawn by the view kit. It stays out of sight until
// the player opens it with F10, or with Alt pressed and released on its own; then the bar shows
// with one menu dropped down. Left and Right move between the menus, Up and Down between the
// rows that can be chosen (wrapping), Return, Enter or Space choose, and Escape, F10, Alt or a
// click outside close it. With the pointer, a menu's title opens or closes it, hovering another
// title while one is open switches to it, hovering a row highlights it and a click chooses it.
//
// While the bar is open it keeps every key press to itself (the game sees none), but lets key
// releases through, so a key held when it opened is let go in the game too.
//
// The bar only keeps which menu is open and which row is highlighted; the rows themselves come
// from the menu table each time. Main thread only.

#include <cstdint>
#include <optional>

#include "interface/shell/ShellMenu.h"
#include "platform/system/InputEvent.h"
#include "platform/ui/Ui.h"

namespace skerryvale {

// The game's virtual key codes of the keys the shell reads (the codes of KeyCodes.h).
namespace shellkey {
inline constexpr std::uint16_t h = 4;
inline constexpr std::uint16_t f = 3;
inline constexpr std::uint16_t q = 12;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t space = 49;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t leftAlt = 58;
inline constexpr std::uint16_t rightAlt = 61;
inline constexpr std::uint16_t keypadEnter = 76;
inline constexpr std::uint16_t f10 = 109;
inline constexpr std::uint16_t f11 = 103;
inline constexpr std::uint16_t left = 123;
inline constexpr std::uint16_t right = 124;
inline constexpr std::uint16_t down = 125;
inline constexpr std::uint16_t up = 126;
}  // namespace shellkey

class MenuBar {
public:
    static constexpr float kBarHeight = 28;
    static constexpr float kMenuWidth = 270;
    static constexpr float kRowHeight = 26;

    // What a key or a pointer event did: whether the bar took it, and the item chosen.
    struct Outcome {
        bool taken = false;
        std::optional<ShellAction> chosen;
    };

    bool isOpen() const { return open_.has_value(); }
    std::optional<int> openMenu() const { return open_; }
    std::optional<int> highlighted() const { return highlight_; }

    // Opens `menu` with its first row that can be chosen highlighted.
    void open(const ShellMenus& menus, int menu);
    void close();

    // A key event of the window. `altOpens` is false while Alt stands for something in the
    // game (the player bound it, or a key is being bound), so that it does not open the bar.
    Outcome key(const platform::KeyEvent& event, const ShellMenus& menus, bool altOpens);
    // A pointer button went down: an Alt press in progress no longer opens the bar.
    void pointerPressed() { altArmed_ = false; }
    // Keyboard focus went elsewhere (the window lost it): Alt's release would never come.
    void forgetKeys() { altArmed_ = false; }

    // Builds the bar into a canvas of window points (the whole window), when it is open, and
    // carries out what the pointer did in the last frame: a click on a title or a row, and
    // hovering. Returns the item chosen by a click, if any.
    std::optional<ShellAction> build(ui::Ui& ui, const ShellMenus& menus);

    // A press that no control of the bar took, while it is open: closes it.
    void pressedOutside() { close(); }

    // The view ids of the bar's controls (for tests that find them on screen).
    static ui::ViewId titleId(int menu);
    static ui::ViewId rowId(int menu, int row);

private:
    void moveHighlight(const ShellMenus& menus, int step);
    void switchMenu(const ShellMenus& menus, int step);
    std::optional<ShellAction> choose(const ShellMenus& menus, int row);
    ui::View buildTitle(ui::Ui& ui, const ShellMenu& menu, int index, bool open) const;
    ui::View buildMenu(ui::Ui& ui, const ShellMenu& menu, int index) const;
    void buildRow(ui::Ui& ui, const ShellMenuItem& item, int menu, int row) const;

    std::optional<int> open_;
    std::optional<int> highlight_;
    bool altArmed_ = false;
    // The control under the pointer at the last build, so that only a change of it moves the
    // highlight (a resting pointer does not fight the arrow keys).
    ui::ViewId lastHovered_ = 0;
};

}  // namespace skerryvale
