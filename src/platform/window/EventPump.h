#pragma once
// Turns SDL's events into the game's input events, once a frame, without blocking.

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/system/InputEvent.h"

namespace skerryvale::platform {

class GameWindow;
class SdlGamepads;

// The game's event for one SDL keyboard, text, pointer or window event of window `windowId`;
// none for events of other windows and for everything else. A quit request (the last window
// closed, or SIGINT / SIGTERM) is a close request too.
std::optional<InputEvent> translateEvent(const SDL_Event& event, std::uint32_t windowId);

// The game's modifier bits for SDL's.
std::uint32_t modifiersOf(std::uint16_t sdlModifiers);

// Sees every SDL event before it is translated: for a service that follows events of its own,
// such as the sound device noticing an output come or go.
class RawEventWatcher {
public:
    virtual ~RawEventWatcher() = default;
    virtual void watch(const SDL_Event& event) = 0;
};

class EventPump {
public:
    // Any may be null. The window keeps its 16:9 shape from the size events.
    EventPump(GameWindow* window, SdlGamepads* gamepads, RawEventWatcher* watcher = nullptr);

    // Replaces `events` with everything that happened since the last call. `events` keeps its
    // capacity, so a steady frame allocates nothing.
    void poll(std::vector<InputEvent>& events);

private:
    GameWindow* window_;
    SdlGamepads* gamepads_;
    RawEventWatcher* watcher_;
};

}  // namespace skerryvale::platform
