#pragma once

// The calendar the campaign seed and the day's challenges are read from.

#include "engine/Clock.h"

namespace skerryvale::app {

class WallClock final : public Clock {
public:
    Date now() const override;
};

}  // namespace skerryvale::app
