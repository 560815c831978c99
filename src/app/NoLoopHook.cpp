/*
 * Supplies a null hook, which the main loop tests for and skips.
 */
#include "app/LoopHook.h"

namespace skerryvale::app {

std::unique_ptr<LoopHook> makeLoopHook() {
    return nullptr;
}

}  // namespace skerryvale::app
