#pragma once

// The application shell: what the window's menus, its shortcuts and its events do to the game.
// It owns no game logic; every item forwards to a controller operation.
//
// Keys reach the shell before the game: Ctrl+Q quits, Ctrl+H hides the window, F11 and
// Ctrl+Super+F toggle full screen, F10 or Alt open the menu bar; while the menu bar or the About
// panel is open they keep the keys (releases pass on). None of these ever reach the game's own
// key handling. The pointer reaches the shell first only while the menu bar or the panel shows.
//
// The window's events: gaining the keyboard lets the phase decide again whether the clock runs
// (syncClock); losing it, or being minimised, deactivates the game (stops a replay, pauses a
// flight, clears input, suspends the sound, saves). Opening the About panel counts as the window
// losing the keyboard to it, closing it as getting it back.
//
// Quitting: every way out (the menu, Ctrl+Q, closing the window, SIGTERM and SIGINT, which SDL
// turns into a quit request) only asks to quit; the main loop then ends and calls terminate(),
// which deactivates and saves once, however many requests came. The settings store writes
// whole files (a new file renamed over the old), so no way out leaves a half-written one.
//
// Drawing: update() builds the menu bar and the panel into the shell's own screen, in window
// points, to be painted over everything else. Main thread only.

#include <optional>
#include <string_view>

#include "interface/shell/AboutPanel.h"
#include "interface/shell/MenuBar.h"
#include "interface/shell/ShellMenu.h"
#include "interface/shell/ShellWindow.h"
#include "platform/system/InputEvent.h"
#include "platform/ui/Screen.h"

namespace skerryvale {

class FlightController;

class SkerryvaleApp {
public:
    // `version` is the one the About panel shows.
    SkerryvaleApp(FlightController& flight, ShellWindow& window, ui::FontLibrary& fonts,
                  std::optional<std::string_view> version);

    // A key event of the window, before the game sees it; true when the shell took it.
    bool key(const platform::KeyEvent& event);
    // A pointer event in window points, before the views; true when the shell took it.
    bool pointer(const platform::PointerEvent& event);
    void windowEvent(const platform::WindowEvent& event);

    // Carries out a menu item's action.
    void perform(ShellAction action);

    // The menus as they read now.
    ShellMenus menus() const;
    const MenuBar& menuBar() const { return menuBar_; }
    const AboutPanel& about() const { return about_; }

    // ---- Quitting -------------------------------------------------------------------------
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Called once the main loop has ended: deactivates the game and saves it. Later calls do
    // nothing.
    void terminate();

    // ---- Drawing --------------------------------------------------------------------------
    // Builds the shell's views for a window of `size` points at `pixelsPerPoint` at display
    // time `now`, and carries out what the last frame's clicks chose. True when the drawing
    // changed.
    bool update(double now, ui::Size size, float pixelsPerPoint);
    // Something of the shell shows (the menu bar or the About panel).
    bool showing() const { return menuBar_.isOpen() || about_.isOpen(); }
    // A frame is wanted: the shell's drawing is out of date (it opened, closed or changed).
    bool wantsFrame() const { return dirty_; }
    const ui::Screen& screen() const { return screen_; }
    ui::Screen& screen() { return screen_; }

private:
    bool altOpensMenu() const;
    void openAbout();
    void closedAbout();
    ui::Point pixels(double x, double y) const;

    FlightController& flight_;
    ShellWindow& window_;
    std::optional<std::string_view> version_;
    MenuBar menuBar_;
    AboutPanel about_;
    ui::Screen screen_;
    float pixelsPerPoint_ = 1;
    double now_ = 0;
    bool pressTaken_ = false;
    bool quitRequested_ = false;
    bool terminated_ = false;
    bool dirty_ = true;
};

}  // namespace skerryvale
