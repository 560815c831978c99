#pragma once
// SDL's video, event and game-controller subsystems, started for as long as this object lives.

#include <cstdint>

namespace skerryvale::platform {

class SdlSession {
public:
    // Throws std::runtime_error with SDL's reason when SDL cannot start (no display, say).
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

private:
    std::uint32_t subsystems_;
};

}  // namespace skerryvale::platform
