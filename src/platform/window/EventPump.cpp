/*
 * Drains SDL's event queue into the game's own events. `poll` shows each SDL event to the raw
 * watcher, offers it to the gamepads, and passes what they leave to `translateEvent`, which yields
 * at most one game event. A size change also reaches the window before its event joins the list,
 * so the window has dealt with the new size by the time the caller reads about it.
 */
#include "platform/window/EventPump.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/system/KeyCodes.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlGamepads.h"

namespace skerryvale::platform {

// SDL's shift, control, alt and GUI masks each cover the left and right key, so either one sets
// the bit: left control with right shift gives `control | shift`. Other SDL bits, such as Num
// Lock, are dropped.
std::uint32_t modifiersOf(std::uint16_t sdlModifiers) {
    std::uint32_t bits = 0;
    if (sdlModifiers & KMOD_SHIFT) bits |= modifier::shift;
    if (sdlModifiers & KMOD_CTRL) bits |= modifier::control;
    if (sdlModifiers & KMOD_ALT) bits |= modifier::alt;
    if (sdlModifiers & KMOD_GUI) bits |= modifier::super;
    if (sdlModifiers & KMOD_CAPS) bits |= modifier::capsLock;
    return bits;
}

std::optional<InputEvent> translateEvent(const SDL_Event& event, std::uint32_t windowId) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.windowID != windowId) return std::nullopt;
            KeyEvent key;
            key.down = event.type == SDL_KEYDOWN;
            key.repeat = event.key.repeat != 0;
            key.scancode = static_cast<int>(event.key.keysym.scancode);
            const auto code = virtualKeyCode(key.scancode);
            // A key without a virtual code is still reported, with its scancode and a code of 0;
            // `known` tells whether the code means anything.
            key.known = code.has_value();
            key.code = code.value_or(0);
            key.modifiers = modifiersOf(event.key.keysym.mod);
            return key;
        }
        case SDL_TEXTINPUT: {
            if (event.text.windowID != windowId) return std::nullopt;
            TextEvent text;
            // Bounded by both arrays, so neither the read nor the copy runs past its end. The
            // terminator isn't copied; `size` marks the end of the text.
            const std::size_t size =
                strnlen(event.text.text, std::min(sizeof event.text.text, text.bytes.size()));
            std::memcpy(text.bytes.data(), event.text.text, size);
            text.size = static_cast<std::uint8_t>(size);
            if (text.size == 0) return std::nullopt;
            return text;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != windowId) return std::nullopt;
            // SDL gives pointer positions in window points, not pixels; the two differ on a
            // high-density display.
            return PointerEvent{PointerEvent::Kind::moved, double(event.motion.x),
                                double(event.motion.y), 0};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != windowId) return std::nullopt;
            return PointerEvent{event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::pressed
                                                                  : PointerEvent::Kind::released,
                                double(event.button.x), double(event.button.y),
                                int(event.button.button)};
        case SDL_MOUSEWHEEL: {
            if (event.wheel.windowID != windowId) return std::nullopt;
            // The precise amount keeps a touchpad's fractions of a notch; positive is away from
            // the player, which moves the content down. A flipped ("natural") direction has the
            // signs turned round.
            double notches = std::isfinite(event.wheel.preciseY) ? event.wheel.preciseY : 0.0;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // A purely sideways scroll has no vertical part and ends here.
            if (notches == 0) return std::nullopt;
            PointerEvent wheel{PointerEvent::Kind::scrolled, double(event.wheel.mouseX),
                               double(event.wheel.mouseY), 0};
            // One notch away from the player gives `-kPointsPerWheelNotch`. With a flipped
            // direction the same sign results from a raw value of -1, turned to 1 above.
            wheel.scroll = -notches * PointerEvent::kPointsPerWheelNotch;
            return wheel;
        }
        case SDL_QUIT:
            // A quit belongs to no window, so there is no id to compare.
            return WindowEvent{WindowEvent::Kind::closeRequested};
        case SDL_WINDOWEVENT: {
            if (event.window.windowID != windowId) return std::nullopt;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return WindowEvent{WindowEvent::Kind::focusGained};
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return WindowEvent{WindowEvent::Kind::focusLost};
                case SDL_WINDOWEVENT_MINIMIZED:
                    return WindowEvent{WindowEvent::Kind::minimised};
                case SDL_WINDOWEVENT_RESTORED:
                    return WindowEvent{WindowEvent::Kind::restored};
                case SDL_WINDOWEVENT_CLOSE:
                    return WindowEvent{WindowEvent::Kind::closeRequested};
                // SDL sends this for changes made by the program as well as by the user, so the
                // window's own refits are reported too.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return WindowEvent{WindowEvent::Kind::resized};
                case SDL_WINDOWEVENT_EXPOSED:
                    return WindowEvent{WindowEvent::Kind::exposed};
                case SDL_WINDOWEVENT_ENTER:
                    // SDL gives no position with enter and leave; the zeros are filler, not a
                    // place in the window.
                    return PointerEvent{PointerEvent::Kind::entered, 0, 0, 0};
                case SDL_WINDOWEVENT_LEAVE:
                    return PointerEvent{PointerEvent::Kind::left, 0, 0, 0};
                default:
                    return std::nullopt;
            }
        }
        default:
            return std::nullopt;
    }
}

EventPump::EventPump(GameWindow* window, SdlGamepads* gamepads, RawEventWatcher* watcher)
    : window_(window), gamepads_(gamepads), watcher_(watcher) {}

void EventPump::poll(std::vector<InputEvent>& events) {
    events.clear();
    // SDL uses 0 for "no window", so without a window the events of real windows are filtered out.
    const std::uint32_t windowId = window_ != nullptr ? window_->id() : 0;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Comes first so that the watcher also sees events the gamepads take or the translation
        // drops.
        if (watcher_ != nullptr) watcher_->watch(event);
        if (gamepads_ != nullptr) {
            if (const auto pad = gamepads_->handle(event)) {
                events.emplace_back(*pad);
                continue;
            }
        }
        auto translated = translateEvent(event, windowId);
        if (!translated) continue;
        if (window_ != nullptr) {
            if (const auto* w = std::get_if<WindowEvent>(&*translated);
                w != nullptr && w->kind == WindowEvent::Kind::resized) {
                // This may ask SDL for another size, which can queue a further size event for this
                // loop or a later poll.
                window_->sizeChanged();
            }
        }
        events.push_back(*translated);
    }
}

}  // namespace skerryvale::platform
