#include "platform/window/SdlSession.h"

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>

namespace skerryvale::platform {

SdlSession::SdlSession() : subsystems_(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) {
    // Keep the desktop compositor on, and leave a full-screen window in place when the player
    // switches away (the game pauses itself then).
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "Skerryvale");
    if (SDL_InitSubSystem(subsystems_) != 0) {
        throw std::runtime_error(std::string("Cannot start SDL: ") + SDL_GetError());
    }
}

SdlSession::~SdlSession() {
    SDL_QuitSubSystem(subsystems_);
}

}  // namespace skerryvale::platform
