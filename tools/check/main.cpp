// skerryvale-check FILE...
// Reads each asset file with the game's own reader and prints one JSON line per file. The exit
// status is 3 when the game would reject any of them, 2 without files.

#include <cstdio>

#include "check/AssetCheck.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: skerryvale-check FILE...\n");
        return 2;
    }
    bool allAccepted = true;
    for (int i = 1; i < argc; ++i) {
        skerryvale::check::Report report = skerryvale::check::checkFile(argv[i]);
        std::printf("%s\n", report.line.c_str());
        allAccepted = allAccepted && report.accepted;
    }
    return allAccepted ? 0 : 3;
}
