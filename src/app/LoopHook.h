#pragma once

// What the main loop runs on each pass besides the game itself, before the window's events are
// read. The game has none; a test build of the game drives a virtual gamepad through one.

#include <memory>

namespace skerryvale::app {

class LoopHook {
public:
    virtual ~LoopHook() = default;
    virtual void pump() = 0;
};

// The hook of this build (none: the game's own). Made once SDL runs.
std::unique_ptr<LoopHook> makeLoopHook();

}  // namespace skerryvale::app
