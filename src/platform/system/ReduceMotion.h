#pragma once
// Whether the player asked the desktop to reduce motion (turn animations off).

namespace skerryvale::platform {

class ReduceMotion {
public:
    virtual ~ReduceMotion() = default;
    // The setting now; a change made while the game runs shows in the next call.
    virtual bool reduceMotion() = 0;
};

}  // namespace skerryvale::platform
