/*
 * Gives the system clock's time since its epoch as fractional seconds in a Date.
 */
#include "app/WallClock.h"

#include <chrono>

namespace skerryvale::app {

Date WallClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date{std::chrono::duration<double>(since).count()};
}

}  // namespace skerryvale::app
