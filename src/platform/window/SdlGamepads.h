#pragma once
// Gamepads through SDL's game-controller layer, whose built-in mapping table is the community
// controller database (and SDL_GAMECONTROLLERCONFIG adds to it).

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/system/Gamepad.h"
#include "platform/system/InputEvent.h"

namespace skerryvale::platform {

// The state of an SDL game controller in the game's terms: axes −32768…32767 to −1…1, stick y
// turned to grow upwards, triggers 0…1.
GamepadState readGamepad(SDL_GameController* controller);

class SdlGamepads final : public Gamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Takes connection events (and notes which pad was used last); returns what to report.
    std::optional<GamepadEvent> handle(const SDL_Event& event);

    std::optional<int> current() const override { return current_; }
    std::optional<GamepadState> state(int id) const override;
    std::string name(int id) const override;
    std::size_t count() const { return pads_.size(); }

private:
    struct Pad {
        int id;
        SDL_GameController* controller;
    };
    const Pad* find(int id) const;

    std::vector<Pad> pads_;
    std::optional<int> current_;
};

}  // namespace skerryvale::platform
