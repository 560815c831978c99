#pragma once
// The game's one window, with an OpenGL 4.5 core context.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

#include "platform/system/WindowGeometry.h"
#include "platform/window/Backdrop.h"

namespace skerryvale::platform {

struct WindowSettings {
    std::string title = "Skerryvale";
    PixelSize size{1280, 720};
    PixelSize minimum{800, 450};
    bool vsync = true;
    bool fullScreen = false;
};

class GameWindow {
public:
    // Opens the window, makes its context current and clears it to the game's background
    // colour. Throws std::runtime_error with a player-readable message when the window or an
    // OpenGL 4.5 core context cannot be made. Needs a running SdlSession.
    explicit GameWindow(const WindowSettings& settings = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    std::uint32_t id() const { return id_; }

    PixelSize pointSize() const;     // the window's size in points
    PixelSize drawableSize() const;  // the default framebuffer's size in pixels
    double pixelScale() const;       // pixels a point
    // The size to render the scene at: the drawable size with the scale capped at 1.75.
    PixelSize renderSize() const;

    // Whether the window fills the screen, as the window manager shows it (also when the window
    // manager put it there or took it out by itself).
    bool fullScreen() const;
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!fullScreen()); }
    // Hides the window in the task bar (the window manager may refuse).
    void minimise();

    // Text input (for text fields) on or off; key events arrive either way.
    void setTextInput(bool on);

    // Presents the frame drawn into the default framebuffer.
    void swap();
    bool vsync() const { return vsync_; }

    // Seconds between refreshes of the display the window is on (1/60 when it is not known).
    double refreshInterval() const;

    // Called with each size change: asks the window manager for the nearest 16:9 size. A
    // window manager that refuses (tiling, maximised, full screen) is left alone.
    void sizeChanged();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::uint32_t id_ = 0;
    bool vsync_ = false;
    PixelSize minimum_;
    PixelSize lastSize_;
    PixelSize refittedFrom_;  // the last size we asked the window manager to change
};

}  // namespace skerryvale::platform
