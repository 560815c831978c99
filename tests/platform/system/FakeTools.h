#pragma once
// Small shell scripts standing in for desktop tools (xclip, wl-copy, zenity) in a folder of
// their own, so tests can put exactly the tools they want on the search path.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/system/AtomicFile.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/SystemClocks.h"

namespace skerryvale::testing {

inline void writeTool(const std::filesystem::path& folder, const std::string& name,
                      const std::string& script) {
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    platform::writeFileAtomically(path, "#!/bin/sh\n" + script + "\n", 0755);
}

// Calls pump() until `done` holds, sleeping a little between calls; false after `seconds`.
template <typename Pump, typename Done>
bool pumpUntil(Pump pump, Done done, double seconds = 10.0) {
    const double end = platform::monotonicSeconds() + seconds;
    while (!done()) {
        if (platform::monotonicSeconds() > end) return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace skerryvale::testing
