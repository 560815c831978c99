#include "interface/shell/SkerryvaleApp.h"

#include "engine/KeyBindings.h"
#include "interface/FlightController.h"

namespace skerryvale {
namespace {

bool commandHeld(std::uint32_t modifiers) {
    return (modifiers & (platform::modifier::control | platform::modifier::super)) != 0;
}

// Modifiers other than Caps Lock.
std::uint32_t heldModifiers(std::uint32_t modifiers) {
    return modifiers & ~platform::modifier::capsLock;
}

}  // namespace

SkerryvaleApp::SkerryvaleApp(FlightController& flight, ShellWindow& window, ui::FontLibrary& fonts,
                             std::optional<std::string_view> version)
    : flight_(flight), window_(window), version_(version), screen_(fonts) {}

ShellMenus SkerryvaleApp::menus() const {
    return shellMenus({flight_.screen(), window_.fullScreen()});
}

bool SkerryvaleApp::altOpensMenu() const {
    // Alt opens the menu bar only while it means nothing in the game: not bound to an action
    // and no key waiting to be bound.
    if (flight_.rebindingAction()) return false;
    const KeyBindings& bindings = flight_.keyBindings();
    for (const GameAction action : kAllGameActions) {
        if (bindings.matches(action, shellkey::leftAlt) ||
            bindings.matches(action, shellkey::rightAlt)) {
            return false;
        }
    }
    return true;
}

bool SkerryvaleApp::key(const platform::KeyEvent& event) {
    const bool wasShowing = showing();
    const auto taken = [&](bool result) {
        if (result || wasShowing != showing()) dirty_ = true;
        return result;
    };
    if (event.down && event.known) {
        const std::uint32_t mods = heldModifiers(event.modifiers);
        if (event.code == shellkey::q && commandHeld(mods)) {
            if (!event.repeat) requestQuit();
            return taken(true);
        }
        if (about_.isOpen()) {
            about_.key(event);
            if (!about_.isOpen()) closedAbout();
            return taken(true);
        }
        if (event.code == shellkey::h && commandHeld(mods) &&
            (mods & platform::modifier::shift) == 0) {
            if (!event.repeat) perform(ShellAction::hide);
            return taken(true);
        }
        const bool controlSuper =
            (mods & platform::modifier::control) != 0 && (mods & platform::modifier::super) != 0;
        if ((event.code == shellkey::f11 && mods == 0) ||
            (event.code == shellkey::f && controlSuper)) {
            if (!event.repeat) perform(ShellAction::toggleFullScreen);
            return taken(true);
        }
    }
    if (about_.isOpen()) return taken(about_.key(event));
    const bool wasOpen = menuBar_.isOpen();
    const MenuBar::Outcome outcome = menuBar_.key(event, menus(), altOpensMenu());
    // A key held in flight when the bar opens would otherwise stay held until its release,
    // which the bar lets through: the game lets go of everything at once instead.
    if (!wasOpen && menuBar_.isOpen()) flight_.clearInput();
    if (outcome.chosen) perform(*outcome.chosen);
    return taken(outcome.taken);
}

ui::Point SkerryvaleApp::pixels(double x, double y) const {
    return {static_cast<float>(x) * pixelsPerPoint_, static_cast<float>(y) * pixelsPerPoint_};
}

bool SkerryvaleApp::pointer(const platform::PointerEvent& event) {
    using Kind = platform::PointerEvent::Kind;
    ui::Interaction& interaction = screen_.interaction();
    const ui::DrawList& regions = screen_.drawList();
    if (event.kind == Kind::pressed) menuBar_.pointerPressed();
    // The release of a press the shell took is the shell's, also when that press closed it.
    if (event.kind == Kind::released && pressTaken_) {
        interaction.pointerReleased(pixels(event.x, event.y), regions, now_);
        pressTaken_ = false;
        dirty_ = true;
        return true;
    }
    if (!showing()) {
        pressTaken_ = false;
        return false;
    }
    dirty_ = true;
    switch (event.kind) {
        case Kind::moved:
            interaction.pointerMoved(pixels(event.x, event.y), regions, now_);
            // Moves reach the flight too while only the bar shows, so steering never stalls;
            // the About panel keeps the window to itself.
            return about_.isOpen();
        case Kind::pressed:
            pressTaken_ = true;
            if (!interaction.pointerPressed(pixels(event.x, event.y), regions, now_)) {
                // Beside the panel's backdrop nothing is left to press; beside the bar the
                // press closes it and goes no further.
                if (menuBar_.isOpen()) menuBar_.pressedOutside();
            }
            return true;
        case Kind::released:
            // A press made before the shell showed: its release belongs to the game.
            return false;
        case Kind::entered:
            return false;
        case Kind::left:
            interaction.pointerLeft();
            return false;
    }
    return false;
}

void SkerryvaleApp::windowEvent(const platform::WindowEvent& event) {
    using Kind = platform::WindowEvent::Kind;
    switch (event.kind) {
        case Kind::focusGained:
            // The panel, when open, keeps the game as it was when it opened.
            if (!about_.isOpen()) flight_.syncClock();
            break;
        case Kind::focusLost:
            menuBar_.forgetKeys();
            if (menuBar_.isOpen()) {
                menuBar_.close();
                dirty_ = true;
            }
            flight_.deactivate();
            break;
        case Kind::minimised:
            flight_.deactivate();
            break;
        case Kind::restored:
            if (!about_.isOpen()) flight_.syncClock();
            break;
        case Kind::closeRequested:
            requestQuit();
            break;
        case Kind::resized:
        case Kind::exposed:
            dirty_ = true;
            break;
    }
}

void SkerryvaleApp::openAbout() {
    menuBar_.close();
    if (about_.isOpen()) return;
    about_.open();
    dirty_ = true;
    // The panel takes the keyboard from the game's window, as a panel of its own would.
    flight_.deactivate();
}

void SkerryvaleApp::closedAbout() {
    dirty_ = true;
    flight_.syncClock();
}

void SkerryvaleApp::perform(ShellAction action) {
    dirty_ = true;
    // These three act on the flight under an overlay, which must be closed first; the menu
    // offers them only without one, and nothing else reaches them there.
    const bool overlay = flight_.screen().modal();
    switch (action) {
        case ShellAction::about:
            openAbout();
            return;
        case ShellAction::hide:
            menuBar_.close();
            flight_.deactivate();
            window_.minimise();
            return;
        case ShellAction::quit:
            requestQuit();
            return;
        case ShellAction::togglePause:
            if (overlay) return;
            if (flight_.game().phase == Phase::paused) {
                flight_.resume();
            } else {
                flight_.pause();
            }
            return;
        case ShellAction::toggleWorkshop:
            if (!overlay) flight_.workshop();
            return;
        case ShellAction::openChallenges:
            flight_.openChallenges();
            return;
        case ShellAction::openControls:
            flight_.openControls();
            return;
        case ShellAction::toggleAutofire:
            flight_.toggleAutofire();
            return;
        case ShellAction::togglePhotoMode:
            flight_.togglePhotoMode();
            return;
        case ShellAction::toggleSound:
            if (!overlay) flight_.toggleSound();
            return;
        case ShellAction::openLog:
            flight_.openLog();
            return;
        case ShellAction::requestReset:
            flight_.requestReset();
            return;
        case ShellAction::toggleFullScreen:
            window_.setFullScreen(!window_.fullScreen());
            return;
    }
}

void SkerryvaleApp::terminate() {
    if (terminated_) return;
    terminated_ = true;
    flight_.deactivate();
    flight_.persist();
}

bool SkerryvaleApp::update(double now, ui::Size size, float pixelsPerPoint) {
    now_ = now;
    pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    dirty_ = false;
    const ShellMenus current = menus();
    std::optional<ShellAction> chosen;
    bool aboutClosed = false;
    const bool changed =
        screen_.update(size, ui::Transform::scaling(pixelsPerPoint_, pixelsPerPoint_), now, false,
                       [&](ui::Ui& ui) {
                           ui.zstack(ui::Alignment::topLeading(),
                                     [&] {
                                         chosen = menuBar_.build(ui, current);
                                         aboutClosed = about_.build(ui, version_);
                                     })
                               .frame(ui::FlexFrame{-1, -1, ui::kInfinity, -1, -1, ui::kInfinity,
                                                    ui::Alignment::topLeading()});
                       });
    if (aboutClosed) closedAbout();
    if (chosen) perform(*chosen);
    return changed;
}

}  // namespace skerryvale
