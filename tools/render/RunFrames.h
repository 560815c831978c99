#pragma once

// skerryvale-render --run [run options] --at S1,S2,... --out PREFIX [--size WxH]
//
// Flies a headless run (the options of skerryvale-sim: --mode, --seed, --sector, --seconds,
// --dt or --jitter, --pilot) through the real arena and writes the frame at each listed second
// as PREFIX-S.png (second 0 is the hangar before launch). A second past the end of the run (a
// loss without retry, or --seconds) shows the run's last frame and says so on standard error.
// Exit status: 0 done, 2 bad arguments, 3 a PNG could not be written, 4 no GL 4.5 context,
// 1 the scene could not be built (its reason on standard error).

namespace skerryvale::tools {

// argv[1] is "--run".
int renderRun(int argc, char** argv);

}  // namespace skerryvale::tools
