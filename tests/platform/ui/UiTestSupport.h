#pragma once

// Shared pieces of the view-kit tests: the game's fonts (from the build's Assets/Fonts) and a
// screen that builds a canvas of views in one call.

#include <fstream>
#include <string>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Stage.h"

namespace skerryvale::ui::support {

inline std::string testFontDirectory() {
    return SKERRYVALE_TEST_FONTS_DIR;
}

// True when scripts/setup fetched the game's faces into the build.
inline bool gameFontsInstalled() {
    return std::ifstream(testFontDirectory() + "/Oxanium-Medium.ttf").good() &&
           std::ifstream(testFontDirectory() + "/Oxanium-SemiBold.ttf").good() &&
           std::ifstream(testFontDirectory() + "/BaiJamjuree-Regular.ttf").good();
}

inline FontLibrary& testFonts() {
    static FontLibrary fonts(testFontDirectory(), nullptr);
    return fonts;
}

// Builds `body` on the 1280 x 720 canvas at scale 1 and lays it out.
template <class Body>
const ViewTree& layOut(Screen& screen, Body&& body, double now = 0, bool reduce = false) {
    screen.update({kCanvasWidth, kCanvasHeight}, Transform{}, now, reduce, body);
    return screen.tree();
}

}  // namespace skerryvale::ui::support
