#pragma once

// Forced into every engine source by the build. A seeded run must repeat exactly, so the engine
// knows no clock and no random source but its own: time comes in as values and every random draw
// comes from the run's FlightRandom. The names below cannot be used in engine code.
//
// The standard headers that mention these names themselves are included first, so their include
// guards keep them from being read again after the names are poisoned.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#pragma GCC poison rand srand rand_r drand48 erand48 lrand48 random_device
#pragma GCC poison gettimeofday clock_gettime
#pragma GCC poison system_clock steady_clock high_resolution_clock
